// The credit-card windows driven as a user drives them: a spending typed
// from the keyboard, the card's figures following every save, the deletes,
// a payment changed, the statement preview; then the database is checked.
#include "accounts/gui/AccountsWindows.h"
#include "cards/KrediKartService.h"
#include "cards/gui/CardsWindows.h"
#include "cards/gui/KartHarcamaPenceresi.h"
#include "cards/gui/KartOdemePenceresi.h"
#include "cards/gui/KrediKartPenceresi.h"
#include "reports/gui/ReportPreviewDialog.h"
#include "reports/gui/ReportWindows.h"
#include "support/MoneyText.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/LookupBox.h"
#include "ui/Messages.h"
#include "ui/MoneyEdit.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace savu;
using savu::test::child;
using savu::test::click;
using savu::test::focused;
using savu::test::showActive;
using savu::test::TestCompany;
using savu::test::typeInto;

using savu::test::tl;
namespace {

// Types the text into whichever widget has focus, then presses Return. With an empty text only
// Return is sent, which accepts the field's current value and lets the window move focus to the
// next field.
void typeEnter(const QString& text)
{
    if (!text.isEmpty())
        test::type(focused(), text);
    test::key(focused(), Qt::Key_Return);
}

// Inserts the card row straight into the card table, without going through any window, and returns
// its key. The limit is given as text and passed through tl, so the default of 5000 is what the
// card window shows as "5.000,00" before anything is spent.
qint64 addCard(TestCompany& c, const QString& name, int day, const char* limit = "5000")
{
    return c.db().insert(KrediKartService::KartTablosu,
        { { "KARTADI", name }, { "KARTHESAPGUNU", day }, { "KARTLIMIT", QVariant::fromValue(tl(limit)) } });
}

// Reads the displayed text of a MoneyEdit found by object name, so the checks compare against
// formatted figures with a dot between thousands and a comma before the decimals, as in
// "3.800,00".
QString figure(QWidget* w, const char* name)
{
    return child<MoneyEdit>(w, name)->text();
}

// Shows the window registered as "KrediKartForm1" and returns null when the window is not a
// KrediKartPenceresi or is not exposed in time. Every test checks the result with QVERIFY before
// using it.
KrediKartPenceresi* openCards()
{
    auto* w = qobject_cast<KrediKartPenceresi*>(WindowRegistry::instance().show("KrediKartForm1"));
    return w && QTest::qWaitForWindowExposed(w) ? w : nullptr;
}

} // namespace

