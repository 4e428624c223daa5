// The ledger list and its entry dialogs driven as a user drives them: the
// "Ekle" menu, keys and Enter through the fields, "Kaydet", "Vazgeç", Esc,
// the answers to the question boxes; then the database is checked.
#include "accounts/HesapIslemService.h"
#include "accounts/gui/AccountsWindows.h"
#include "accounts/gui/CariKartPenceresi.h"
#include "accounts/gui/HesapGirisFormlari.h"
#include "accounts/gui/HesapIslemListesi.h"
#include "db/LedgerService.h"
#include "support/AccountsWindows.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/CardButton.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/DisplayFormat.h"
#include "ui/GridView.h"
#include "ui/LookupBox.h"
#include "ui/Messages.h"
#include "ui/MoneyEdit.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace savu;
using savu::test::child;
using savu::test::click;
using savu::test::focused;
using savu::test::press;
using savu::test::TestCompany;
using savu::test::type;
using savu::test::typeInto;

namespace {

// Builds one ledger row and posts it through LedgerService, returning the id the service gives
// back. The title is always "Ünvan " followed by the code. A zero debit or credit leaves that key
// out of the map entirely, so a row posted with 0 credit has no Alacak value rather than a zero
// one. When no date is given, the row is dated 10 January 2026.
qint64 postRow(TestCompany& c, const QString& tipi, const QString& code, double borc, double alacak,
    const QDate& date = QDate(2026, 1, 10))
{
    QVariantMap r { { "Tarih", date }, { "Tipi", tipi }, { "CariKod", code }, { "CariUnv", "Ünvan " + code } };
    if (borc)
        r.insert("Borc", QVariant::fromValue(Money::fromDouble(borc)));
    if (alacak)
        r.insert("Alacak", QVariant::fromValue(Money::fromDouble(alacak)));
    return LedgerService(c.db()).post(r);
}

// Stands for the voucher list of the room above: opens a voucher by name.
class FisListesi : public QWidget {
    Q_OBJECT
public:
    qint64 acilan = 0;
public slots:
    // Records the requested id and reports success, so a test can see which voucher a ledger row
    // led to without a real voucher window.
    bool fisiAc(qint64 id)
    {
        acilan = id;
        return true;
    }
};

} // namespace

class TestHesapIslemWindow : public QObject {
    Q_OBJECT

    // The menu item of "Ekle"; the dialog it opened, active.
    HesapGirisFormu* trigger(HesapIslemListesi* w, const QString& item)
    {
        // Fires the named "Ekle" action. The dialog it opens is then taken as whatever modal
        // widget is active.
        child<QAction>(w->ekleMenusu(), item)->trigger();
        // Null when the active modal widget is not an entry dialog, so every caller checks the
        // result with QVERIFY before using it.
        auto* f = qobject_cast<HesapGirisFormu*>(QApplication::activeModalWidget());
        // Waits for the dialog to become the active window, so later key presses reach it rather
        // than the list; if it never does, the caller gets null.
        if (f && !QTest::qWaitForWindowActive(f))
            return nullptr;
        return f;
    }

    // Seeds a company with three customers coded 1 to 3, two vehicle plates, two people and two
    // transaction kinds. The tests count Down presses in the look-ups against this order: one Down
    // picks the first entry, two pick the second.
    void fixture(TestCompany& c)
    {
        c.addCustomer("1", "Akın Nakliyat");
        c.addCustomer("2", "Bora Ticaret");
        c.addCustomer("3", "Çelik Ltd");
        c.db().insert("TBLArac", { { "ArcPlaka", "06 ABC 01" } });
        c.db().insert("TBLArac", { { "ArcPlaka", "34 XY 99" } });
        c.db().insert("TBLPersonel", { { "AdSoyad", "Ali Veli" } });
        c.db().insert("TBLPersonel", { { "AdSoyad", "Şükrü Işık" } });
        c.db().insert("TBLCTanim", { { "CariIslem", "NAKLİYE" } });
        c.db().insert("TBLCTanim", { { "CariIslem", "ÖDEME" } });
        // Runs after the inserts, so whatever SharedLists holds is emptied only once the new
        // customers, plates, people and kinds exist.
        SharedLists::instance().clearAll();
    }

private slots:
    // Each test starts with a freshly registered set of accounts windows, and cleanup drops them,
    // so no dialog state carries over from one test to the next.
    void init() { test::registerAccountsWindowsAfresh(); }
    void cleanup() { test::dropAccountsWindows(); }

