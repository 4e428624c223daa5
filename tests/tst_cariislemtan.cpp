#include "accounts/gui/AccountsWindows.h"
#include "accounts/gui/IslemTanimlariPenceresi.h"
#include "db/AppError.h"
#include "db/FirmaAyarlari.h"
#include "support/Keys.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/DataGrid.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace savu;
using savu::test::key;
using savu::test::TestCompany;
using savu::test::type;

class TestCariIslemTan : public QObject {
    Q_OBJECT

    // Enter in a cell editor; the view closes the editor on its next turn.
    static void enter()
    {
        key(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    QStringList rows(TestCompany& c)
    {
        QStringList out;
        QSqlQuery q = c.db().exec("SELECT CariIslem, Secim FROM TBLCTanim ORDER BY Id");
        while (q.next())
            out << q.value(0).toString() + (q.value(1).toInt() ? "+" : "-");
        return out;
    }

private slots:
    void init()
    {
        WindowRegistry::instance().clear();
        registerAccountsWindows();
        Messages::script();
    }

    void addEditTickAndDeleteByKeys()
    {
        TestCompany c(true);
        c.db().insert("TBLCTanim", { { "CariIslem", "NAKLİYE" }, { "Secim", false } });
        SharedLists::instance().refreshDefinitions();
        auto* w = WindowRegistry::instance().window<IslemTanimlariPenceresi>("CariIslemTan1");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("İşlem Tanımları"));
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        DataGrid* grid = w->findChild<DataGrid*>("cxGrid1");
        QCOMPARE(grid->emptyText(), QString("<Veri Yok>"));
        QCOMPARE(grid->rowCount(), 1);
        QWidget* view = grid->view();
        QCOMPARE(QApplication::focusWidget(), view);

        // Add: Insert, type the name, Enter, tick "Seçim", leave the row.
        key(view, Qt::Key_Insert);
        QCOMPARE(grid->rowCount(), 2);
        type(nullptr, "YAKIT ŞİRKETİ ĞÜÇ ı");
        enter();
        key(view, Qt::Key_Right);
        key(view, Qt::Key_Space);
        QCOMPARE(rows(c), QStringList { "NAKLİYE-" }); // nothing written while the row is open
        key(view, Qt::Key_Up);
        QCOMPARE(rows(c), (QStringList { "NAKLİYE-", "YAKIT ŞİRKETİ ĞÜÇ ı+" }));
        // The entry dialogs' shared list has it at once.
        QCOMPARE(SharedLists::instance().definitions()->rowCount(), 2);
        QCOMPARE(
            SharedLists::instance().definitions()->value(1, "CariIslem").toString(), QString("YAKIT ŞİRKETİ ĞÜÇ ı"));

        // Edit the first row's name and post with the navigator.
        QCOMPARE(grid->currentRow(), 0);
        key(view, Qt::Key_Left);
        type(nullptr, "HARCIRAH");
        enter();
        w->findChild<QToolButton*>("post")->click();
        QCOMPARE(rows(c), (QStringList { "HARCIRAH-", "YAKIT ŞİRKETİ ĞÜÇ ı+" }));

        // Cancel an insert: nothing written.
        key(view, Qt::Key_Insert);
        type(nullptr, "VAZGEÇİLEN");
        enter();
        key(view, Qt::Key_Escape);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(c.count("TBLCTanim"), qint64(2));

        // Delete the second row without a question.
        grid->setCurrentRow(1);
        key(view, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(rows(c), QStringList { "HARCIRAH-" });
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(SharedLists::instance().definitions()->rowCount(), 1);

        // A name is typed no longer than the column; one that gets past
        // (set otherwise) is refused with the field's name, the row stays open.
        key(view, Qt::Key_Insert);
        type(nullptr, QString(51, 'x'));
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text().size(), 50);
        key(QApplication::focusWidget(), Qt::Key_Escape);
        grid->model()->setData(grid->model()->index(grid->currentRow(), 1), QString(51, 'x'));
        w->findChild<QToolButton*>("post")->click();
        QCOMPARE(c.count("TBLCTanim"), qint64(1));
        QCOMPARE(Messages::shownTexts().size(), 1);
        QVERIFY(Messages::shownTexts().first().contains("Tanım Açıklaması"));
        key(view, Qt::Key_Escape);

        w->findChild<QToolButton*>("RzToolButton1")->click();
        QVERIFY(!w->isVisible());
    }

    void companySettingsTypedWithEnterAndSaved()
    {
        TestCompany c(true);
        auto* w = WindowRegistry::instance().window<IslemTanimlariPenceresi>("CariIslemTan1");
        QVERIFY(test::showActive(w));
        auto* unvan = test::child<QLineEdit>(w, "edFirmaUnvani");
        auto* oran = test::child<QLineEdit>(w, "edKdvOrani");
        auto* kaydet = test::child<QPushButton>(w, "btnAyarKaydet");
        // A fresh company: no title yet, the rate 20.
        QCOMPARE(unvan->text(), QString());
        QCOMPARE(oran->text(), QString("20"));

        // Title, Enter, rate, Enter, Enter on the button: a refused rate is
        // named, nothing is written and the rate is ready to be typed again.
        unvan->setFocus();
        type(nullptr, "ÖZGÜR ŞAHİN NAKLİYAT");
        enter();
        QCOMPARE(QApplication::focusWidget(), oran);
        oran->selectAll();
        type(nullptr, "12,5");
        enter();
        QCOMPARE(QApplication::focusWidget(), kaydet);
        enter();
        QCOMPARE(Messages::shownTexts(),
            QStringList { "Varsayılan KDV oranı 0 ile 100 arasında bir tam sayı olmalıdır (girilen: 12,5)." });
        QCOMPARE(c.count("TBLAyar"), qint64(0));
        QCOMPARE(QApplication::focusWidget(), oran);
        QCOMPARE(unvan->text(), QString("ÖZGÜR ŞAHİN NAKLİYAT"));

        type(nullptr, "18");
        enter();
        enter();
        FirmaAyarlari a(c.db());
        QCOMPARE(a.firmaUnvani(), QString("ÖZGÜR ŞAHİN NAKLİYAT"));
        QCOMPARE(a.varsayilanKdvOrani(), 18);

        // Closing writes a changed value, as the grid writes a typed row;
        // a refused one keeps the window open.
        Messages::clearShown();
        oran->setFocus();
        oran->selectAll();
        type(nullptr, "101");
        w->findChild<QToolButton*>("RzToolButton1")->click();
        QVERIFY(w->isVisible());
        QCOMPARE(Messages::shownTexts().size(), 1);
        QCOMPARE(a.varsayilanKdvOrani(), 18);
        oran->selectAll();
        type(nullptr, "10");
        unvan->setFocus();
        unvan->selectAll();
        type(nullptr, "  ");
        w->findChild<QToolButton*>("RzToolButton1")->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(a.varsayilanKdvOrani(), 10);
        QCOMPARE(a.firmaUnvani(), QString());

        // Shown again: what is stored.
        a.kaydet({ "ARAS", 8 });
        QVERIFY(test::showActive(w));
        QCOMPARE(unvan->text(), QString("ARAS"));
        QCOMPARE(oran->text(), QString("8"));
    }

    void lockedPeriodIsTypedInTheSettings()
    {
        TestCompany c(true);
        auto* w = WindowRegistry::instance().window<IslemTanimlariPenceresi>("CariIslemTan1");
        QVERIFY(test::showActive(w));
        auto* kilit = test::child<QLineEdit>(w, "edKilitliDonemSonu");
        QCOMPARE(kilit->text(), QString());
        kilit->setFocus();
        type(nullptr, "31.03.2026");
        test::child<QPushButton>(w, "btnAyarKaydet")->click();
        QCOMPARE(FirmaAyarlari(c.db()).kilitliDonemSonu(), QDate(2026, 3, 31));
        try {
            c.db().insert("TBLHesap", { { "Tarih", QDate(2026, 3, 10) }, { "CariKod", "C1" } });
            QFAIL("a row in the locked period was written");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("31.03.2026"), qPrintable(e.message()));
        }
        // Emptied: the lock is lifted.
        kilit->setFocus();
        kilit->selectAll();
        QTest::keyClick(kilit, Qt::Key_Delete);
        test::child<QPushButton>(w, "btnAyarKaydet")->click();
        QCOMPARE(FirmaAyarlari(c.db()).kilitliDonemSonu(), QDate());
        QVERIFY(c.db().insert("TBLHesap", { { "Tarih", QDate(2026, 3, 10) }, { "CariKod", "C1" } }) > 0);
        w->close();
    }
};

QTEST_MAIN(TestCariIslemTan)
#include "tst_cariislemtan.moc"
