/*
 * Tests customer cards at two levels: CariKartlari.nextCode and save run straight against a
 * TestCompany database, and CariKartPenceresi is driven by its tool buttons, keys and text boxes
 * through WindowRegistry. init() clears the registry and scripts Messages before each slot, so
 * every slot gets a new window and can read back, and answer, each message box. post() writes
 * ledger rows so that cards with history can be seen refusing recoding and deletion. The CariArama
 * title search is exercised for no match, one match and several matches.
 */
#include "accounts/CariKartlari.h"
#include "accounts/gui/AccountsWindows.h"
#include "accounts/gui/CariArama.h"
#include "accounts/gui/CariKartPenceresi.h"
#include "db/AppError.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/DataGrid.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace savu;
using savu::test::child;
using savu::test::click;
using savu::test::TestCompany;
using savu::test::type;
using savu::test::typeInto;

namespace {

// Writes one ledger row dated 02.01.2026 with Borc and Alacak stored as Money and Miktar 1.5.
// CariUnv is "eski" so a title rename can be seen reaching it.
void post(TestCompany& c, const QString& code, double borc, double alacak)
{
    c.db().insert("TBLHesap",
        { { "CariKod", code }, { "CariUnv", "eski" }, { "Tarih", QDate(2026, 1, 2) },
            { "Borc", QVariant::fromValue(Money::fromDouble(borc)) },
            { "Alacak", QVariant::fromValue(Money::fromDouble(alacak)) }, { "Miktar", 1.5 } });
}

} // namespace

class TestCariKart : public QObject {
    Q_OBJECT
private slots:
    // Each slot starts with an empty window registry, and Messages records instead of blocking.
    void init()
    {
        WindowRegistry::instance().clear();
        registerAccountsWindows();
        Messages::script();
    }