    // Checks the list's columns, sort order, footers and toolbar against two rows posted out of
    // date order.
    void listShowsTheLedger()
    {
        TestCompany c(true);
        // Posted first but dated later, so it must appear second in the list.
        postRow(c, "Cari Borç", "1", 100, 0, QDate(2026, 2, 1));
        postRow(c, "Cari Alacak", "1", 0, 40.5, QDate(2026, 1, 1));
        HesapIslemListesi* w = test::openLedgerList();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Hesap İşlemleri"));
        DataGrid* grid = child<DataGrid>(w, "cxGrid1");
        QStringList headers;
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            headers << grid->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers,
            QStringList({ "No", "Tarih", "Araç", "Cari Kod", "Ünvan", "Açıklama", "İşlem Türü", "Borç", "Alacak",
                "Döviz", "Tipi" }));
        // By date, then entry order.
        QCOMPARE(grid->rowCount(), 2);
        // The credit row dated 1 January sorts above the debit row dated 1 February. Its "No" cell
        // reads 000002 because it was the second row posted.
        QCOMPARE(grid->model()->value(0, "Tipi").toString(), QString("Cari Alacak"));
        QCOMPARE(grid->model()->data(grid->model()->index(0, 0)).toString(), QString("000002"));
        // The status pane shows the current row over the row count, here the first of two.
        QCOMPARE(child<QLabel>(w, "RzStatusPane2")->text(), QString("[1/2]"));
        // Footers sum each money column separately: the only debit is 100 and the only credit is
        // 40.5, shown with a Turkish decimal comma.
        QCOMPARE(grid->footerLabel("Borc")->text(), QString("100,00"));
        QCOMPARE(grid->footerLabel("Alacak")->text(), QString("40,50"));
        QCOMPARE(grid->emptyText(), QString("<Veri Yok>"));
        QVERIFY(grid->filterEdit("CariUnv"));
        QVERIFY(grid->view()->alternatingRowColors());
        QCOMPARE(grid->view()->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(!grid->model()->isEditable());

        // Toolbar and the "Ekle" menu.
        QCOMPARE(child<QToolButton>(w, "RzToolButton1")->text().remove('&'), QString("   Ekle      "));
        QCOMPARE(child<QToolButton>(w, "RzToolButton2")->text().remove('&'), QString("  Düzenle  "));
        QCOMPARE(child<QToolButton>(w, "RzToolButton3")->text().remove('&'), QString(" Sil  "));
        QCOMPARE(child<QToolButton>(w, "RzToolButton4")->text().remove('&'), QString("  Rapor      "));
        // Report button is expected to stay disabled here.
        QVERIFY(!child<QToolButton>(w, "RzToolButton4")->isEnabled()); // no account report yet
        // Flattens the menu into text, with "-" for separators and " (kapalı)" after disabled
        // items. The expected list has no such suffix, so it also asserts that every item is
        // enabled.
        QStringList items;
        for (QAction* a : w->ekleMenusu()->actions())
            items << (a->isSeparator() ? "-" : a->text() + (a->isEnabled() ? "" : " (kapalı)"));
        // Each kind is picked by its letter once the menu is open.
        QCOMPARE(items,
            QStringList({ "&Cari Borç/Alacak", "-", "Cari &Tahsilat", "Cari &Borç ", "-", "&Araç Giderleri", "-",
                "&Personel Ödeme", "P&ersonel Alacak", "-", "&Muh. Tahsil", "M&uh. Tediye" }));
    }

