// "Genel Bakış" driven from the keyboard: the period typed with Enter
// between the boxes, "Göster" by Enter, the arrows to a vehicle's expense
// figure and Enter: the ledger list shows those rows only; the obligations
// tab and its start-up box; the reminder after connecting; the statement
// batch from the customers tab.
#include "accounts/gui/AccountsWindows.h"
#include "accounts/gui/HesapIslemListesi.h"
#include "db/LedgerService.h"
#include "reports/Yukumlulukler.h"
#include "reports/gui/GenelBakisPencereleri.h"
#include "reports/gui/GenelBakisPenceresi.h"
#include "support/MoneyText.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace savu;
using savu::test::child;
using savu::test::focused;
using savu::test::TestCompany;
using savu::test::type;

using savu::test::tl;
namespace {

// The one plate every vehicle row in the ledger carries; the trees and the ledger list's title are
// checked against it.
const QString Plaka = QStringLiteral("34 ABC 123");

// Sends the key to whatever widget has focus at the moment, so each step goes where the window's
// own focus handling has put it, as a user's key would.
void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    test::key(focused(), k, mods);
}

// Builds one ledger row and posts it through LedgerService; a null debit, credit or VAT text and
// an empty customer code leave that column out of the map entirely.
void post(Database& db, const QDate& tarih, const QString& tipi, const QString& islemTuru, const char* borc,
    const char* alacak, const QString& plaka, const QString& kod = {}, const char* kdv = nullptr)
{
    QVariantMap r { { "Tarih", tarih }, { "Tipi", tipi }, { "IslemTuru", islemTuru }, { "Plaka", plaka } };
    if (borc)
        r.insert("Borc", QVariant::fromValue(tl(borc)));
    if (alacak)
        r.insert("Alacak", QVariant::fromValue(tl(alacak)));
    if (kdv)
        r.insert("KdvTutar", QVariant::fromValue(tl(kdv)));
    if (!kod.isEmpty())
        r.insert("CariKod", kod);
    LedgerService(db).post(r);
}

// The inspection date is three days from today, so the obligations tab shows 3 whatever day the
// test runs. In the window's March period, the vehicle earns 1.200 with 200 VAT, so its net is
// 1.000. Its expenses are 400 fuel and 150+50 tyres, 600 in all. The April tyre row of 999 and the
// plateless 500 collection stay out of the vehicle's figures.
void fill(Database& db)
{
    db.insert("TBLCari", { { "CariKod", "C1" }, { "CariUnv", "ARSLAN NAKLİYAT" } });
    db.insert("TBLArac", { { "ArcPlaka", Plaka }, { "ArcMuayeneTar", QDate::currentDate().addDays(3) } });
    post(db, QDate(2025, 3, 10), "Cari Borç", "Günlük İşlem C/H", "1200", nullptr, Plaka, "C1", "200");
    post(db, QDate(2025, 3, 10), "Cari Alacak", "MAZOT", nullptr, "400", Plaka);
    post(db, QDate(2025, 3, 15), "Muh. Tediye", "LASTİK", nullptr, "150", Plaka);
    post(db, QDate(2025, 3, 18), "Muh. Tediye", "LASTİK", nullptr, "50", Plaka);
    post(db, QDate(2025, 4, 2), "Muh. Tediye", "LASTİK", nullptr, "999", Plaka);
    post(db, QDate(2025, 3, 20), "Cari Alacak", "TAHSİLAT", nullptr, "500", {}, "C1");
}

} // namespace

class TestGenelBakisWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function: the registry and shared lists are emptied so no window or
    // list from an earlier test is reused, and then the windows are registered again.
    void init()
    {
        WindowRegistry::instance().clear();
        SharedLists::instance().clearAll();
        registerAccountsWindows();
        registerGenelBakis();
        Messages::script();
    }

    void cleanup()
    {
        WindowRegistry::instance().clear();
        SharedLists::instance().clearAll();
    }

    // The period is typed with the keyboard and followed by Enter, and focus must move from box to
    // box, then to the button.
    void keyboardFromPeriodToLedgerRows()
    {
        TestCompany c(true);
        fill(c.db());
        auto* w = qobject_cast<GenelBakisPenceresi*>(WindowRegistry::instance().show("GenelBakis1"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));

        w->baslangic()->setFocus();
        w->baslangic()->selectAll();
        // Digits without separators; the date box has to take them as 01.03.2025.
        type(focused(), "01032025");
        press(Qt::Key_Enter);
        QCOMPARE(focused(), w->bitis());
        w->bitis()->selectAll();
        type(focused(), "31.03.2025");
        press(Qt::Key_Enter);
        QCOMPARE(focused(), child<QPushButton>(w, "btnGoster"));
        press(Qt::Key_Enter);
        // The shown result's end date is the one typed in the second box, so the typed text
        // reached the query.
        QCOMPARE(w->sonuc().bit, QDate(2025, 3, 31));

        QTreeWidget* araclar = w->araclar();
        // One vehicle only, because every row with a plate carries the same one and the collection
        // has none.
        QCOMPARE(araclar->topLevelItemCount(), 1);
        QTreeWidgetItem* arac = araclar->topLevelItem(0);
        QCOMPARE(arac->text(GenelBakisPenceresi::APlaka), Plaka);
        QCOMPARE(arac->text(GenelBakisPenceresi::AGelir), QString("1.200,00"));
        QCOMPARE(arac->text(GenelBakisPenceresi::ANet), QString("1.000,00"));
        QCOMPARE(arac->text(GenelBakisPenceresi::AGider), QString("600,00"));
        // Trace: net 1.000 less expenses 600 gives 400.
        QCOMPARE(arac->text(GenelBakisPenceresi::AKar), QString("400,00")); // net income less expenses
        QCOMPARE(arac->childCount(), 2); // LASTİK, MAZOT
        // The first expense line is the tyres: 150 + 50 = 200. The 999 of April lies outside the
        // period.
        QCOMPARE(arac->child(0)->text(GenelBakisPenceresi::AGider), QString("200,00"));

        // To the vehicle's expense figure and Enter: its rows in the ledger list.
        araclar->setFocus();
        // Starting from the first column, AGider presses of Right land exactly on the expense
        // column.
        for (int i = 0; i < GenelBakisPenceresi::AGider; ++i)
            press(Qt::Key_Right);
        QCOMPARE(araclar->currentColumn(), int(GenelBakisPenceresi::AGider));
        press(Qt::Key_Enter);
        auto* liste = WindowRegistry::instance().window<HesapIslemListesi>("HesapIslem1");
        QVERIFY(liste && liste->isVisible());
        QVERIFY(liste->suzuluyor());
        QVERIFY2(liste->windowTitle().contains(Plaka), qPrintable(liste->windowTitle()));
        // The three March expense rows: 400 fuel, 150 and 50 tyres. Their credits sum to the 600
        // footer.
        QCOMPARE(liste->grid()->rowCount(), 3);
        QCOMPARE(liste->grid()->model()->footerValue("Alacak").value<Money>(), tl("600"));
        QVERIFY(liste->grid()->footerLabel("Alacak")->text().contains("600,00"));

        // One expense line: the two tyre rows of March.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        araclar->setFocus();
        // Down moves to the row under the vehicle, its first expense line; Enter filters the same
        // list window again rather than opening a new one.
        press(Qt::Key_Down);
        press(Qt::Key_Enter);
        QCOMPARE(liste->grid()->rowCount(), 2);
        QCOMPARE(liste->grid()->model()->footerValue("Alacak").value<Money>(), tl("200"));

        // The customer: billed 1.200 and collected 500 in March.
        w->sekmeler()->setFocus();
        // Right on the tab bar moves to the next tab.
        press(Qt::Key_Right);
        QCOMPARE(w->sekmeler()->currentIndex(), int(GenelBakisPenceresi::CarilerSekmesi));
        QTreeWidgetItem* cari = w->cariler()->topLevelItem(0);
        // 1.200 billed less 500 collected.
        QCOMPARE(cari->text(GenelBakisPenceresi::CBakiye), QString("700,00"));
        QCOMPARE(cari->text(GenelBakisPenceresi::CEnEski), QString("10.03.2025"));
        // 21 days from 10.03 to 31.03, the period's end. The figure is fixed while today's date is
        // not.
        QCOMPARE(cari->text(GenelBakisPenceresi::CYas), QString("21"));
        w->cariler()->setFocus();
        for (int i = 0; i < GenelBakisPenceresi::CAlacak; ++i)
            press(Qt::Key_Right);
        // Return must act like Enter here.
        press(Qt::Key_Return);
        // Only the 500 collection is a credit row of C1 in March.
        QCOMPARE(liste->grid()->rowCount(), 1);
        QCOMPARE(liste->grid()->model()->footerValue("Alacak").value<Money>(), tl("500"));

        // The main window's command shows every row again.
        liste->listAll();
        QVERIFY(!liste->suzuluyor());
        // Unfiltered, all six posted rows show, April's included.
        QCOMPARE(liste->grid()->rowCount(), 6);
        QCOMPARE(liste->windowTitle(), QString("Hesap İşlemleri"));

        // The obligations: the inspection in three days; the box turns the
        // start-up reminder off.
        w->sekmeler()->setFocus();
        press(Qt::Key_Right);
        QCOMPARE(w->sekmeler()->currentIndex(), int(GenelBakisPenceresi::YukumluluklerSekmesi));
        QCOMPARE(w->yukumlulukler()->topLevelItemCount(), 1);
        QCOMPARE(w->yukumlulukler()->topLevelItem(0)->text(2), QString("Muayene"));
        // Column 2 holds the kind of obligation and column 1 the days left, 3 as set in fill.
        QCOMPARE(w->yukumlulukler()->topLevelItem(0)->text(1), QString("3"));
        auto* kutu = child<QCheckBox>(w, "chkAcilistaGoster");
        QVERIFY(kutu->isChecked());
        kutu->setFocus();
        // Space unticks the box, and the setting is read back from the database, so the toggle is
        // stored, not just shown.
        press(Qt::Key_Space);
        QVERIFY(!Yukumlulukler::acilistaGoster(c.db()));
        // No message box may come up during the whole keyboard run.
        QVERIFY(Messages::shown().isEmpty());
    }

    // Running the after-connect steps opens the overview on its obligations tab when an obligation
    // is near and the start-up setting is on.
    void reminderAfterConnecting()
    {
        TestCompany c(true);
        fill(c.db());
        for (const auto& step : WindowRegistry::instance().afterConnectSteps())
            step.run();
        // QTRY_VERIFY waits, in case the window is opened later than the steps' return.
        QTRY_VERIFY(WindowRegistry::instance().window("GenelBakis1")->isVisible());
        auto* w = WindowRegistry::instance().window<GenelBakisPenceresi>("GenelBakis1");
        QCOMPARE(w->sekmeler()->currentIndex(), int(GenelBakisPenceresi::YukumluluklerSekmesi));

        // Turned off: nothing comes up.
        w->close();
        Yukumlulukler::setAcilistaGoster(c.db(), false);
        for (const auto& step : WindowRegistry::instance().afterConnectSteps())
            step.run();
        // Gives any opening that comes later time to happen before checking that the window stayed
        // closed.
        QTest::qWait(50);
        QVERIFY(!w->isVisible());
    }

    void batchFromTheCustomersTab()
    {
        TestCompany c(true);
        fill(c.db());
        auto* w = qobject_cast<GenelBakisPenceresi*>(WindowRegistry::instance().show("GenelBakis1"));
        QVERIFY(w);
        const QString klasor = c.folder() + "/ekstre";
        // One statement per customer: only C1 exists, so one PDF named after its code and one
        // message reporting the count.
        QCOMPARE(w->topluEkstre(klasor), 1);
        QCOMPARE(QDir(klasor).entryList(QDir::Files), QStringList { "Ekstre_C1.pdf" });
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::shown().first().text.startsWith("1 ekstre yazıldı"));
    }
};

QTEST_MAIN(TestGenelBakisWindow)
#include "tst_genelbakiswindow.moc"