    // Each row lists the existing codes and the next code expected.
    void nextCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty table") << QStringList {} << "1";
        QTest::newRow("1 to 10") << QStringList { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" } << "11";
        QTest::newRow("no numbers") << QStringList { "A1", "ŞEN" } << "1";
        // Only wholly numeric codes count: C-999 is skipped, so 120 is the highest and 121 is
        // next.
        QTest::newRow("mixed") << QStringList { "120", "C-999", "0099" } << "121";
    }
    void nextCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        TestCompany c;
        for (const QString& k : codes)
            c.addCustomer(k, "Ünvan " + k);
        QCOMPARE(CariKartlari(c.db()).nextCode(), next);
    }

    void addEditSaveAndDeleteThroughTheWindow()
    {
        TestCompany c(true);
        for (int i = 1; i <= 10; ++i)
            c.addCustomer(QString::number(i), QString("Müşteri %1").arg(i));
        post(c, "3", 100.25, 40);
        // A voucher leg naming customer 3 through CariKod3, so the rename below can be seen
        // reaching it.
        c.db().insert("TBLGunluk", { { "CariKod3", "3" }, { "CariUnv3", "eski" } });
        // Refreshes the shared customer list so it holds the ten customers just added.
        SharedLists::instance().refreshCustomers();
        auto* w = qobject_cast<CariKartPenceresi*>(WindowRegistry::instance().show("CariKart"));
        QVERIFY(QTest::qWaitForWindowActive(w));
        DataGrid* list = child<DataGrid>(w, "cxGrid1");
        QCOMPARE(list->rowCount(), 10);
        // The status shows the current row and the row count.
        QCOMPARE(child<QLabel>(w, "RzFieldStatus1")->text(), QString("[1/10]"));
        QCOMPARE(list->emptyText(), QString("<Veri Yok>"));

        // Add: next code, title, save.
        click(w, "RzToolButton1");
        // The list is disabled while a card is being added.
        QVERIFY(!list->isEnabled());
        // This button fills in the next code, 11, one more than the highest numeric code 10.
        click(w, "SpeedButton2");
        QCOMPARE(child<QLineEdit>(w, "cxDBTextEdit1")->text(), QString("11"));
        typeInto(w, "cxDBTextEdit2", "Ağrı Dağı Nakliyat");
        typeInto(w, "cxDBTextEdit3", "Iğdır");
        child<QComboBox>(w, "cxDBComboBox1")->setCurrentText("USD");
        click(w, "RzToolButton3");
        QCOMPARE(Messages::shownTexts(), QStringList {});
        QVERIFY(test::saveConfirmed(w));
        QCOMPARE(c.count("TBLCari",
                     "CariKod = '11' AND CariUnv = 'Ağrı Dağı Nakliyat' AND CariSehir = 'Iğdır' "
                     "AND CariDovizTipi = 'USD'"),
            qint64(1));
        QCOMPARE(list->rowCount(), 11);
        QCOMPARE(list->currentValue("CariKod").toString(), QString("11"));
        // Without ledger rows the balance is null, not zero.
        QVERIFY(list->currentValue("Bakiye").isNull()); // no ledger rows: empty
        // The customer look-ups of other windows have it at once.
        QVERIFY(SharedLists::instance().customersByTitle()->rowOf("CariUnv", "ağrı dağı nakliyat") >= 0);

        // A code already in use is refused.
        click(w, "RzToolButton1");
        // Code 7 is taken, so saving shows exactly one message and no card is added; Vazgeç then
        // enables the list again.
        typeInto(w, "cxDBTextEdit1", "7");
        typeInto(w, "cxDBTextEdit2", "Kopya");
        Messages::clearShown();
        click(w, "RzToolButton3");
        QCOMPARE(Messages::shownTexts().size(), 1);
        QVERIFY(Messages::shownTexts().first().contains("\"7\" kodu başka bir cari kartta kullanılıyor"));
        QCOMPARE(c.count("TBLCari"), qint64(11));
        click(w, "RzToolButton4"); // Vazgeç
        QVERIFY(list->isEnabled());

        // Edit customer 3: it has ledger rows, so its code stays; the new
        // title reaches its ledger rows and voucher legs.
        QVERIFY(list->moveToKey(3));
        // Balance 100.25 - 40 = 60.25.
        QCOMPARE(list->currentValue("Bakiye").value<Money>(), Money::fromDouble(60.25));
        DataGrid* statement = child<DataGrid>(w, "cxGrid2");
        QCOMPARE(statement->rowCount(), 1);
        QCOMPARE(statement->footerLabel("Borc")->text(), QString("100,25"));
        // Miktar 1.5 is shown with three decimals.
        QCOMPARE(statement->footerLabel("Miktar")->text(), QString("1,500"));
        click(w, "RzToolButton2");
        // Customer 3 has ledger rows, so its code box is read-only and has a tooltip.
        QVERIFY(child<QLineEdit>(w, "cxDBTextEdit1")->isReadOnly());
        QVERIFY(!child<QLineEdit>(w, "cxDBTextEdit1")->toolTip().isEmpty());
        typeInto(w, "cxDBTextEdit2", "Şahin & Oğulları");
        Messages::clearShown();
        click(w, "RzToolButton3");
        QCOMPARE(Messages::shownTexts(), QStringList {});
        QVERIFY(test::saveConfirmed(w));
        // The new title is written into the ledger row, into the voucher leg's CariUnv3, and into
        // the status pane.
        QCOMPARE(c.db().scalar("SELECT CariUnv FROM TBLHesap").toString(), QString("Şahin & Oğulları"));
        QCOMPARE(c.db().scalar("SELECT CariUnv3 FROM TBLGunluk").toString(), QString("Şahin & Oğulları"));
        QCOMPARE(child<QLabel>(w, "RzDBStatusPane2")->text(), QString("Şahin & Oğulları"));

        // Delete: refused while the customer has ledger rows, asked otherwise.
        Messages::script({ true });
        click(w, "RzToolButton5");
        QCOMPARE(Messages::shownTexts(), QStringList { "Hareket görmüş Cari Kart silinemez!" });
        QCOMPARE(c.count("TBLCari", "Id = 3"), qint64(1));
        QVERIFY(list->moveToKey(5));
        click(w, "RzToolButton5");
        QCOMPARE(Messages::shownTexts().last(), QString("Cari Kart Silinecek?"));
        QCOMPARE(Messages::shown().last().caption, QString("Dikkat"));
        QCOMPARE(c.count("TBLCari", "Id = 5"), qint64(0));
        QCOMPARE(list->rowCount(), 10);

        // Filter row and search as you type on the title.
        QLineEdit* f = list->filterEdit("CariUnv");
        f->setFocus();
        // The filter matches "Şahin & Oğulları" regardless of case, leaving one row.
        type(f, "şah");
        QCOMPARE(list->rowCount(), 1);
        f->clear();
        list->view()->setFocus();
        // Typing in the grid moves the current row to the title starting "AĞRI", code 11.
        type(list->view(), "AĞRI");
        QCOMPARE(list->currentValue("CariKod").toString(), QString("11"));
    }

    // The card rules, whichever window saves: a code is required, unique,
    // and fixed once anything carries it (ledger rows, voucher legs, fuel
    // suppliers), or that history would point at a code no card has.
    void cardRules_data()
    {
        // The data tag matters too: a tag containing "title" makes the title a single blank.
        QTest::addColumn<QString>("card"); // code of the card saved; empty: a new card
        QTest::addColumn<QString>("code"); // code typed
        QTest::addColumn<QString>("refusal"); // part of the message; empty: saved
        QTest::newRow("new, empty code") << ""
                                         << ""
                                         << "Cari Kod boş bırakılamaz";
        QTest::newRow("new, empty title") << ""
                                          << "42"
                                          << "Ünvan boş bırakılamaz";
        // A code of blanks only is treated as empty.
        QTest::newRow("new, blanks only") << ""
                                          << "   "
                                          << "Cari Kod boş bırakılamaz";
        // "4 " is trimmed to "4", the code of an existing card.
        QTest::newRow("new, code of another") << ""
                                              << "4 "
                                              << "kodu başka bir cari kartta";
        // " 42 " is saved as "42", as the checks below use code.trimmed().
        QTest::newRow("new, trimmed") << ""
                                      << " 42 "
                                      << "";
        // Card 1 has a ledger row, card 2 only a voucher leg through CariKod5, card 3 only a fuel
        // supplier entry through YakitCariKod2, and card 4 nothing.
        QTest::newRow("recode, ledger rows") << "1"
                                             << "11"
                                             << "değiştirilemez";
        QTest::newRow("recode, voucher leg only") << "2"
                                                  << "12"
                                                  << "değiştirilemez";
        QTest::newRow("recode, fuel supplier only") << "3"
                                                    << "13"
                                                    << "değiştirilemez";
        QTest::newRow("recode, unused") << "4"
                                        << "14"
                                        << "";
        // An unused card may change its code but may not be emptied.
        QTest::newRow("emptied, unused") << "4"
                                         << ""
                                         << "Cari Kod boş bırakılamaz";
    }
    void cardRules()
    {
        QFETCH(QString, card);
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        TestCompany c;
        for (const char* k : { "1", "2", "3", "4" })
            c.addCustomer(k, QString("Müşteri ") + k);
        post(c, "1", 10, 0);
        c.db().insert("TBLGunluk", { { "CariKod5", "2" }, { "CariUnv5", "Müşteri 2" } });
        c.db().insert("TBLGunluk", { { "YakitCariKod2", "3" }, { "YakitUnvan2", "Müşteri 3" } });
        // Id 0 means a new card.
        const qint64 id = card.isEmpty()
            ? 0
            : c.db().scalar("SELECT Id FROM TBLCari WHERE CariKod=:k", { { "k", card } }).toLongLong();
        const qint64 before = c.count("TBLCari");
        try {
            const QString title = QString(QTest::currentDataTag()).contains("title") ? " " : "Yeni Ünvan";
            CariKartlari(c.db()).save(id, { { "CariKod", code }, { "CariUnv", title } });
            QVERIFY2(refusal.isEmpty(), "saved although it should be refused");
            // Exactly one card holds the trimmed code and the new title.
            QCOMPARE(c.count("TBLCari", "CariKod=:k AND CariUnv='Yeni Ünvan'", { { "k", code.trimmed() } }), qint64(1));
            QCOMPARE(
                c.db().scalar("SELECT CariKod FROM TBLCari WHERE CariUnv='Yeni Ünvan'").toString(), code.trimmed());
        } catch (const AppError& e) {
            QVERIFY2(!refusal.isEmpty() && e.message().contains(refusal), qPrintable(e.message()));
            // On a refusal no card got the new title and the card count is unchanged.
            QCOMPARE(c.count("TBLCari", "CariUnv='Yeni Ünvan'"), qint64(0));
            QCOMPARE(c.count("TBLCari"), before);
        }
    }

    void toolbarKeysAndDroppingANewCard()
    {
        TestCompany c(true);
        c.addCustomer("1", "Bir");
        auto* w = qobject_cast<CariKartPenceresi*>(WindowRegistry::instance().show("CariKart"));
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The tooltip names both save shortcuts.
        QCOMPARE(child<QToolButton>(w, "RzToolButton3")->toolTip(), QString("Kaydet (F2, Alt+K)"));

        QTest::keyClick(w, Qt::Key_Insert); // Yeni Ekle
        QCOMPARE(w->state(), CariKartPenceresi::State::Insert);
        typeInto(w, "cxDBTextEdit2", "Kodsuz Müşteri");
        // F2 with no code is refused, and the window stays in Insert with the typed title kept.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(Messages::shownTexts(), QStringList { "Cari Kod boş bırakılamaz." });
        QCOMPARE(c.count("TBLCari"), qint64(1));
        QCOMPARE(w->state(), CariKartPenceresi::State::Insert);

        // Ctrl+Delete in a text box is "Sil": a card being added is dropped
        // only after the question.
        Messages::clearShown();
        // Answers in order: no to the first question, yes to the second.
        Messages::script({ false, true });
        // The first Ctrl+Delete asks and gets "no", so the new card and its title stay.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(Messages::shownTexts(), QStringList { "Cari Kart Silinecek?" });
        QCOMPARE(w->state(), CariKartPenceresi::State::Insert);
        QCOMPARE(child<QLineEdit>(w, "cxDBTextEdit2")->text(), QString("Kodsuz Müşteri"));
        // The second Ctrl+Delete gets "yes": the new card is dropped, and the window is back in
        // Browse on card "Bir".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(w->state(), CariKartPenceresi::State::Browse);
        QCOMPARE(child<QLineEdit>(w, "cxDBTextEdit2")->text(), QString("Bir"));

        // Esc closes; with a card being added it asks first, and "Hayır"
        // keeps it.
        QTest::keyClick(w, Qt::Key_Insert);
        Messages::clearShown();
        Messages::script({ false, true });
        // Escape with a card being added asks WindowKeys::Question. "No" keeps the window and its
        // Insert state; the second Escape gets "yes" and closes without saving.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(Messages::shownTexts(), QStringList { WindowKeys::Question });
        QCOMPARE(w->state(), CariKartPenceresi::State::Insert);
        QVERIFY(w->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(w->state(), CariKartPenceresi::State::Browse);
        QVERIFY(!w->isVisible());
        QCOMPARE(c.count("TBLCari"), qint64(1));
    }

    // The whole card from the keyboard: Enter goes from the code to the
    // title (the next-code button beside the code is not on the way, or the
    // title's blank would press it and replace the code), F4 in the code box
    // proposes the next code.
    void typingACardByKeyboard()
    {
        TestCompany c(true);
        c.addCustomer("7", "Yedi");
        auto* w = qobject_cast<CariKartPenceresi*>(WindowRegistry::instance().show("CariKart"));
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Insert);
        auto* code = child<QLineEdit>(w, "cxDBTextEdit1");
        // Focus reaches the code box only after the Insert is handled, so the check is retried
        // until it holds.
        QTRY_COMPARE(QApplication::focusWidget(), code);
        QTest::keyClick(code, Qt::Key_F4);
        // F4 proposes 8, one more than the only code, 7.
        QCOMPARE(code->text(), QString("8"));
        code->clear();
        type(nullptr, "C05");
        // Return moves from the code to the title, skipping the next-code button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(w, "cxDBTextEdit2"));
        type(nullptr, "Işık Nakliyat");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(Messages::shownTexts(), QStringList {});
        QVERIFY(test::saveConfirmed(w));
        QCOMPARE(c.count("TBLCari", "CariKod = 'C05' AND CariUnv = 'Işık Nakliyat'"), qint64(1));
        w->close();
    }

    // A balance carries four decimals; wherever the card shows it, it has two.
    void balanceShowsTwoDecimalsAndEditorsTheirColumnLength()
    {
        TestCompany c(true);
        c.addCustomer("1", "Dört Haneli Ticaret");
        // 16639.9412 is stored at four decimals, as count 166399412.
        post(c, "1", 16639.9412, 0);
        auto* w = qobject_cast<CariKartPenceresi*>(WindowRegistry::instance().show("CariKart"));
        QVERIFY(QTest::qWaitForWindowActive(w));
        DataGrid* list = child<DataGrid>(w, "cxGrid1");
        QCOMPARE(list->currentValue("Bakiye").value<Money>(), Money::fromCount(166399412));
        // The currency box, grid column 4 and the statement footer all show the balance rounded to
        // two decimals.
        QCOMPARE(child<QLineEdit>(w, "cxDBCurrencyEdit1")->text(), QString("16.639,94"));
        QCOMPARE(list->model()->index(0, 4).data().toString(), QString("16.639,94"));
        QCOMPARE(child<DataGrid>(w, "cxGrid2")->footerLabel("Borc")->text(), QString("16.639,94"));

        // The editors limit input to their column lengths: code 50, title 200, cxDBTextEdit7 15,
        // currency 10.
        QCOMPARE(child<QLineEdit>(w, "cxDBTextEdit1")->maxLength(), 50);
        QCOMPARE(child<QLineEdit>(w, "cxDBTextEdit2")->maxLength(), 200);
        QCOMPARE(child<QLineEdit>(w, "cxDBTextEdit7")->maxLength(), 15);
        QCOMPARE(child<QComboBox>(w, "cxDBComboBox1")->lineEdit()->maxLength(), 10);
        w->close();
    }

    void searchDialogPatterns()
    {
        TestCompany c(true);
        c.addCustomer("1", "Işık Nakliyat");
        c.addCustomer("2", "Işıklar Petrol");
        // The apostrophe and "%" must match literally in the search.
        c.addCustomer("3", "O'Neil %50 Ltd");
        c.addCustomer("4", "İnce Tekstil");
        c.db().exec("UPDATE TBLCari SET CariDovizTipi = 'EUR' WHERE Id = 3");

        // One match: no dialog, the answer at once.
        CariSecimi s = CariArama::unvanIleSec("o'neil %5");
        QCOMPARE(s.kod, QString("3"));
        QCOMPARE(s.unvan, QString("O'Neil %50 Ltd"));
        QCOMPARE(s.doviz, QString("EUR"));
        QVERIFY(!CariArama::instance()->isVisible());

        // None: empty answer.
        s = CariArama::unvanIleSec("yok böyle");
        // No match returns an empty answer.
        QVERIFY(s.bos());

        // Several: the dialog opens; the user moves down and presses Enter.
        bool shown = false;
        // unvanIleSec does not return while the dialog is open, so a zero timer checks it is
        // visible and sends Down and Enter from inside.
        QTimer::singleShot(0, [&] {
            CariArama* d = CariArama::instance();
            shown = d->isVisible();
            QTest::keyClick(d->grid()->view(), Qt::Key_Down);
            QTest::keyClick(d->grid()->view(), Qt::Key_Return);
        });
        // The lower-case "ışık" matches both titles starting with "Işık"; Down selects the second,
        // Işıklar Petrol.
        s = CariArama::unvanIleSec("ışık");
        QVERIFY(shown);
        QCOMPARE(s.unvan, QString("Işıklar Petrol"));

        // Plain: the user types in the title box and the code box, closes
        // with the window's close box: the current row is the answer.
        QTimer::singleShot(0, [&] {
            CariArama* d = CariArama::instance();
            QCOMPARE(QApplication::focusWidget(), d->unvanKutusu());
            d->unvanKutusu()->clear();
            // Typing "i" in the title box narrows the grid to one row.
            type(d->unvanKutusu(), "i");
            QCOMPARE(d->grid()->rowCount(), 1);
            d->unvanKutusu()->clear();
            type(d->unvanKutusu(), "x");
            d->kodKutusu()->setFocus();
            // Typing in the code box narrows the grid to code 2's row; closing with the close box
            // returns the current row.
            type(d->kodKutusu(), "2");
            QCOMPARE(d->grid()->rowCount(), 1);
            d->close();
        });
        // sec() opens the dialog with no pattern and returns the row that was current when it
        // closed.
        s = CariArama::sec();
        QCOMPARE(s.kod, QString("2"));
    }
};

QTEST_MAIN(TestCariKart)
#include "tst_carikart.moc"