    // One row per entry dialog. The columns hold the menu action, the dialog caption, the group
    // box title, each "?" button's object name paired with the window it opens, and the Down
    // presses for each look-up box. The last four columns hold the expected stored values.
    void eachDialogWritesItsRow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("buttons"); // "?" buttons: name=window
        QTest::addColumn<QList<int>>("downs"); // Down presses in each look-up, İşlem Türü last
        QTest::addColumn<QString>("tipi");
        QTest::addColumn<bool>("borc");
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("unvan");
        QTest::addColumn<QString>("plaka");
        // Down presses {2,0,1}: two in the code box pick customer 2, none in the title box because
        // it follows the code, and one in İşlem Türü picks NAKLİYE. The amount lands in Borc.
        QTest::newRow("Cari Borç") << "Borlemi1"
                                   << "Cari Borç"
                                   << "Cari Borç Bilgileri"
                                   << QStringList { "SpeedButton1=CariKart", "SpeedButton2=CariIslemTan1" }
                                   << QList<int> { 2, 0, 1 } << "Cari Borç" << true << "2"
                                   << "Bora Ticaret"
                                   << "";
        // Tahsilat has a plate box as well. {2,0,2,1} picks customer 2, follows with the title,
        // then picks the second plate and NAKLİYE. The row is stored as "Cari Alacak" with the
        // amount in Alacak.
        QTest::newRow("Cari Tahsil") << "Alacaklemi1"
                                     << "Cari Tahsil"
                                     << "Cari Tahsilat"
                                     << QStringList { "SpeedButton1=CariKart", "SpeedButton2=CariIslemTan1" }
                                     << QList<int> { 2, 0, 2, 1 } << "Cari Alacak" << false << "2"
                                     << "Bora Ticaret"
                                     << "34 XY 99";
        // Personnel dialogs store no customer code; the person's name goes into CariUnv. Here
        // {2,1,1} gives Şükrü Işık, the first plate and NAKLİYE.
        QTest::newRow("Personel Ödeme") << "Personel1"
                                        << "Personel Ödeme Fişi"
                                        << "Personel İşlemleri"
                                        << QStringList { "SpeedButton1=PersonelKart1", "SpeedButton2=AracKart1",
                                               "SpeedButton4=CariIslemTan1" }
                                        << QList<int> { 2, 1, 1 } << "Pers. Borç" << true << ""
                                        << "Şükrü Işık"
                                        << "06 ABC 01";
        // {1,2,2} gives Ali Veli, the second plate and ÖDEME, with the amount as a credit.
        QTest::newRow("Personel Alacak") << "PersonelAlacakilemleri1"
                                         << "Personel Alacak Fişi"
                                         << "Personel İşlemleri"
                                         << QStringList { "SpeedButton1=PersonelKart1", "SpeedButton2=AracKart1",
                                                "SpeedButton3=CariIslemTan1" }
                                         << QList<int> { 1, 2, 2 } << "Pers. Alacak" << false << ""
                                         << "Ali Veli"
                                         << "34 XY 99";
        // The accounting dialogs have only a plate box and the kind box, so code and title stay
        // empty. {1,1} gives the first plate and NAKLİYE.
        QTest::newRow("Muh. Tahsilat") << "MuhasebeTahsil1"
                                       << "Muh. Tahsilat"
                                       << "Muh. Tahsilat İşlemleri"
                                       << QStringList { "SpeedButton1=AracKart1", "SpeedButton2=CariIslemTan1" }
                                       << QList<int> { 1, 1 } << "Muh. Tahsilat" << true << ""
                                       << ""
                                       << "06 ABC 01";
        // {2,2} gives the second plate and ÖDEME, credited.
        QTest::newRow("Muh. Tediye") << "MuhTediye1"
                                     << "Muh. Tediye(Ödeme)"
                                     << "Muh. Tediye İşlemleri"
                                     << QStringList { "SpeedButton1=AracKart1", "SpeedButton2=CariIslemTan1" }
                                     << QList<int> { 2, 2 } << "Muh. Tediye" << false << ""
                                     << ""
                                     << "34 XY 99";
    }
    // Fills the chosen dialog from the keyboard alone, then checks the stored row, the customer
    // balance and the list.
    void eachDialogWritesItsRow()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, group);
        QFETCH(QStringList, buttons);
        QFETCH(QList<int>, downs);
        QFETCH(QString, tipi);
        QFETCH(bool, borc);
        QFETCH(QString, kod);
        QFETCH(QString, unvan);
        QFETCH(QString, plaka);
        TestCompany c(true);
        fixture(c);
        HesapIslemListesi* w = test::openLedgerList();
        QVERIFY(w);
        HesapGirisFormu* f = trigger(w, item);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), caption);
        QCOMPARE(child<QGroupBox>(f, "RzGroupBox1")->title(), group);
        for (const QString& b : buttons) {
            auto* button = child<CardButton>(f, b.section('=', 0, 0));
            QCOMPARE(button->windowName(), b.section('=', 1));
            QCOMPARE(button->text(), QString("?"));
        }
        // The dialog must have exactly the listed "?" buttons and no others.
        QCOMPARE(f->findChildren<CardButton*>().size(), buttons.size());
        QCOMPARE(child<DateBox>(f, "cxDBDateEdit1")->value(), QDate::currentDate());

        // Date, Enter, each look-up, Enter, description, Enter, amount, Enter, Enter on "Kaydet".
        QCOMPARE(focused(), child<QWidget>(f, "cxDBDateEdit1"));
        // Enter moves focus on from the date box, which keeps today's date.
        press(Qt::Key_Return);
        for (int downs_ : downs) {
            // Each Enter must land in the next look-up. On failure, the message names the widget
            // that actually got focus.
            QVERIFY2(qobject_cast<LookupBox*>(focused()), qPrintable(focused()->objectName()));
            press(Qt::Key_Down, downs_);
            press(Qt::Key_Return);
        }
        QCOMPARE(focused(), child<QWidget>(f, "cxDBTextEdit1"));
        type(focused(), "Şubat ödemesi");
        press(Qt::Key_Return);
        QCOMPARE(focused(), child<QWidget>(f, "cxDBCurrencyEdit1"));
        // Typed in Turkish form: the dot groups thousands and the comma marks decimals, so this
        // reads as 1250.5.
        type(focused(), "1.250,5");
        press(Qt::Key_Return);
        auto* kaydet = child<QPushButton>(f, "ButtonOk");
        QCOMPARE(kaydet->text().remove('&'), QString("Kaydet"));
        QVERIFY(kaydet->isDefault());
        QCOMPARE(focused(), kaydet);
        // Enter on the default "Kaydet" saves and closes the dialog. No message box may have been
        // shown on the way.
        press(Qt::Key_Return);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join("|")));
        QVERIFY(!f->isVisible());

        QCOMPARE(c.count("TBLHesap"), qint64(1));
        // Only one row exists, so the plain SELECT of Id finds it.
        const QVariantMap r = c.db().fetch("TBLHesap", c.db().scalar("SELECT Id FROM TBLHesap").toLongLong());
        QCOMPARE(r["Tipi"].toString(), tipi);
        QCOMPARE(r["Tarih"].toDateTime().date(), QDate::currentDate());
        QCOMPARE(r["CariKod"].toString(), kod);
        QCOMPARE(r["CariUnv"].toString(), unvan);
        QCOMPARE(r["Plaka"].toString(), plaka);
        // One Down in İşlem Türü selects the first kind inserted by the fixture, NAKLİYE; two
        // select ÖDEME.
        QCOMPARE(r["IslemTuru"].toString(), QString(downs.last() == 1 ? "NAKLİYE" : "ÖDEME"));
        QCOMPARE(r["Aciklama"].toString(), QString("Şubat ödemesi"));
        QCOMPARE(r[borc ? "Borc" : "Alacak"].value<Money>(), Money::fromDouble(1250.5));
        // The side not used must be NULL, not zero.
        QVERIFY(r[borc ? "Alacak" : "Borc"].isNull());
        // Only customer rows move a balance: a debit of 1250.5 raises it to +1250.5 and a credit
        // lowers it to −1250.5. Personnel and accounting rows have no code, so nothing is checked
        // for them.
        if (!kod.isEmpty())
            QCOMPARE(test::storedFigure(c, "CariBakiye", kod), Money::fromDouble(borc ? 1250.5 : -1250.5));
        // The list shows it at once, on it.
        DataGrid* grid = child<DataGrid>(w, "cxGrid1");
        // The new row appears in the list without a reload, is selected, and its amount shows in
        // the matching footer with thousands grouping.
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->currentValue("Tipi").toString(), tipi);
        QCOMPARE(child<QLabel>(w, "RzStatusPane2")->text(), QString("[1/1]"));
        QCOMPARE(grid->footerLabel(borc ? "Borc" : "Alacak")->text(), QString("1.250,50"));
    }

    // The code and title boxes of the Tahsilat dialog keep each other in step, whichever one the
    // user changes.
    void customerBoxesFollowEachOther()
    {
        TestCompany c(true);
        fixture(c);
        HesapIslemListesi* w = test::openLedgerList();
        HesapGirisFormu* f = trigger(w, "Alacaklemi1");
        QVERIFY(f);
        // Both boxes are fetched only once, yet used after each reject and reopen. The test
        // therefore expects the same dialog and the same boxes to come back each time.
        auto* kod = child<LookupBox>(f, "cxDBLookupComboBox1");
        auto* unvan = child<LookupBox>(f, "cxDBLookupComboBox2");
        // Typing into the empty boxes finds by what they show.
        kod->setFocus();
        type(kod, "2");
        QCOMPARE(kod->currentText(), QString("2"));
        QCOMPARE(unvan->currentText(), QString("Bora Ticaret"));
        f->reject();
        f = trigger(w, "Alacaklemi1");
        unvan->setFocus();
        // Typing finds an entry by its leading text, without regard to case: "ak" matches Akın
        // Nakliyat, and the code box follows with 1.
        type(unvan, "ak");
        QCOMPARE(unvan->currentText(), QString("Akın Nakliyat"));
        QCOMPARE(kod->currentText(), QString("1"));
        f->reject();
        f = trigger(w, "Alacaklemi1");
        unvan->setFocus();
        // "ç" finds Çelik Ltd, the last title in Turkish order, and the code box follows with 3.
        type(unvan, "ç"); // the last title
        QCOMPARE(unvan->currentText(), QString("Çelik Ltd"));
        QCOMPARE(kod->currentText(), QString("3"));
        f->reject();
        f = trigger(w, "Alacaklemi1");
        unvan->setFocus();
        // Text that matches nobody leaves both boxes without a selection (index −1) instead of
        // picking the nearest entry.
        type(unvan, "x"); // nobody: still nobody
        QCOMPARE(unvan->currentIndex(), -1);
        QCOMPARE(kod->currentIndex(), -1);
        unvan->setFocus();
        // End goes to the last title. Under Turkish collation Ç sorts after B, so End lands on
        // Çelik Ltd and the code box follows with 3.
        press(Qt::Key_End); // titles in Turkish order: Çelik comes last
        QCOMPARE(unvan->currentText(), QString("Çelik Ltd"));
        QCOMPARE(kod->currentText(), QString("3"));
        kod->setFocus();
        // Up in the code box steps from 3 back to 2, and the title box follows.
        press(Qt::Key_Up);
        QCOMPARE(kod->currentText(), QString("2"));
        QCOMPARE(unvan->currentText(), QString("Bora Ticaret"));
        typeInto(f, "cxDBCurrencyEdit1", "75");
        child<QPushButton>(f, "ButtonOk")->click();
        // The stored code and title must both come from customer 2, joined here by SQLite-style
        // string concatenation.
        QCOMPARE(c.db().scalar("SELECT CariKod || '/' || CariUnv FROM TBLHesap").toString(), QString("2/Bora Ticaret"));
    }

    // Card windows opened from a modal entry dialog must be usable beside it.
    void cardWindowsOpenBesideTheModalDialog()
    {
        TestCompany c(true);
        fixture(c);
        HesapIslemListesi* w = test::openLedgerList();
        HesapGirisFormu* f = trigger(w, "Borlemi1");
        QVERIFY(f);
        // Enter moves focus from the date box to the customer code box, where F4 opens the
        // customer card.
        press(Qt::Key_Return);
        press(Qt::Key_F4); // in the customer code box
        QWidget* kart = WindowRegistry::instance().window("CariKart");
        QVERIFY(kart->isVisible());
        QCOMPARE(kart->parentWidget(), f); // lent to the modal dialog, so usable beside it
        kart->close();
        child<CardButton>(f, "SpeedButton2")->click();
        QVERIFY(WindowRegistry::instance().window("CariIslemTan1")->isVisible());
        // Rejecting the dialog also hides the card window that was opened from it.
        f->reject();
        QVERIFY(!WindowRegistry::instance().window("CariIslemTan1")->isVisible());
    }

    // Three ways of leaving a new entry without saving: the "Vazgeç" button, Esc, and the window's
    // close box.
    void cancelledNewRowLeavesNoTrace_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Vazgeç") << "button";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
    }
    void cancelledNewRowLeavesNoTrace()
    {
        QFETCH(QString, how);
        TestCompany c(true);
        fixture(c);
        HesapIslemListesi* w = test::openLedgerList();
        HesapGirisFormu* f = trigger(w, "Borlemi1");
        QVERIFY(f);
        press(Qt::Key_Return);
        // One Down picks customer 1 in the code box, so an unsaved debit for customer 1 is pending
        // when the dialog is left.
        press(Qt::Key_Down);
        typeInto(f, "cxDBCurrencyEdit1", "500");
        if (how == "button")
            child<QPushButton>(f, "ButtonCancel")->click();
        else if (how == "esc")
            press(Qt::Key_Escape);
        else
            f->close();
        QVERIFY(!f->isVisible());
        QCOMPARE(c.count("TBLHesap"), qint64(0));
        // Customer 1's stored debit is still an empty Money, so nothing was posted even in part.
        QCOMPARE(test::storedFigure(c, "CariBorc", "1"), Money());
        QCOMPARE(child<DataGrid>(w, "cxGrid1")->rowCount(), 0);
        // The next entry starts empty again.
        f = trigger(w, "Borlemi1");
        QVERIFY(f);
        // Reopening the same kind shows an empty amount and no customer, so values from the
        // cancelled entry do not come back.
        QCOMPARE(child<MoneyEdit>(f, "cxDBCurrencyEdit1")->text(), QString());
        QCOMPARE(child<LookupBox>(f, "cxDBLookupComboBox1")->currentIndex(), -1);
        f->reject();
    }

    // Editing a row to another customer moves its amount between the two balances, and open views
    // follow.
    void editMovesRowToAnotherCustomer()
    {
        TestCompany c(true);
        fixture(c);
        postRow(c, "Cari Borç", "1", 40, 0);
        const qint64 id = postRow(c, "Cari Borç", "1", 100, 0, QDate(2026, 1, 11));
        // Recomputes customer 1's stored balance from the two posted rows, 40 + 100 = 140, before
        // the edit.
        LedgerService(c.db()).CariBakiyeYenile(QStringList { "1" });
        // The customer card is open on customer 3.
        auto* kart = qobject_cast<CariKartPenceresi*>(WindowRegistry::instance().show("CariKart"));
        QVERIFY(kart->customers()->moveToKey(3));
        QCOMPARE(kart->statement()->rowCount(), 0);

        HesapIslemListesi* w = test::openLedgerList();
        DataGrid* grid = child<DataGrid>(w, "cxGrid1");
        QVERIFY(grid->moveToKey(id));
        click(w, "RzToolButton2"); // Düzenle
        auto* f = qobject_cast<HesapGirisFormu*>(QApplication::activeModalWidget());
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        // A "Cari Borç" row is edited in the dialog named CariBorcForm1, with its title and amount
        // loaded.
        QCOMPARE(f->objectName(), QString("CariBorcForm1"));
        QCOMPARE(child<LookupBox>(f, "cxDBLookupComboBox2")->currentText(), QString("Akın Nakliyat"));
        QCOMPARE(child<MoneyEdit>(f, "cxDBCurrencyEdit1")->text(), QString("100,00"));
        auto* unvan = child<LookupBox>(f, "cxDBLookupComboBox2");
        unvan->setFocus();
        // End moves the title to Çelik Ltd, customer 3, and the amount becomes 90.
        press(Qt::Key_End);
        typeInto(f, "cxDBCurrencyEdit1", "90");
        child<QPushButton>(f, "ButtonOk")->click();
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join("|")));
        QVERIFY(!f->isVisible());

        QCOMPARE(c.count("TBLHesap"), qint64(2));
        QCOMPARE(c.db().fetch("TBLHesap", id)["CariKod"].toString(), QString("3"));
        // After the move, customer 3 carries only the edited 90 and customer 1 keeps only its
        // other row's 40.
        QCOMPARE(test::storedFigure(c, "CariBakiye", "3"), Money::fromInt(90));
        QCOMPARE(test::storedFigure(c, "CariBakiye", "1"), Money::fromInt(40));
        // The list stays on the edited row.
        QCOMPARE(grid->currentKey().toLongLong(), id);
        // The card's statement and the shared customer list follow without reopening.
        QTRY_COMPARE(kart->statement()->rowCount(), 1);
        const int row = SharedLists::instance().customersByCode()->rowOf("CariKod", "1");
        QTRY_COMPARE(
            SharedLists::instance().customersByCode()->value(row, "CariBakiye").value<Money>(), Money::fromInt(40));
    }

    // An edit opened by double click is modeless and is written only by "Kaydet".
    void modelessEditIsWrittenOnlyByKaydet()
    {
        TestCompany c(true);
        fixture(c);
        const qint64 id = postRow(c, "Muh. Tediye", "", 0, 30);
        HesapIslemListesi* w = test::openLedgerList();
        DataGrid* grid = child<DataGrid>(w, "cxGrid1");
        QVERIFY(grid->moveToKey(id));
        // Emitting rowActivated stands in for a double click on the row.
        emit grid->rowActivated(grid->currentRow()); // a double click
        auto* f = WindowRegistry::instance().window<HesapGirisFormu>("MuhTedForm1");
        QVERIFY(f->isVisible());
        QCOMPARE(f->windowModality(), Qt::NonModal);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        typeInto(f, "cxDBCurrencyEdit1", "999");
        // Closing without "Kaydet" leaves the stored credit at 30, even though 999 was typed.
        f->close();
        QCOMPARE(c.db().fetch("TBLHesap", id)["Alacak"].value<Money>(), Money::fromInt(30));

        // Left open while another entry of the same kind is started: asked.
        click(w, "RzToolButton2");
        QVERIFY(f->isVisible());
        typeInto(f, "cxDBCurrencyEdit1", "888");
        // Scripts the question that follows to be answered yes, so the half-edited form may be
        // reused.
        Messages::script({ true });
        // Starting a new Tediye while the same form holds an unsaved edit asks first, with the
        // Uyari caption. After the yes, the same form comes back empty.
        HesapGirisFormu* yeni = trigger(w, "MuhTediye1");
        QCOMPARE(yeni, f);
        QCOMPARE(Messages::shown().first().caption, Messages::Uyari);
        QCOMPARE(child<MoneyEdit>(f, "cxDBCurrencyEdit1")->text(), QString());
        typeInto(f, "cxDBCurrencyEdit1", "12");
        child<QPushButton>(f, "ButtonOk")->click();
        // "Kaydet" inserts a second row for 12 and leaves the edited row at 30.
        QCOMPARE(c.count("TBLHesap"), qint64(2));
        QCOMPARE(c.db().fetch("TBLHesap", id)["Alacak"].value<Money>(), Money::fromInt(30));

        // Saved with "Kaydet", it is written.
        QVERIFY(grid->moveToKey(id));
        click(w, "RzToolButton2");
        // Editing and saving with "Kaydet" does write the row: "31,25" is stored as 31.25.
        typeInto(f, "cxDBCurrencyEdit1", "31,25");
        child<QPushButton>(f, "ButtonOk")->click();
        QCOMPARE(c.db().fetch("TBLHesap", id)["Alacak"].value<Money>(), Money::fromDouble(31.25));
    }

    // Rows that have no entry dialog open nothing when edited.
    void rowsNoDialogEditsOpenNothing()
    {
        TestCompany c(true);
        fixture(c);
        postRow(c, "Muh. Tahsil", "", 10, 0);
        postRow(c, "KrediKartı", "1", 10, 0);
        HesapIslemListesi* w = test::openLedgerList();
        DataGrid* grid = child<DataGrid>(w, "cxGrid1");
        // Both rows are dated 10 January, so they appear in entry order: the Muh. Tahsil row
        // first, then the card row.
        for (int row = 0; row < 2; ++row) {
            grid->setCurrentRow(row);
            click(w, "RzToolButton2");
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
            // For each row, no entry dialog listed in HesapGirisi::turler() may become visible.
            for (const GirisTanimi& t : HesapGirisi::turler()) {
                QWidget* f = WindowRegistry::instance().window(t.formAdi);
                QVERIFY(!f->isVisible());
            }
        }
        // The card row belongs to its spending; without the card window the
        // user reads so.
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::shown().first().text.contains("kredi kartı harcaması"));
    }

    // Rows a document posted open their document and are not deleted here;
    // the free rows around them still are.
    void documentRowsBelongToTheirDocument()
    {
        TestCompany c(true);
        fixture(c);
        auto* fisler = new FisListesi;
        WindowRegistry::instance().registerWindow("GuFisler1", [fisler] { return fisler; });
        LedgerService ledger(c.db());
        // A customer debit posted by voucher 17 of source "GunlukHesap".
        const qint64 bacak = ledger.post({ { "Tarih", QDate(2026, 1, 5) }, { "Tipi", "Cari Borç" }, { "CariKod", "1" },
            { "CariUnv", "Akın Nakliyat" }, { "Borc", QVariant::fromValue(Money::fromInt(100)) },
            { "KaynakAdi", "GunlukHesap" }, { "KaynakId", 17 } });
        // A vehicle expense posted by source "Araç Gider" with id 2, carrying a plate and no
        // customer.
        const qint64 gider = ledger.post({ { "Tarih", QDate(2026, 1, 6) }, { "Tipi", "Muh. Tediye" },
            { "Plaka", "06 ABC 01" }, { "Alacak", QVariant::fromValue(Money::fromInt(40)) },
            { "KaynakAdi", "Araç Gider" }, { "KaynakId", 2 } });
        // A row with no source, which the list may edit and delete as usual.
        const qint64 serbest = postRow(c, "Cari Borç", "2", 10, 0, QDate(2026, 1, 7));
        HesapIslemListesi* w = test::openLedgerList();
        DataGrid* grid = child<DataGrid>(w, "cxGrid1");

        // "Düzenle" and Enter open the voucher, not the debit dialog.
        QVERIFY(grid->moveToKey(bacak));
        // Düzenle on the voucher row calls the voucher list with id 17. It shows no message and
        // does not open the debit dialog.
        click(w, "RzToolButton2");
        QCOMPARE(fisler->acilan, qint64(17));
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(!WindowRegistry::instance().window("CariBorcForm1")->isVisible());
        fisler->acilan = 0;
        grid->view()->setFocus();
        // Enter in the grid takes the same path as Düzenle.
        press(Qt::Key_Return);
        QCOMPARE(fisler->acilan, qint64(17));

        // "Sil" names the document and deletes nothing, without a question.
        click(w, "RzToolButton3");
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::shown().first().text.contains("17 numaralı günlük sefer fişi"),
            qPrintable(Messages::shownTexts().join("|")));
        QCOMPARE(c.count("TBLHesap"), qint64(3));

        // A vehicle-expense sheet has no window to reopen it: the user reads whose row it is.
        Messages::clearShown();
        QVERIFY(grid->moveToKey(gider));
        // For the expense row, both Düzenle and Sil only explain which expense sheet owns it, by
        // date and plate; no row is removed.
        click(w, "RzToolButton2");
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::shown().first().text.contains("06.01.2026 tarihli 06 ABC 01 araç gider fişi"));
        click(w, "RzToolButton3");
        QCOMPARE(c.count("TBLHesap"), qint64(3));

        // The service refuses them too, whoever asks.
        QVERIFY_THROWS_EXCEPTION(AppError, HesapIslemService(c.db()).oku(bacak));
        QVERIFY_THROWS_EXCEPTION(AppError, HesapIslemService(c.db()).sil(gider));
        // A free row is still the list's.
        Messages::clearShown();
        QVERIFY(grid->moveToKey(serbest));
        // The free row is deleted after a yes, leaving two rows.
        Messages::script({ true });
        click(w, "RzToolButton3");
        QCOMPARE(c.count("TBLHesap"), qint64(2));
    }

    // Amounts refused on save, each with a text the message must contain.
    void refusedAmountsKeepTheDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "0"
                              << "Tutar sıfır olamaz.";
        QTest::newRow("negative") << "-5"
                                  << "Tutar eksi olamaz";
        // One kuruş above the largest amount that fits: 922.337.203.685.477,59 is
        // 9223372036854775900 counts, which is past the qint64 maximum of 9223372036854775807.
        QTest::newRow("too large") << "922.337.203.685.477,59"
                                   << "Tutar çok büyük";
        QTest::newRow("empty") << ""
                               << "Lütfen tutarı girin.";
    }
    void refusedAmountsKeepTheDialog()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestCompany c(true);
        fixture(c);
        HesapIslemListesi* w = test::openLedgerList();
        HesapGirisFormu* f = trigger(w, "Borlemi1");
        QVERIFY(f);
        press(Qt::Key_Return);
        press(Qt::Key_Down);
        typeInto(f, "cxDBCurrencyEdit1", typed);
        child<QPushButton>(f, "ButtonOk")->click();
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::shown().first().text.contains(message), qPrintable(Messages::shownTexts().join("|")));
        QVERIFY(f->isVisible());
        // After a refusal the dialog stays open and keeps exactly what was typed. No row is
        // written and no customer debit changes.
        QCOMPARE(child<MoneyEdit>(f, "cxDBCurrencyEdit1")->text(), typed); // nothing lost
        QCOMPARE(c.count("TBLHesap"), qint64(0));
        QCOMPARE(c.db().scalar("SELECT SUM(CariBorc) FROM TBLCari").toLongLong(), qint64(0));

        // The largest amount that fits (in the kuruş an amount box takes) is taken.
        typeInto(f, "cxDBCurrencyEdit1", "922.337.203.685.477,58");
        child<QPushButton>(f, "ButtonOk")->click();
        QVERIFY(!f->isVisible());
        QCOMPARE(
            test::storedFigure(c, "CariBakiye", "1"), Money::fromCount(std::numeric_limits<qint64>::max() / 100 * 100));
    }

    // Deleting: a refused card row, a kept row, then deleting the last row and a middle row.
    void deleting()
    {
        TestCompany c(true);
        fixture(c);
        postRow(c, "Cari Borç", "1", 40, 0, QDate(2026, 1, 1));
        const qint64 card = postRow(c, "KrediKartı", "1", 7, 0, QDate(2026, 1, 2));
        postRow(c, "Cari Alacak", "2", 0, 5, QDate(2026, 1, 3));
        const qint64 last = postRow(c, "Cari Borç", "1", 100, 0, QDate(2026, 1, 4));
        // Recomputes both balances from the posted rows: customer 1 has 40 + 7 + 100 = 147 and
        // customer 2 has −5.
        LedgerService(c.db()).CariBakiyeYenile(QStringList { "1", "2" });
        HesapIslemListesi* w = test::openLedgerList();
        DataGrid* grid = child<DataGrid>(w, "cxGrid1");

        // Card spending: refused with the reason, no question.
        QVERIFY(grid->moveToKey(card));
        // A card row is refused with a Notice and no question, and all four rows remain.
        click(w, "RzToolButton3");
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Notice);
        QCOMPARE(Messages::shown().first().text,
            QString("İşlem Kredi Kartı Hareketinden yapılmış silinemez.\n"
                    "Bu işlemi Kredi Kartı hareketlerinden silebilirsiniz."));
        QCOMPARE(c.count("TBLHesap"), qint64(4));

        // "No" keeps the row.
        Messages::clearShown();
        QVERIFY(grid->moveToKey(last));
        // Answering no to the Dikkat question keeps the row.
        Messages::script({ false });
        click(w, "RzToolButton3");
        QCOMPARE(Messages::shown().first().text, QString("Silmek istediğinize emin misiniz?"));
        QCOMPARE(Messages::shown().first().caption, Messages::Dikkat);
        QCOMPARE(c.count("TBLHesap"), qint64(4));

        // The last row: deleted, the list on the row that is now last.
        Messages::script({ true });
        // Deleting the last of four rows leaves the list on the new last row, index 2. Customer 1
        // drops to 40 + 7 = 47, and the Borc footer shows 47 because the credit row has no debit.
        click(w, "RzToolButton3");
        QCOMPARE(c.count("TBLHesap"), qint64(3));
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->currentRow(), 2);
        QCOMPARE(child<QLabel>(w, "RzStatusPane2")->text(), QString("[3/3]"));
        QCOMPARE(test::storedFigure(c, "CariBakiye", "1"), Money::fromInt(47)); // 40 and the card's 7
        QCOMPARE(grid->footerLabel("Borc")->text(), QString("47,00"));

        // A row in the middle: the list stays on the one after it.
        grid->setCurrentRow(0);
        Messages::script({ true });
        click(w, "RzToolButton3");
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(grid->currentKey().toLongLong(), card);
        QCOMPARE(test::storedFigure(c, "CariBakiye", "1"), Money::fromInt(7));
    }

    // Footers are summed over every row, not only the rows fetched so far.
    void footerSumsCoverEveryRow()
    {
        TestCompany c(true);
        const int n = 3000;
        {
            // Inserts the rows in one transaction with a single prepared statement executed n
            // times.
            Transaction tx(c.db());
            QSqlQuery q = c.db().prepare(
                "INSERT INTO TBLHesap (Tarih, Tipi, Borc, Alacak) VALUES (:pTarih, :pTipi, :pBorc, :pAlacak)");
            // Row i is dated 1 January plus i % 300 days, with i × 100 counts of debit and i
            // counts of credit.
            for (int i = 1; i <= n; ++i)
                c.db().execPrepared(q,
                    { { "pTarih", QDate(2026, 1, 1).addDays(i % 300) }, { "pTipi", "Muh. Tediye" },
                        { "pBorc", QVariant::fromValue(Money::fromCount(i * 100)) },
                        { "pAlacak", QVariant::fromValue(Money::fromCount(i)) } });
            tx.commit();
        }
        HesapIslemListesi* w = test::openLedgerList();
        DataGrid* grid = child<DataGrid>(w, "cxGrid1");
        QCOMPARE(grid->rowCount(), n);
        // 1 + 2 + ... + n hundredths of a cent, summed by the database.
        const qint64 total = qint64(n) * (n + 1) / 2;
        QCOMPARE(grid->footerLabel("Borc")->text(), DisplayFormat::money(Money::fromCount(total * 100)));
        QCOMPARE(grid->footerLabel("Alacak")->text(), DisplayFormat::money(Money::fromCount(total)));
        // Fewer than a quarter of the rows (750) may have been fetched for the footers to be
        // right.
        QVERIFY(grid->model()->rowsFetched() < n / 4);
        // To the end and back: a bounded number of pages is kept.
        grid->setCurrentRow(n - 1);
        QCOMPARE(child<QLabel>(w, "RzStatusPane2")->text(), QString("[%1/%1]").arg(n));
        grid->setCurrentRow(0);
        QVERIFY(grid->model()->cachedPages() <= 10);
        // A filter: totals of what it lets through.
        grid->model()->setFilter("Tarih", "02.01.2026");
        QCOMPARE(grid->rowCount(), 10);
    }
};

// Creates the QApplication and runs every private slot of the class as a test, with init and
// cleanup around each.
QTEST_MAIN(TestHesapIslemWindow)
#include "tst_hesapislemwindow.moc"
