// "Yedek" → "Yedekle" and "Geri Yükle" in the main window: a backup taken
// while windows are open, a backup put back (windows closed, the company
// reopened), and a bad file refused with everything left as it was.
#include "app/gui/AnaPencere.h"
#include "app/gui/AppConfig.h"
#include "db/CompanyBackup.h"
#include "reports/DemoCompany.h"
#include "stock/gui/StockWindows.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "trips/gui/GunlukFisPenceresi.h"
#include "trips/gui/TripWindows.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace savu;
using savu::test::TestCompany;

namespace {

// Drives the main window's "Yedekle" and "Geri Yükle" menu commands against a test company and
// judges the outcome by database fingerprints, file hashes and the log of shown messages. Each
// test builds a company, an AnaPencere whose settings live in a temporary home, and sometimes an
// open registered window. chooseInDialog queues the file choice before the menu action opens its
// modal dialog. Messages::script supplies answers to questions in order, and Messages::shown
// records what was displayed. fingerprint lists the row count of every schema table plus the
// TBLHesap debit and credit totals, so two databases match only when all of these agree.
QStringList fingerprint(Database& db)
{
    QStringList out;
    for (const Table& t : Schema::tables())
        out << t.name + '=' + db.scalar("SELECT COUNT(*) FROM " + t.name).toString();
    out << "Borc=" + db.scalar("SELECT COALESCE(SUM(Borc),0) FROM TBLHesap").toString();
    out << "Alacak=" + db.scalar("SELECT COALESCE(SUM(Alacak),0) FROM TBLHesap").toString();
    return out;
}

// Reads the whole file, so any byte written to the company file by a refused restore changes the
// hash compared afterwards.
QByteArray hashOf(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Picks `file` in the next file dialog.
void chooseInDialog(const QString& file, QString* title = nullptr)
{
    // The zero-delay timer fires only once an event loop runs, which is the loop of the file
    // dialog opened by the next trigger; so this must be called before the trigger. A failed
    // QVERIFY here returns only from the lambda.
    QTimer::singleShot(0, [file, title] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (title)
            *title = dialog->windowTitle();
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace

class TestYedekMenu : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // Settings go to a file inside the temporary directory, which lives as long as the test
    // object.
    AppConfig config() const { return AppConfig(m_home.filePath("savu.ini")); }
    static QAction* action(QWidget& w, const QString& name) { return w.findChild<QAction*>(name); }

private slots:
    void initTestCase()
    {
        // Done once for the whole run, so anything the program writes under the user's home or XDG
        // folders lands in the temporary directory.
        for (const char* var : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            qputenv(var, m_home.path().toUtf8());
    }

    // Each test starts with no scripted answers, an empty message log and only the trip and stock
    // windows registered; GunlukForm1 and StokKart1 come from these.
    void init()
    {
        Messages::script();
        Messages::clearShown();
        WindowRegistry::instance().clear();
        registerTripsWindows();
        registerStockWindows();
    }

    void restoreHasItsOwnMnemonic()
    {
        AnaPencere w(config());
        QMenu* yedek = w.findChild<QMenu*>("Yedek1");
        QStringList captions;
        for (QAction* a : yedek->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList { "&Yedekle", "&Geri Yükle" }));
    }

    void backupWhileAVoucherWindowIsOpen()
    {
        TestCompany c(true);
        c.db().insert("TBLArac", { { "ArcPlaka", "34 ABC 123" } });
        c.addCustomer("C1", "ARAS LOJİSTİK");
        const QStringList before = fingerprint(c.db());
        AnaPencere w(config());
        auto* form = WindowRegistry::instance().window<GunlukFisPenceresi>("GunlukForm1");
        QVERIFY(form);
        form->yeniFis();
        QVERIFY(test::showActive(form));
        // A voucher being typed, not saved.
        test::type(QApplication::focusWidget(), "34 ABC 123");

        // The backup is taken while the form holds unsaved text; matching the copy to the
        // fingerprint taken before shows the typed voucher did not reach the file.
        const QString bak = m_home.filePath("acik.BAK");
        chooseInDialog(bak);
        action(w, "Yedekle1")->trigger();
        QCOMPARE(Messages::shownTexts(), QStringList { "Yedekleme Tamamlandı" });
        CompanyBackup::verify(bak);
        Database copy("acik-yedek");
        copy.openFile(bak);
        QCOMPARE(fingerprint(copy), before);
        // The program goes on as it was.
        QVERIFY(form->isVisible());
        QCOMPARE(form->fis().plaka, QString("34 ABC 123"));
        // After the backup the company still takes writes, so the count rises from 1 to 2.
        c.addCustomer("C2", "BORA");
        QCOMPARE(c.count("TBLCari"), qint64(2));
    }

    void restoreThroughTheMenu()
    {
        TestCompany c(true);
        DemoOptions o;
        // 400 ledger rows make the later delete of rows with Id above 100 change counts and
        // totals, so before and later fingerprints differ and the restore is visible.
        o.ledgerRows = 400;
        o.customers = 30;
        DemoCompany::fill(c.db(), o);
        const QStringList before = fingerprint(c.db());
        AnaPencere w(config());
        const QString bak = m_home.filePath("geri.BAK");
        QString title;
        chooseInDialog(bak);
        action(w, "Yedekle1")->trigger();
        c.db().exec("DELETE FROM TBLHesap WHERE Id > 100");
        const QStringList later = fingerprint(c.db());

        // A company window open on the data being replaced.
        QPointer<QWidget> stock = WindowRegistry::instance().show("StokKart1");
        QVERIFY(stock);
        Messages::clearShown();
        // The single scripted true answers the "Dikkat" question; the log then starts with that
        // question and ends with the completion notice.
        Messages::script({ true });
        chooseInDialog(bak, &title);
        action(w, "GeriYukle1")->trigger();

        QCOMPARE(title, QString("Geri Yükle"));
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Question);
        QCOMPARE(Messages::shown().first().caption, QString("Dikkat"));
        QVERIFY2(Messages::shown().last().text.startsWith("Geri Yükleme Tamamlandı"),
            qPrintable(Messages::shownTexts().join("|")));
        QVERIFY(stock.isNull()); // closed with the company it showed
        QVERIFY(Database::shared().isOpen());
        QCOMPARE(Database::shared().filePath(), c.file());
        QCOMPARE(fingerprint(Database::shared()), before);
        // The replaced data is kept beside the company.
        const QStringList kept = QDir(c.folder()).entryList({ "Test_Firma_GeriYuklemeOncesi_*.sqlite" });
        QCOMPARE(kept.size(), 1);
        Database old("onceki");
        old.openFile(QDir(c.folder()).filePath(kept.first()));
        QCOMPARE(fingerprint(old), later);
        // The company takes saves again.
        c.addCustomer("YENI", "Yeni Cari");
    }

    void badBackupLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Both an empty file and plain text must be refused with an Error message.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a backup") << QByteArray("merhaba");
    }

    void badBackupLeavesEverythingAsItWas()
    {
        QFETCH(QByteArray, content);
        TestCompany c(true);
        c.addCustomer("C1", "ARAS");
        AnaPencere w(config());
        QPointer<QWidget> stock = WindowRegistry::instance().show("StokKart1");
        const QString bad = m_home.filePath("bozuk.BAK");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const QByteArray hash = hashOf(c.file());
        Messages::script({ true });
        chooseInDialog(bad);
        action(w, "GeriYukle1")->trigger();
        QCOMPARE(Messages::shown().last().kind, Messages::Shown::Error);
        QCOMPARE(hashOf(c.file()), hash);
        QVERIFY(stock); // nothing was closed
        QVERIFY(Database::shared().isOpen());
        QCOMPARE(c.count("TBLCari"), qint64(1));
        // Only the company file remains in the folder, so a refused restore leaves no kept copy
        // behind.
        QCOMPARE(QDir(c.folder()).entryList(QDir::Files | QDir::Hidden), QStringList { "Test_Firma.sqlite" });
    }

    void answeringNoRestoresNothing()
    {
        TestCompany c(true);
        c.addCustomer("C1", "ARAS");
        AnaPencere w(config());
        const QString bak = m_home.filePath("hayir.BAK");
        CompanyBackup::backup(c.file(), bak);
        c.addCustomer("C2", "BORA");
        // Answering no stops at the question: it is the only message shown, and C2, added after
        // the backup, is still there.
        Messages::script({ false });
        chooseInDialog(bak);
        action(w, "GeriYukle1")->trigger();
        QCOMPARE(c.count("TBLCari"), qint64(2));
        QCOMPARE(Messages::shown().size(), 1);
    }
};

QTEST_MAIN(TestYedekMenu)
#include "tst_yedekmenu.moc"
