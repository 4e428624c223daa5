// The vehicle-expense dialog driven as a user drives it: opened from the
// ledger list, date, plate and description with Enter, the amounts typed
// down the lines, Enter on "Kaydet"; the ledger is checked.
#include "accounts/AracGiderModel.h"
#include "accounts/gui/AccountsWindows.h"
#include "accounts/gui/AracGiderPenceresi.h"
#include "accounts/gui/HesapIslemListesi.h"
#include "accounts/gui/SatirGridi.h"
#include "support/AccountsWindows.h"
#include "support/MoneyText.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/CardButton.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/LookupBox.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace savu;
using savu::test::child;
using savu::test::focused;
using savu::test::press;
using savu::test::TestCompany;
using savu::test::type;

// Qt Test case class: QTEST_MAIN runs its private slots as tests, with init before and cleanup
// after each of them.
class TestAracGiderWindow : public QObject {
    Q_OBJECT

    void fixture(TestCompany& c, bool marked = true)
    {
        // Two plates give the vehicle lookup its rows. With marked true, YAKIT, OTOYOL and BAKIM
        // have Secim set and NAKLİYE never does, so the dialog's lines are those three in insert
        // order. With marked false, no definition is marked.
        c.db().insert("TBLArac", { { "ArcPlaka", "06 ABC 01" } });
        c.db().insert("TBLArac", { { "ArcPlaka", "34 XY 99" } });
        c.db().insert("TBLCTanim", { { "CariIslem", "YAKIT" }, { "Secim", marked } });
        c.db().insert("TBLCTanim", { { "CariIslem", "NAKLİYE" }, { "Secim", false } });
        c.db().insert("TBLCTanim", { { "CariIslem", "OTOYOL" }, { "Secim", marked } });
        c.db().insert("TBLCTanim", { { "CariIslem", "BAKIM" }, { "Secim", marked } });
        // Shared lists are cleared after the inserts, so the dialog reads the definitions and
        // plates just written rather than lists filled before them.
        SharedLists::instance().clearAll();
    }

private slots:
    // Each test gets freshly registered account windows, and they are dropped afterwards, so a
    // dialog kept by one test carries no state into the next.
    void init() { test::registerAccountsWindowsAfresh(); }
    void cleanup() { test::dropAccountsWindows(); }

    void expensesTypedByKeyboardArePosted()
    {
        TestCompany c(true);
        fixture(c);
        HesapIslemListesi* list = test::openLedgerList();
        QVERIFY(list);
        // The add menu's action opens the dialog modally, which makes it the active modal widget
        // read on the next line.
        child<QAction>(list->ekleMenusu(), "AraGiderleri1")->trigger();
        auto* d = qobject_cast<AracGiderPenceresi*>(QApplication::activeModalWidget());
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->windowTitle(), QString("Araç Gider"));
        QCOMPARE(child<QGroupBox>(d, "RzGroupBox1")->title(), QString("Araç Gider İşlemleri"));
        QCOMPARE(child<CardButton>(d, "SpeedButton1")->windowName(), QString("AracKart1"));
        SatirGridi* grid = child<SatirGridi>(d, "cxGrid1");
        QCOMPARE(grid->emptyText(), QString("<Veri Yok>"));
        QStringList lines;
        for (const AracGiderSatiri& s : d->model()->satirlar())
            lines << s.tanim + "=" + s.tutar.toString();
        // Only the marked definitions become lines, each starting at zero.
        QCOMPARE(lines, QStringList({ "YAKIT=0,00", "OTOYOL=0,00", "BAKIM=0,00" }));
        // The names a new company starts with are read whole, not cut.
        for (const char* name : { "Bakım Onarım", "Otoyol/Köprü" })
            QVERIFY2(
                grid->columnWidth(AracGiderModel::Aciklama) > grid->fontMetrics().horizontalAdvance(name) + 8, name);
        QCOMPARE(child<DateBox>(d, "cxDateEdit1")->value(), QDate::currentDate());

