// The multi-line entry window driven as a user drives it: opened from the
// ledger list, lines typed cell by cell with Enter, titles looked up, then
// "Kaydet"; the ledger and the list are checked.
#include "accounts/CokluHesapModel.h"
#include "accounts/gui/AccountsWindows.h"
#include "accounts/gui/CariArama.h"
#include "accounts/gui/CokluHesapPenceresi.h"
#include "accounts/gui/HesapIslemListesi.h"
#include "accounts/gui/SatirGridi.h"
#include "support/AccountsWindows.h"
#include "support/MoneyText.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace savu;
using savu::test::child;
using savu::test::click;
using savu::test::focused;
using savu::test::press;
using savu::test::TestCompany;
using savu::test::type;

namespace {

// Types into the focused cell and takes it with Enter.
void cell(const QString& text)
{
    // An empty string types nothing, so the Enter only takes the cell as it stands and moves on;
    // the tests use cell("") to pass through columns they leave blank.
    if (!text.isEmpty())
        type(nullptr, text);
    press(Qt::Key_Return);
    QCoreApplication::processEvents(); // a typed title is looked up
}

// Answers the customer search once it shows: searches for `title` and
// chooses the first row found.
void pickInSearch(const QString& title)
{
    // The search dialog is modal, so the cell() that opens it blocks until it closes; the answer
    // has to come from this timer, which fires every 10 ms inside the dialog's own event loop.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, title] {
        auto* d = qobject_cast<CariArama*>(QApplication::activeModalWidget());
        // Ticks that come before the search is the active modal window do nothing, so the timer
        // keeps polling until the dialog shows.
        if (!d)
            return;
        // The lambda is still running inside the timer's signal, so deletion is deferred to the
        // event loop; stop() keeps it from firing again before then.
        timer->deleteLater();
        timer->stop();
        d->unvanKutusu()->setText(title);
        d->bul();
        d->accept();
    });
    timer->start(10);
}

} // namespace

// Each test builds its own company, opens the window through the ledger list's add menu and drives
// it with keys. init and cleanup register the account windows afresh and drop them, so no window
// left by an earlier test is reused.
class TestCokluHesapWindow : public QObject {
    Q_OBJECT

    CokluHesapPenceresi* open(HesapIslemListesi*& list)
    {
        // The list is handed back through the reference so tests can check its grid after saving;
        // it stays null if the list fails to open.
        list = test::openLedgerList();
        if (!list)
            return nullptr;
        child<QAction>(list->ekleMenusu(), "CariBorAlacak1")->trigger();
        // The window is taken from the registry by name, and it must be visible and active so that
        // keystrokes reach it; any failure gives nullptr, which every test checks with QVERIFY.
        auto* w = qobject_cast<CokluHesapPenceresi*>(WindowRegistry::instance().window("CokluHesap1"));
        if (!w || !w->isVisible() || !QTest::qWaitForWindowActive(w))
            return nullptr;
        return w;
    }

    void fixture(TestCompany& c)
    {
        // Two titles begin with "A", so typing "A" matches more than one customer, while "Bor"
        // matches only Bora Ltd.
        c.addCustomer("1", "Akın Nakliyat");
        c.addCustomer("2", "Arslan Ticaret");
        c.addCustomer("3", "Bora Ltd");
        // Customer 3 alone is set to USD, so the tests can see a line's currency taken from its
        // customer; Arslan Ticaret is expected to show TL.
        c.db().exec("UPDATE TBLCari SET CariDovizTipi='USD' WHERE CariKod='3'");
        // Two plates: the first test types "3" in the Araç cell and expects "34 XY 99" on the
        // posted row.
        c.db().insert("TBLArac", { { "ArcPlaka", "06 ABC 01" } });
        c.db().insert("TBLArac", { { "ArcPlaka", "34 XY 99" } });
        // Two transaction types: "N" typed in the İşlem Türü cell is expected to post as
        // "NAKLİYE".
        c.db().insert("TBLCTanim", { { "CariIslem", "NAKLİYE" } });
        c.db().insert("TBLCTanim", { { "CariIslem", "ÖDEME" } });
        // Cleared after the inserts so that no list filled before them is used by the window.
        SharedLists::instance().clearAll();
    }

private slots:
    void init() { test::registerAccountsWindowsAfresh(); }
    void cleanup() { test::dropAccountsWindows(); }