class TestKrediKartForm : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function. It resets the scripted message answers, the record of shown
    // messages, the window registry and the shared lists, then registers the windows again, so
    // each test gets fresh window instances and no answer or message carries over from the test
    // before.
    void init()
    {
        Messages::script();
        Messages::clearShown();
        WindowRegistry::instance().clear();
        SharedLists::instance().clearAll();
        installPrintActions();
        registerAccountsWindows();
        registerCardsWindows();
    }

    // Two cards are added so that the window has to be moved to the second one. With a limit of
    // 5000 and nothing spent, cxCurrencyEdit1 shows 5.000,00 and cxCurrencyEdit2 shows 0,00; after
    // the 1200 spending they show 3.800,00 and 1.200,00.
    void spendingTypedFromTheKeyboardShowsAtOnceInTheCardWindow()
    {
        TestCompany c(true);
        c.addCustomer("C1", "ÇELİK TAŞIMA");
        c.addCustomer("C2", "ARAS LOJİSTİK");
        c.db().insert("TBLArac", { { "ArcPlaka", "34 ABC 123" } });
        addCard(c, "Axess", 5);
        const qint64 card = addCard(c, "Bonus", 15);

        KrediKartPenceresi* cards = openCards();
        QVERIFY(cards);
        QCOMPARE(cards->windowTitle(), QString("Kredi Kart Bilgileri"));
        QVERIFY(cards->grid()->moveToKey(card));
        QCOMPARE(figure(cards, "cxCurrencyEdit1"), QString("5.000,00"));
        QCOMPARE(figure(cards, "cxCurrencyEdit2"), QString("0,00"));

        // The Harcama1 action opens the spending window registered as "KartHar1". The same
        // instance is triggered again later in this test, after it has been hidden.
        cards->findChild<QAction*>("Harcama1")->trigger();
        auto* w = WindowRegistry::instance().window<KartHarcamaPenceresi>("KartHar1");
        QVERIFY(w && w->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->windowTitle(), QString("Kart Hareket"));
        // The card chosen in the card window is the card of the spending.
        QCOMPARE(child<QLineEdit>(w, "cxTextEdit2")->text(), QString::number(card));
        QCOMPARE(focused(), child(w, "cxDateEdit1"));
        QCOMPARE(child<DateBox>(w, "cxDateEdit1")->value(), QDate::currentDate());

        // Day, month and year typed in turn, taken on Enter.
        child<DateBox>(w, "cxDateEdit1")->selectAll();
        // "10032026" is typed as day 10, month 03 and year 2026, so after Return the date is 10
        // March 2026 and focus moves on to the first lookup.
        test::type(focused(), "10032026");
        typeEnter("");
        QCOMPARE(child<DateBox>(w, "cxDateEdit1")->value(), QDate(2026, 3, 10));
        QCOMPARE(focused(), child(w, "cxLookupComboBox1"));
        typeEnter("");
        // The bare Return above keeps the first lookup's value. Then the description "Lastik", an
        // amount of 1200 and 3 instalments are entered, each taken on Return.
        typeEnter("Lastik");
        QCOMPARE(focused(), child(w, "cxCurrencyEdit1"));
        typeEnter("1200");
        QCOMPARE(focused(), child(w, "cxSpinEdit1"));
        typeEnter("3");
        QCOMPARE(focused(), child(w, "cxButtonEdit1"));
        // The customer title is typed in two parts, the Turkish "ç" on its own and then "elik".
        // Return then picks ÇELİK TAŞIMA, the only customer that matches, and fills its code C1.
        test::type(focused(), "ç");
        test::type(focused(), "elik");
        typeEnter("");
        // The one customer with that title, with its code; on to the plate.
        QCOMPARE(child<QLineEdit>(w, "cxButtonEdit1")->text(), QString("ÇELİK TAŞIMA"));
        QCOMPARE(child<QLineEdit>(w, "cxTextEdit3")->text(), QString("C1"));
        QCOMPARE(focused(), child(w, "cxLookupComboBox3"));
        // A single Down in the plate box selects the only vehicle added above.
        test::key(focused(), Qt::Key_Down);
        QCOMPARE(child<LookupBox>(w, "cxLookupComboBox3")->currentText(), QString("34 ABC 123"));

        // The card's statement day is 15 and the spending is dated 10 March, so the first
        // instalment falls on 15.03.2026 and the next ones follow monthly. 1200 over 3 instalments
        // gives 400,00 each, and the total label adds them back up to 1.200,00.
        auto* table = w->taksitTablosu();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(0, 0)->text(), QString("15.03.2026"));
        QCOMPARE(table->item(1, 0)->text(), QString("15.04.2026"));
        QCOMPARE(table->item(2, 0)->text(), QString("15.05.2026"));
        QCOMPARE(table->item(2, 1)->text(), QString("3"));
        QCOMPARE(table->item(2, 2)->text(), QString("400,00"));
        QCOMPARE(child<QLabel>(w, "lblTaksitToplam")->text(), QString("1.200,00"));

        // F2 saves the spending; no message may be shown and the window hides. The three
        // instalment rows share a RefId equal to the smallest movement Id. One ledger row of type
        // KrediKartı points to that same Id through KaynakId and carries the customer and the
        // plate.
        test::key(focused(), Qt::Key_F2);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join('\n')));
        QVERIFY(!w->isVisible());
        QCOMPARE(
            c.count("TBLKartHareket", "KartId=:k AND RefId=(SELECT MIN(Id) FROM TBLKartHareket)", { { "k", card } }),
            3);
        QCOMPARE(c.count("TBLHesap",
                     "Tipi='KrediKartı' AND KaynakAdi='KrediKart' AND CariKod='C1' AND Plaka='34 ABC 123' "
                     "AND KaynakId=(SELECT MIN(Id) FROM TBLKartHareket)"),
            1);
        // The card window shows the spending at once.
        QCOMPARE(cards->hareketler()->rowCount(), 3);
        // The card window shows the change without being reopened: spent 1200, and available 5000
        // − 1200 = 3800.
        QCOMPARE(figure(cards, "cxCurrencyEdit2"), QString("1.200,00"));
        QCOMPARE(figure(cards, "cxCurrencyEdit1"), QString("3.800,00"));

        // A refused save keeps the window and what was typed.
        cards->findChild<QAction*>("Harcama1")->trigger();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Only a description is typed, with no amount. F2 is refused with TutarYokMesaji, and the
        // window stays open with the typed text kept. Escape then closes it without saving, so the
        // movement count stays at 3.
        typeInto(w, "cxTextEdit1", "Boş tutar");
        test::key(focused(), Qt::Key_F2);
        QCOMPARE(Messages::shownTexts(), QStringList { KrediKartService::TutarYokMesaji });
        QVERIFY(w->isVisible());
        QCOMPARE(child<QLineEdit>(w, "cxTextEdit1")->text(), QString("Boş tutar"));
        test::key(focused(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(c.count("TBLKartHareket"), 3);
    }

    void deletesPaymentEditAndStatement()
    {
        TestCompany c(true);
        c.addCustomer("C1", "ÇELİK TAŞIMA");
        // The card's statement day is set to today's day. The 900 spending dated 40 days ago is
        // split into 3 instalments of 300, and a 500 payment is dated today, which gives four
        // movements. Spent shows 900 − 500 = 400 and available shows 5000 − 400 = 4600.
        const qint64 card = addCard(c, "Bonus", QDate::currentDate().day());
        KrediKartService s(c.db());
        KartHarcamasi h { card, QDate::currentDate().addDays(-40), "Lastik", tl("900"), 3, "C1", "ÇELİK TAŞIMA",
            "34 ABC 123" };
        const qint64 group = s.harcamaKaydet(h);
        const qint64 payment = s.odemeKaydet({ 0, card, QDate::currentDate(), "Ödeme", tl("500") });

        KrediKartPenceresi* cards = openCards();
        QVERIFY(cards);
        QCOMPARE(cards->hareketler()->rowCount(), 4);
        QCOMPARE(figure(cards, "cxCurrencyEdit2"), QString("400,00"));
        QCOMPARE(figure(cards, "cxCurrencyEdit1"), QString("4.600,00"));

        // A card with movements stays.
        click(cards, "RzToolButton5");
        QCOMPARE(Messages::shownTexts(), QStringList { "Kart'a ait harekletler var silinemez." });
        QCOMPARE(c.count("TBLKartBilgisi"), 1);

        // "Düzenle" on a spending does nothing; on the payment it opens it.
        QVERIFY(cards->hareketeGit(group));
        click(cards, "RzToolButton9");
        auto* odeme = WindowRegistry::instance().window<KartOdemePenceresi>("KartOdeme1");
        QVERIFY(!odeme->isVisible());
        QVERIFY(cards->hareketeGit(payment));
        click(cards, "RzToolButton9");
        QVERIFY(odeme->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(odeme));
        QCOMPARE(child<QLineEdit>(odeme, "cxTextEdit2")->text(), QString::number(payment));
        QCOMPARE(child<MoneyEdit>(odeme, "cxCurrencyEdit1")->value(), std::optional(tl("500")));
        // The payment is changed from 500 to 300, and the same row is updated, so the count stays
        // at 4. Spent becomes 900 − 300 = 600.
        typeInto(odeme, "cxCurrencyEdit1", "300");
        test::key(focused(), Qt::Key_F2);
        QVERIFY(!odeme->isVisible());
        QCOMPARE(s.odemeOku(payment).tutar, tl("300"));
        QCOMPARE(c.count("TBLKartHareket"), 4);
        QCOMPARE(figure(cards, "cxCurrencyEdit2"), QString("600,00"));

        // The statement of this period: the payment made today, the day of the statement.
        Messages::script({ true }); // the company has no template yet: take the program's
        int rows = -1;
        // The single shot runs once the preview dialog is modal and its event loop is running. It
        // records how many rows the report holds and closes the dialog, so the click on the next
        // line can return. The row count must match the movements due today.
        QTimer::singleShot(0, this, [&] {
            if (auto* d = qobject_cast<ReportPreviewDialog*>(QApplication::activeModalWidget())) {
                rows = d->report().data().rowCount();
                d->close();
            }
        });
        click(cards, "RzToolButton6");
        QCOMPARE(rows, c.count("TBLKartHareket", "date(Vade)=date('now','localtime')"));
        QVERIFY(rows >= 1);

        // Deleting one instalment deletes the spending and its ledger row.
        Messages::script({ true });
        // The movement with Taksit=2 is the second instalment. Deleting it asks SilmeSorusu,
        // answered yes by the script, and removes all three instalments and the ledger row. Only
        // the payment is left, so spent becomes 0 − 300 = -300,00.
        const qint64 second = c.db().scalar("SELECT Id FROM TBLKartHareket WHERE Taksit=2", {}).toLongLong();
        QVERIFY(cards->hareketeGit(second));
        click(cards, "RzToolButton12");
        QCOMPARE(Messages::shownTexts(), QStringList { KrediKartPenceresi::SilmeSorusu });
        QCOMPARE(c.count("TBLKartHareket"), 1);
        QCOMPARE(c.count("TBLHesap"), 0);
        QCOMPARE(cards->hareketler()->rowCount(), 1);
        QCOMPARE(figure(cards, "cxCurrencyEdit2"), QString("-300,00"));

        // The payment alone, then the card.
        Messages::script({ true, true });
        QVERIFY(cards->hareketeGit(payment));
        click(cards, "RzToolButton12");
        QCOMPARE(c.count("TBLKartHareket"), 0);
        click(cards, "RzToolButton5");
        QCOMPARE(c.count("TBLKartBilgisi"), 0);
    }

    // RzToolButton1 starts a new card, and RzToolButton3 saves it. A statement day of 0 is refused
    // with a message starting "H.K.Günü", and nothing is written. Day 31 is accepted through F2,
    // and the new card then appears in the shared card list.
    void statementDayIsRefusedOnTheCard()
    {
        TestCompany c(true);
        KrediKartPenceresi* cards = openCards();
        QVERIFY(cards);
        click(cards, "RzToolButton1");
        typeInto(cards, "cxDBTextEdit2", "World");
        typeInto(cards, "cxDBSpinEdit1", "0");
        click(cards, "RzToolButton3");
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::shown().first().text.startsWith("H.K.Günü"));
        QCOMPARE(c.count("TBLKartBilgisi"), 0);
        typeInto(cards, "cxDBSpinEdit1", "31");
        test::key(focused(), Qt::Key_F2);
        QCOMPARE(c.count("TBLKartBilgisi", "KARTADI='World' AND KARTHESAPGUNU=31"), 1);
        // The new card is in the card boxes of the entry windows.
        QCOMPARE(SharedLists::instance().cards()->rowOf("KARTADI", "World"), 0);
    }
};

QTEST_MAIN(TestKrediKartForm)
#include "tst_kredikartform.moc"