        // Date, plate, description with Enter; then down the amounts.
        QCOMPARE(focused(), child<QWidget>(d, "cxDateEdit1"));
        press(Qt::Key_Return);
        QCOMPARE(focused(), child<QWidget>(d, "cxLookupComboBox1"));
        // Typing 3 picks 34 XY 99, the only plate starting with 3; the posted rows are later
        // checked for that plate.
        type(focused(), "3");
        press(Qt::Key_Return);
        QCOMPARE(focused(), child<QWidget>(d, "cxTextEdit1"));
        type(focused(), "Ankara dönüşü");
        press(Qt::Key_Return);
        QCOMPARE(focused(), grid);
        QCOMPARE(grid->currentIndex(), d->model()->index(0, AracGiderModel::Gider));
        // The amount is typed with the program's separators, dot for thousands and comma for
        // decimals, and is read back as 1500,25.
        type(nullptr, "1.500,25");
        press(Qt::Key_Return);
        QCOMPARE(grid->currentIndex(), d->model()->index(1, AracGiderModel::Gider));
        // Leaving OTOYOL at zero means no row is posted for it, which is why two rows are expected
        // below.
        press(Qt::Key_Return); // no toll today
        // Written without a thousands dot, this amount is still accepted.
        type(nullptr, "123456,78");
        press(Qt::Key_Return);
        auto* kaydet = child<QPushButton>(d, "ButtonOk");
        QCOMPARE(kaydet->text().remove('&'), QString("Kaydet"));
        QCOMPARE(child<QPushButton>(d, "ButtonCancel")->text().remove('&'), QString("Vazgeç"));
        QCOMPARE(focused(), kaydet);
        // The total is 1.500,25 + 0 + 123.456,78 = 124.957,03.
        QCOMPARE(child<QLabel>(d, "cxToplam")->text(), QString("124.957,03"));
        press(Qt::Key_Return);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join("|")));
        QVERIFY(!d->isVisible());

        // Two rows were posted: one for YAKIT and one for BAKIM, and none for the zero line.
        QCOMPARE(c.count("TBLHesap"), qint64(2));
        // Both rows carry the first row's own Id as KaynakId, which ties the pair to one entry.
        const qint64 first = c.db().scalar("SELECT MIN(Id) FROM TBLHesap").toLongLong();
        QCOMPARE(c.count("TBLHesap",
                     "KaynakId=:k AND KaynakAdi='Araç Gider' AND Tipi='Muh. Tediye' AND "
                     "Plaka='34 XY 99' AND Aciklama='Ankara dönüşü'",
                     { { "k", first } }),
            qint64(2));
        QCOMPARE(c.db().fetch("TBLHesap", first).value("IslemTuru").toString(), QString("YAKIT"));
        QCOMPARE(c.db().fetch("TBLHesap", first).value("Alacak").value<Money>(), *Money::parse("1500,25"));
        // The raw column holds 1234567800 for 123.456,78, that is, ten thousand stored units per
        // lira.
        QCOMPARE(c.db().scalar("SELECT Alacak FROM TBLHesap WHERE IslemTuru='BAKIM'").toLongLong(), qint64(1234567800));
        // The ledger list behind the dialog shows the two new rows without being reopened.
        QCOMPARE(child<DataGrid>(list, "cxGrid1")->rowCount(), 2);

        // Opened again: fresh lines, no vehicle.
        child<QAction>(list->ekleMenusu(), "AraGiderleri1")->trigger();
        // The action shows the same dialog object again, with its lines reset and no plate chosen.
        QVERIFY(d->isVisible());
        QCOMPARE(d->model()->satirlar().at(0).tutar, Money());
        QVERIFY(child<LookupBox>(d, "cxLookupComboBox1")->key().toString().isEmpty());
        // Nothing typed: nothing posted, the dialog stays.
        child<LookupBox>(d, "cxLookupComboBox1")->setKey("06 ABC 01");
        kaydet->click();
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(d->isVisible());
        QCOMPARE(c.count("TBLHesap"), qint64(2));
        // Vazgeç closes the dialog and leaves the ledger at its two rows.
        child<QPushButton>(d, "ButtonCancel")->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(c.count("TBLHesap"), qint64(2));
    }

    void noMarkedDefinitionSaysSo()
    {
        TestCompany c(true);
        fixture(c, false);
        HesapIslemListesi* list = test::openLedgerList();
        QVERIFY(list);
        child<QAction>(list->ekleMenusu(), "AraGiderleri1")->trigger();
        // The dialog is fetched from the registry by name, because no modal window came up to read
        // it from.
        auto* d = WindowRegistry::instance().window<AracGiderPenceresi>("AracGider1");
        QVERIFY(!d->isVisible());
        QCOMPARE(Messages::shown().size(), 1);
        // The message names the "Seçim" column, which the user has to tick for at least one
        // definition.
        QVERIFY2(Messages::shown()[0].text.contains("\"Seçim\""), qPrintable(Messages::shown()[0].text));
        // Shown modally, the same: no empty dialog waiting for an answer.
        QCOMPARE(d->exec(), int(QDialog::Rejected));
        QVERIFY(!d->isVisible());
        QCOMPARE(Messages::shown().size(), 2);
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class lives in this
// .cpp.
QTEST_MAIN(TestAracGiderWindow)
#include "tst_aracgiderwindow.moc"