    void linesTypedByKeyboardArePosted()
    {
        TestCompany c(true);
        fixture(c);
        HesapIslemListesi* list = nullptr;
        CokluHesapPenceresi* w = open(list);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Hesap İşlemleri"));
        QCOMPARE(child<QGroupBox>(w, "RzGroupBox1")->title(), QString("Fiş Bilgileri"));
        QCOMPARE(child<QToolButton>(w, "RzToolButton1")->text().remove('&'), QString("Kaydet"));
        QCOMPARE(child<QToolButton>(w, "RzToolButton2")->text().remove('&'), QString("Vazgeç"));
        SatirGridi* grid = child<SatirGridi>(w, "cxGrid1TableView1");
        // Only visible columns are collected, so hidden model columns do not appear in the
        // compared header list.
        QStringList headers;
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            if (!grid->isColumnHidden(i))
                headers << grid->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({ "Ünvan", "Araç", "Açıklama", "İşlem Türü", "Borç", "Alacak", "Döviz" }));
        QCOMPARE(grid->emptyText(), QString("<Veri Yok>"));
        QCOMPARE(child<DateBox>(w, "cxDateEdit1")->value(), QDate::currentDate());
        // A fresh sheet starts with one empty line, not zero.
        QCOMPARE(w->model()->rowCount(), 1);

        // Date, Enter, document number, Enter: the first cell of the first line.
        QCOMPARE(focused(), child<QWidget>(w, "cxDateEdit1"));
        press(Qt::Key_Return);
        QCOMPARE(focused(), child<QWidget>(w, "cxTextEdit2"));
        type(focused(), "B-77");
        press(Qt::Key_Return);
        QCOMPARE(focused(), grid);
        QCOMPARE(grid->currentIndex(), w->model()->index(0, CokluHesapModel::Unvan));

        // Line 1: a title only one customer has, a plate, a description, a
        // type, a debit; Enter through the rest; a new line begins.
        cell("Bor");
        // "Bor" matches one customer only, so the title is completed and its code and currency are
        // filled with no search; the cursor then moves on to Araç.
        QCOMPARE(w->model()->satir(0).unvan, QString("Bora Ltd"));
        QCOMPARE(w->model()->satir(0).cariKod, QString("3"));
        QCOMPARE(w->model()->satir(0).doviz, QString("USD"));
        QCOMPARE(grid->currentIndex().column(), int(CokluHesapModel::Arac));
        cell("3");
        cell("Mart seferi");
        cell("N");
        // Turkish number format: the dot groups thousands and the comma marks decimals, so this is
        // stored as 123456,78.
        cell("123.456,78");
        // Alacak is left empty; Enter moves to Döviz.
        cell("");
        QCOMPARE(grid->currentIndex().column(), int(CokluHesapModel::Doviz));
        // Enter on the last column of the last line appends a new line and puts the cursor on its
        // Unvan cell.
        cell("");
        QCOMPARE(w->model()->rowCount(), 2);
        QCOMPARE(grid->currentIndex(), w->model()->index(1, CokluHesapModel::Unvan));

        // Line 2: nobody's payment. A credit typed over a debit clears it.
        cell("");
        cell("");
        cell("Yakıt");
        cell("");
        // Borç gets 20, then Alacak gets 50; the model clears the debit so that a line keeps only
        // one side.
        cell("20");
        cell("50");
        QCOMPARE(w->model()->satir(1).borc, Money());
        cell("");
        // Line 3 stays empty.
        QCOMPARE(w->model()->rowCount(), 3);
        QCOMPARE(child<QLabel>(w, "cxBorcToplam")->text(), QString("123.456,78"));
        QCOMPARE(child<QLabel>(w, "cxAlacakToplam")->text(), QString("50,00"));

        click(w, "RzToolButton1");
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join("|")));
        QVERIFY(!w->isVisible());
        // Two rows, not three: the empty third line is not posted.
        QCOMPARE(c.count("TBLHesap"), qint64(2));
        QSqlQuery q = c.db().exec("SELECT Id FROM TBLHesap ORDER BY Id");
        QList<QVariantMap> rows;
        while (q.next())
            rows << c.db().fetch("TBLHesap", q.value(0).toLongLong());
        // A line with a customer and a debit posts as "Cari Borç"; the line with no customer and a
        // credit posts as "Muh. Tediye".
        QCOMPARE(rows[0]["Tipi"].toString(), QString("Cari Borç"));
        QCOMPARE(rows[0]["CariKod"].toString(), QString("3"));
        QCOMPARE(rows[0]["CariUnv"].toString(), QString("Bora Ltd"));
        QCOMPARE(rows[0]["Plaka"].toString(), QString("34 XY 99"));
        QCOMPARE(rows[0]["IslemTuru"].toString(), QString("NAKLİYE"));
        QCOMPARE(rows[0]["Aciklama"].toString(), QString("Mart seferi"));
        QCOMPARE(rows[0]["DovizTipi"].toString(), QString("USD"));
        QCOMPARE(rows[0]["BelgeNo"].toString(), QString("B-77"));
        QCOMPARE(rows[0]["Tarih"].toDateTime().date(), QDate::currentDate());
        QCOMPARE(rows[0]["Borc"].value<Money>(), *Money::parse("123456,78"));
        QCOMPARE(rows[1]["Tipi"].toString(), QString("Muh. Tediye"));
        QCOMPARE(rows[1]["CariKod"].toString(), QString());
        QCOMPARE(rows[1]["Aciklama"].toString(), QString("Yakıt"));
        QCOMPARE(rows[1]["Alacak"].value<Money>(), Money::fromInt(50));
        QCOMPARE(rows[1]["BelgeNo"].toString(), QString("B-77"));
        // The customer's stored balance rises by exactly the posted debit.
        QCOMPARE(test::storedFigure(c, "CariBakiye", "3"), *Money::parse("123456,78"));
        // The list shows the new rows.
        QCOMPARE(child<DataGrid>(list, "cxGrid1")->rowCount(), 2);

        // Opened again: a fresh sheet with the next document number.
        child<QAction>(list->ekleMenusu(), "CariBorAlacak1")->trigger();
        // The same window object is shown again, with one empty line and the document number moved
        // on from B-77 to B-78.
        QVERIFY(w->isVisible());
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(w->model()->satir(0).borc, Money());
        QCOMPARE(child<QLineEdit>(w, "cxTextEdit2")->text(), QString("B-78"));
        w->close();
    }

    void customerSearchWhenTheTitleIsNotOne()
    {
        TestCompany c(true);
        fixture(c);
        HesapIslemListesi* list = nullptr;
        CokluHesapPenceresi* w = open(list);
        QVERIFY(w);
        SatirGridi* grid = w->grid();
        grid->hucreyeGit(0, CokluHesapModel::Unvan);
        // Two titles begin with "A": the search opens, the user picks.
        pickInSearch("Arslan");
        cell("A");
        // The main window has to get activation back after the dialog closes before the focus
        // check means anything.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(focused(), grid);
        QCOMPARE(w->model()->satir(0).cariKod, QString("2"));
        QCOMPARE(w->model()->satir(0).unvan, QString("Arslan Ticaret"));
        // Arslan Ticaret has the default currency, so the line shows TL.
        QCOMPARE(w->model()->satir(0).doviz, QString("TL"));
        // No title begins so: the search opens too.
        grid->hucreyeGit(0, CokluHesapModel::Unvan);
        pickInSearch("Akın");
        // No title begins with "Zeki", so the search opens with nothing chosen until the timer
        // answers it.
        cell("Zeki");
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->model()->satir(0).cariKod, QString("1"));
        QCOMPARE(w->model()->satir(0).unvan, QString("Akın Nakliyat"));
        // A double click takes the chosen customer into the line.
        pickInSearch("Bora");
        // The double click is on Açıklama, not on the title, yet it still opens the search; the
        // pick replaces Akın on the line with Bora and its USD.
        const QModelIndex i = w->model()->index(0, CokluHesapModel::Aciklama);
        emit grid->doubleClicked(i);
        QCOMPARE(w->model()->satir(0).cariKod, QString("3"));
        QCOMPARE(w->model()->satir(0).doviz, QString("USD"));
        w->close();
    }

    // A code typed into the search for an earlier line never picks the
    // customer of a later line looked up by its title.
    void titleSearchForgetsAnEarlierCode()
    {
        TestCompany c(true);
        fixture(c);
        HesapIslemListesi* list = nullptr;
        CokluHesapPenceresi* w = open(list);
        QVERIFY(w);
        SatirGridi* grid = w->grid();
        // The first line's customer found by its code in the search.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer] {
            auto* d = qobject_cast<CariArama*>(QApplication::activeModalWidget());
            if (!d)
                return;
            timer->deleteLater();
            timer->stop();
            d->unvanKutusu()->clear();
            d->kodKutusu()->setText("1");
            d->bul();
            d->accept();
        });
        timer->start(10);
        emit grid->doubleClicked(w->model()->index(0, CokluHesapModel::Aciklama));
        QCOMPARE(w->model()->satir(0).cariKod, QString("1"));
        // The second line: one title begins with "Bor"; no search shows.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->model()->satirEkle();
        grid->setFocus();
        grid->hucreyeGit(1, CokluHesapModel::Unvan);
        // The watch records whether any search dialog appears and accepts it so that cell() cannot
        // hang; shown must stay false.
        bool shown = false;
        auto* watch = new QTimer;
        QObject::connect(watch, &QTimer::timeout, [watch, &shown] {
            if (auto* d = qobject_cast<CariArama*>(QApplication::activeModalWidget())) {
                shown = true;
                d->accept();
            }
        });
        watch->start(10);
        cell("Bor");
        // Deleted here, before shown goes out of scope, since the lambda holds it by reference.
        delete watch;
        QVERIFY(!shown);
        // The title alone chose Bora Ltd; the code "1" typed into the earlier search did not carry
        // over.
        QCOMPARE(w->model()->satir(1).cariKod, QString("3"));
        QCOMPARE(w->model()->satir(1).unvan, QString("Bora Ltd"));
        w->close();
    }

    void negativeAmountIsRefusedAndNothingPosted()
    {
        TestCompany c(true);
        fixture(c);
        HesapIslemListesi* list = nullptr;
        CokluHesapPenceresi* w = open(list);
        QVERIFY(w);
        SatirGridi* grid = w->grid();
        grid->hucreyeGit(0, CokluHesapModel::Borc);
        cell("10");
        cell("");
        cell("");
        grid->hucreyeGit(1, CokluHesapModel::Borc);
        cell("-5");
        click(w, "RzToolButton1");
        // Exactly one message; it counts lines from 1, so the second line is "2.", while the grid
        // row index is 1.
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::shown()[0].text.startsWith("2. satırda tutar eksi"), qPrintable(Messages::shownTexts()[0]));
        QVERIFY(w->isVisible());
        QCOMPARE(grid->currentIndex().row(), 1);
        // Nothing is posted: the whole sheet is refused, including the valid first line.
        QCOMPARE(c.count("TBLHesap"), qint64(0));
        // Put right and saved once.
        Messages::clearShown();
        // The cursor was left on the bad line; 5 is typed over -5 and the sheet is saved again.
        cell("5");
        click(w, "RzToolButton1");
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join("|")));
        // Both lines are debits with no customer, so both post as "Muh. Tahsil".
        QCOMPARE(c.count("TBLHesap", "Tipi='Muh. Tahsil'"), qint64(2));
    }
};

// QTEST_MAIN builds a QApplication, which the widgets under test need.
QTEST_MAIN(TestCokluHesapWindow)
#include "tst_cokluhesapwindow.moc"
