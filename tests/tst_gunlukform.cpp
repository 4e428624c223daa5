// The trip-voucher windows driven as a user drives them: keys, Enter, F2, the
// answers to the question boxes; then the database is checked.
#include "accounts/gui/AccountsWindows.h"
#include "accounts/gui/CariKartPenceresi.h"
#include "db/AppError.h"
#include "db/FirmaAyarlari.h"
#include "reports/gui/ReportWindows.h"
#include "support/Keys.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "trips/GunlukFisService.h"
#include "trips/gui/CariSecici.h"
#include "trips/gui/GunlukFisListesi.h"
#include "trips/gui/GunlukFisPenceresi.h"
#include "trips/gui/TripWindows.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using namespace savu;
using savu::test::child;
using savu::test::click;
using savu::test::focused;
using savu::test::showActive;
using savu::test::TestCompany;
using savu::test::typeInto;

namespace {

// The object a key goes to: an editable look-up's line edit belongs to it.
QString focusedName()
{
    // When a key goes to an editable look-up, focus is on its unnamed inner line edit. This helper
    // reports the look-up's own name instead, so "cxDBLookupComboBox3" is reported while the plate
    // is being typed.
    QWidget* w = focused();
    if (w && w->objectName().isEmpty() && w->parentWidget())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

void enter()
{
    test::key(focused(), Qt::Key_Return);
}

// An empty text only presses Enter, which moves on and leaves the field as it was.
void typeEnter(const QString& text)
{
    if (!text.isEmpty())
        test::type(focused(), text);
    enter();
}

// From the plate of a new voucher through the date and the approval to the
// first leg.
void header(const QString& plate)
{
    // Types the plate (an empty plate just passes), then presses Enter on the date and Enter on
    // the approval, landing on leg 1's customer.
    typeEnter(plate);
    enter();
    enter();
}

void fillCompany(TestCompany& c)
{
    c.addCustomer("C1", "ARAS LOJİSTİK");
    c.addCustomer("C2", "ÇELİK TAŞIMA");
    // Same title as C1: the look-up must still bill the one whose code was typed.
    c.addCustomer("C4", "ARAS LOJİSTİK");
    c.addCustomer("P1", "PETROL OFİSİ");
    // The vehicle card the plate look-up finds. A plate without a card, such as "06 YOK 01", is
    // refused.
    c.db().insert("TBLArac", { { "ArcPlaka", "34 ABC 123" } });
}

} // namespace

class TestGunlukForm : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before each test function. It scripts no answers, empties the record of shown
        // messages, and rebuilds the window registry so that registrations from one test don't
        // carry into the next.
        Messages::script();
        Messages::clearShown();
        WindowRegistry::instance().clear();
        installPrintActions();
        registerTripsWindows();
    }

    void tenLegVoucherTypedFromTheKeyboard()
    {
        TestCompany c(true);
        fillCompany(c);
        // Sets the company rate to 18, so the new voucher's legs show 18 instead of a fresh
        // company's 20.
        FirmaAyarlari(c.db()).kaydet({ {}, 18 });
        GunlukFisPenceresi form;
        form.yeniFis();
        QVERIFY(showActive(&form));
        QCOMPARE(form.windowTitle(), QString("Günlük Sefer Fişi"));

        // A new voucher: today, the company's rate (18 here) on every leg, not approved.
        QCOMPARE(child<DateBox>(&form, "cxDBDateEdit1")->value(), QDate::currentDate());
        QVERIFY(!child<QCheckBox>(&form, "cxDBCheckBox1")->isChecked());
        // The ten leg rate boxes in leg order. Their names are not in sequence: 26 to 30, then 44
        // down to 40.
        for (const char* kdv : { "cxDBCurrencyEdit26", "cxDBCurrencyEdit27", "cxDBCurrencyEdit28", "cxDBCurrencyEdit29",
                 "cxDBCurrencyEdit30", "cxDBCurrencyEdit44", "cxDBCurrencyEdit43", "cxDBCurrencyEdit42",
                 "cxDBCurrencyEdit41", "cxDBCurrencyEdit40" })
            QCOMPARE(child<QLineEdit>(&form, kdv)->text(), QString("18"));
        // A new voucher starts on the plate; Enter goes on to the date, the
        // approval (which says what leaving it unticked means), the first leg.
        QCOMPARE(focusedName(), QString("cxDBLookupComboBox3"));
        // A lower-case plate with extra spaces. The saved voucher reads "34 ABC 123", so the
        // look-up matches the vehicle card despite case and spacing.
        typeEnter("34 abc  123 ");
        QCOMPARE(focusedName(), QString("cxDBDateEdit1"));
        // Selecting first makes the typed date replace today's date instead of joining it.
        child<DateBox>(&form, "cxDBDateEdit1")->selectAll();
        typeEnter("28.11.2026");
        QCOMPARE(focusedName(), QString("cxDBCheckBox1"));
        QVERIFY(child<QLabel>(&form, "lblOnayUyarisi")->isVisibleTo(&form));
        // Leaving the box unticked and pressing Enter moves on to leg 1's customer.
        enter();
        QCOMPARE(focusedName(), QString("cxDBLookupComboBox1"));
        // Alt+O reaches the approval from anywhere.
        test::key(focused(), Qt::Key_O, Qt::AltModifier);
        QCOMPARE(focusedName(), QString("cxDBCheckBox1"));
        enter();
        // Leg 1 uses C4, which shares its title with C1. The saved leg and its ledger row must
        // still go to C4.
        const QStringList customers = { "C4", "C2", "C1", "C2", "C1", "C2", "C1", "C2", "C1", "C2" };
        for (int n = 1; n <= 10; ++n) {
            // Each leg is filled in this order: customer, document number, from, to, quantity n,
            // price 10,5, rate.
            typeEnter(customers[n - 1]);
            typeEnter(QString("F%1").arg(n));
            typeEnter("Ankara");
            typeEnter("İzmir");
            typeEnter(QString::number(n));
            typeEnter("10,5");
            typeEnter(n == 2 ? "8" : ""); // the rate of 18 is selected on arrival; Enter keeps it
            // The leg's "Kdv Dahil" follows its rate.
            QCOMPARE(focusedName(), QString("cxDBCheckBox%1").arg(n + 2));
            enter();
        }
        // After leg 10 comes the first fuel amount.
        QCOMPARE(focusedName(), QString("cxDBCurrencyEdit3"));
        typeEnter("300");
        // "petrol" resolves to P1, and the saved fuel supplier is checked below.
        typeEnter("petrol"); // a part of a title only one customer has
        typeEnter("");
        typeEnter("");
        typeEnter("20");
        typeEnter("");
        // The costs entered add up to 300 + 20 + 5 = 325, which the costs box is checked against
        // below.
        typeEnter("5");
        // Other costs move on to the currency beside the totals, which does
        // not move on.
        QCOMPARE(focusedName(), QString("cxDBComboBox11"));
        enter();
        QCOMPARE(focusedName(), QString("cxDBComboBox11"));
        // A new voucher is in lira; the label is the voucher's, so every box follows.
        QCOMPARE(child<QComboBox>(&form, "cxDBComboBox14")->currentText(), QString("TL"));
        // Down changes the currency from TL to USD, and the saved voucher reads USD.
        test::key(focused(), Qt::Key_Down);
        QCOMPARE(child<QComboBox>(&form, "cxDBComboBox14")->currentText(), QString("USD"));
        test::key(focused(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QString("cxDBMemo1"));
        test::key(focused(), Qt::Key_O, Qt::AltModifier);
        QCOMPARE(focusedName(), QString("cxDBCheckBox1"));
        test::key(focused(), Qt::Key_Space);
        QVERIFY(child<QCheckBox>(&form, "cxDBCheckBox1")->isChecked());
        QVERIFY(!child<QLabel>(&form, "lblOnayUyarisi")->isVisibleTo(&form));

        // Totals while typing: legs n x 10,5; leg 2 at 8 %, the rest at 18 %.
        const Money ara = Money::fromDouble(55 * 10.5);
        const Money kdv = Money::fromDouble(53 * 10.5 * 0.18) + Money::fromDouble(2 * 10.5 * 0.08);
        QCOMPARE(child<QLineEdit>(&form, "cxDBCurrencyEdit17")->text(), ara.toString(2));
        QCOMPARE(child<QLineEdit>(&form, "cxDBCurrencyEdit19")->text(), (ara + kdv).toString(2));
        QCOMPARE(child<QLineEdit>(&form, "cxDBCurrencyEdit7")->text(), QString("325,00"));
        QCOMPARE(child<QLineEdit>(&form, "cxDBCurrencyEdit8")->text(), (ara + kdv - Money::fromInt(325)).toString(2));
        // Leg 10's amount is 10 x 10,5 = 105,00.
        QCOMPARE(child<QLineEdit>(&form, "cxDBCurrencyEdit48")->text(), QString("105,00")); // leg 10

        // F2 saves and closes with no message at all.
        test::key(focused(), Qt::Key_F2);
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(!form.isVisible());
        QCOMPARE(c.count("TBLGunluk"), 1);
        const GunlukFis f = GunlukFisService(c.db()).oku(form.kaydedilenId());
        QCOMPARE(f.plaka, QString("34 ABC 123"));
        QCOMPARE(f.tarih, QDate(2026, 11, 28));
        QCOMPARE(f.dovizTipi, QString("USD"));
        QCOMPARE(f.bacaklar[0].cariKod, QString("C4"));
        QCOMPARE(f.bacaklar[0].cariUnv, QString("ARAS LOJİSTİK"));
        QCOMPARE(f.bacaklar[9].hedef, QString("İzmir"));
        QCOMPARE(*f.bacaklar[9].miktar, 10.0);
        QCOMPARE(*f.bacaklar[1].kdvOran, 8);
        QCOMPARE(f.yakitCariKod, QString("P1"));
        QCOMPARE(f.genToplam, ara + kdv);

        // Ten leg rows, the fuel, the allowance and the other costs.
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='GunlukHesap'"), 13);
        QCOMPARE(c.count("TBLHesap", "CariKod='C4' AND Aciklama='Ankara İzmir' AND BelgeNo='F1'"), 1);
        // C1 is the customer of legs 3, 5, 7 and 9.
        QCOMPARE(c.count("TBLHesap", "CariKod='C1'"), 4);
        QCOMPARE(c.count("TBLHesap", "CariKod='P1' AND Tipi='Cari Alacak'"), 1);
    }

    void failedSaveKeepsTheWindowAndTheTypedValues()
    {
        TestCompany c(true);
        fillCompany(c);
        GunlukFisPenceresi form;
        form.yeniFis();
        QVERIFY(showActive(&form));
        // The approval is ticked directly, so the save has ledger rows to write and the hook below
        // has something to fail on.
        child<QCheckBox>(&form, "cxDBCheckBox1")->setChecked(true);
        header("");
        typeEnter("C1");
        typeEnter("");
        typeEnter("Bolu");
        typeEnter("Düzce");
        typeEnter("2");
        typeEnter("59");

        // Fails the save at its first ledger insert.
        c.db().setStatementHook([](const QString& sql) {
            if (sql.contains("INSERT INTO \"TBLHesap\""))
                throw AppError("Veri tabanı hatası: disk dolu");
        });
        test::key(focused(), Qt::Key_F2);
        c.db().setStatementHook({});
        // A single error box that names the cause. The window stays open with the typed values,
        // and neither the voucher row nor any ledger row remains.
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
        QVERIFY(Messages::shown().first().text.contains("disk dolu"));
        QVERIFY(form.isVisible());
        QCOMPARE(child<QLineEdit>(&form, "cxDBTextEdit5")->text(), QString("Düzce"));
        // 2 x 59 = 118 at the default rate of 20.
        QCOMPARE(child<QLineEdit>(&form, "cxDBCurrencyEdit19")->text(), QString("141,60")); // 118 at 20 %
        QCOMPARE(c.count("TBLGunluk"), 0);
        QCOMPARE(c.count("TBLHesap"), 0);

        // Saved once the cause is gone.
        test::key(focused(), Qt::Key_F2);
        QVERIFY(!form.isVisible());
        QCOMPARE(c.count("TBLGunluk"), 1);
        QCOMPARE(c.count("TBLHesap", "CariKod='C1' AND Borc=:b", { { "b", qlonglong(1416000) } }), 1);
    }

    // Enter on an unused leg goes on to the costs; Tab keeps the order of
    // the form, "Kdv Dahil" after each leg's rate.
    void unusedLegsArePassedOnTheWayToTheCosts()
    {
        TestCompany c(true);
        fillCompany(c);
        GunlukFisPenceresi form;
        form.yeniFis();
        QVERIFY(showActive(&form));
        header("");
        for (const char* text : { "C1", "", "Bolu", "Düzce", "2", "59" })
            typeEnter(text);
        // After leg 1's price, Enter lands on leg 1's rate box.
        QCOMPARE(focusedName(), QString("cxDBCurrencyEdit26"));
        test::key(focused(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QString("cxDBCheckBox3"));
        test::key(focused(), Qt::Key_Space);
        QVERIFY(child<QCheckBox>(&form, "cxDBCheckBox3")->isChecked());
        test::key(focused(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QString("cxDBLookupComboBox2"));
        // Enter on leg 2's empty customer skips the other unused legs and goes straight to the
        // first fuel amount.
        enter();
        QCOMPARE(focusedName(), QString("cxDBCurrencyEdit3"));
        // Alt+M reaches the fuel from anywhere.
        child<QLineEdit>(&form, "cxDBTextEdit1")->setFocus();
        test::key(focused(), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(focusedName(), QString("cxDBCurrencyEdit3"));
    }

    void refusedRateAndUnknownCustomerAreNamed_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::newRow("rate -100 included") << ""
                                            << "C1"
                                            << "-100"
                                            << "1. satırın Kdv oranı 0 ile 100 arasında olmalıdır (girilen: -100).";
        // "ARAS" fits the titles of both C1 and C4, so no single customer can be chosen.
        QTest::newRow("two customers match") << ""
                                             << "ARAS"
                                             << "18"
                                             << "1. satır: \"ARAS\" adında ya da kodunda tek bir firma bulunamadı.";
        QTest::newRow("plate without a card") << "06 YOK 01"
                                              << "C1"
                                              << "18"
                                              << "\"06 YOK 01\" plakalı bir araç kartı yok.";
    }
    void refusedRateAndUnknownCustomerAreNamed()
    {
        QFETCH(QString, plate);
        QFETCH(QString, customer);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        TestCompany c(true);
        fillCompany(c);
        GunlukFisPenceresi form;
        form.yeniFis();
        QVERIFY(showActive(&form));
        // Ticks leg 1's "Kdv Dahil" before anything is typed, as the "included" row name says.
        child<QCheckBox>(&form, "cxDBCheckBox3")->setChecked(true);
        header(plate);
        test::type(focused(), customer);
        enter();
        if (customer == "ARAS") {
            // The customers the part fits are offered to pick from, and
            // only those.
            auto* lookUp = child<CariSecici>(&form, "cxDBLookupComboBox1");
            QTRY_VERIFY(lookUp->view()->isVisible());
            auto* list = qobject_cast<QListView*>(lookUp->view());
            int offered = 0;
            // Counts the rows the list still shows. The two expected are the two cards titled
            // "ARAS LOJİSTİK".
            for (int r = 0; r < lookUp->count(); ++r)
                offered += list->isRowHidden(r) ? 0 : 1;
            QCOMPARE(offered, 2);
            // Closes the offered list and puts the focus back on the look-up, so the checks below
            // see the focus it keeps.
            static_cast<QComboBox*>(lookUp)->hidePopup();
            lookUp->setFocus();
        }
        // An ambiguous look-up keeps the focus until it names one customer.
        QCOMPARE(focusedName(), QString(customer == "ARAS" ? "cxDBLookupComboBox1" : "cxDBTextEdit1"));
        QWidget* rateEdit = child<QLineEdit>(&form, "cxDBCurrencyEdit26");
        // Quantity and price are set directly, giving leg 1 an amount for the rate to apply to.
        child<QLineEdit>(&form, "cxDBCurrencyEdit21")->setText("1");
        child<QLineEdit>(&form, "cxDBCurrencyEdit12")->setText("100");
        static_cast<QLineEdit*>(rateEdit)->setText(rate);
        // Only the rate case shows its message on the form before the save. The ambiguous customer
        // and the unknown plate are reported only when F2 is pressed.
        if (customer != "ARAS" && plate.isEmpty())
            QCOMPARE(child<QLabel>(&form, "lblHata")->text(), message);
        test::key(focused(), Qt::Key_F2);
        // F2 shows exactly the one message, keeps the window open and stores nothing.
        QCOMPARE(Messages::shownTexts(), QStringList { message });
        QVERIFY(form.isVisible());
        QCOMPARE(c.count("TBLGunluk"), 0);
    }

    void cancelAsksAndCloseDoesNot()
    {
        TestCompany c(true);
        GunlukFisPenceresi form;
        form.yeniFis();
        QVERIFY(showActive(&form));
        header("");
        typeEnter("");
        typeEnter("F-1");
        // The scripted answers are used in order: No to the first F3, Yes to the second.
        Messages::script({ false, true });
        test::key(focused(), Qt::Key_F3);
        QVERIFY(form.isVisible());
        QCOMPARE(child<QLineEdit>(&form, "cxDBTextEdit1")->text(), QString("F-1"));
        test::key(focused(), Qt::Key_F3);
        QVERIFY(!form.isVisible());
        QCOMPARE(Messages::shown().size(), 2);
        QCOMPARE(Messages::shown()[0].caption, QString("Uyarı"));
        // Both F3 presses asked. The first No kept the window and its typed document number.
        QCOMPARE(Messages::shown()[0].text, QString("İşlemden vazgeçmek istiyormusunuz?"));

        form.yeniFis();
        QVERIFY(showActive(&form));
        // F10 closes without asking, so the count of shown messages stays at 2, and nothing was
        // saved.
        test::key(focused(), Qt::Key_F10);
        QVERIFY(!form.isVisible());
        QCOMPARE(Messages::shown().size(), 2);
        QCOMPARE(c.count("TBLGunluk"), 0);
    }

    void deleteClearsTheFuelSupplier()
    {
        TestCompany c(true);
        fillCompany(c);
        GunlukFis f = GunlukFisService(c.db()).yeni();
        f.onay = true;
        f.yakit = Money::fromInt(300);
        f.yakitCariKod = "P1";
        f.yakitUnvan = "PETROL OFİSİ";
        GunlukFisService(c.db()).kaydet(f);
        QCOMPARE(c.count("TBLHesap", "CariKod='P1'"), 1);

        GunlukFisPenceresi form;
        form.fisAc(f.id);
        QVERIFY(showActive(&form));
        auto* supplier = child<CariSecici>(&form, "cxDBLookupComboBox12");
        QCOMPARE(supplier->currentText(), QString("P1 — PETROL OFİSİ"));
        supplier->setFocus();
        // Delete in the supplier look-up empties both its code and its title.
        test::key(focused(), Qt::Key_Delete);
        QCOMPARE(supplier->kod(), QString());
        QCOMPARE(supplier->unvan(), QString());
        test::key(focused(), Qt::Key_F2);
        QVERIFY(!form.isVisible());
        // The fuel is still paid, to no one in particular.
        QCOMPARE(c.count("TBLHesap", "Tipi='Cari Alacak' AND CariKod IS NULL AND Alacak=:a",
                     { { "a", qlonglong(3000000) } }),
            1);
        const GunlukFis k = GunlukFisService(c.db()).oku(f.id);
        QCOMPARE(k.yakitCariKod, QString());
        QCOMPARE(k.yakitUnvan, QString());
    }

    void cardButtonsOpenUsableCardWindowsBesideTheModalVoucher()
    {
        TestCompany c(true);
        GunlukFisPenceresi form;
        form.yeniFis();
        form.show();
        // Before the accounts windows are registered there is no customer card window to open, so
        // the button is disabled.
        QVERIFY(!child<QToolButton>(&form, "SpeedButton1")->isEnabled()); // no customer card window yet
        form.hide();
        registerAccountsWindows();
        // Opened from the list, the voucher is application-modal.
        QVERIFY(showActive(&form));
        QCOMPARE(QApplication::activeModalWidget(), &form);

        // F4 in a customer field opens the customer cards; they take clicks
        // although the voucher is modal.
        child<QWidget>(&form, "cxDBLookupComboBox2")->setFocus();
        test::key(focused(), Qt::Key_F4);
        auto* cards = WindowRegistry::instance().window<CariKartPenceresi>("CariKart");
        QVERIFY(cards->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(cards));
        auto* add = child<QToolButton>(cards, "RzToolButton1");
        // The click goes through the card window's own handle at the button's centre, checking
        // that real input reaches it while the voucher is modal.
        QTest::mouseClick(cards->windowHandle(), Qt::LeftButton, {}, add->mapTo(cards, add->rect().center()));
        // The grid turning disabled shows the click reached "Yeni Ekle" and put the card into
        // entry.
        QVERIFY(!child<DataGrid>(cards, "cxGrid1")->isEnabled()); // "Yeni Ekle" took the click
        typeInto(cards, "cxDBTextEdit1", "77");
        typeInto(cards, "cxDBTextEdit2", "Yeni Müşteri");
        click(cards, "RzToolButton3");
        cards->close();

        // Back in the voucher, the new card is there to pick.
        auto* leg = child<CariSecici>(&form, "cxDBLookupComboBox1");
        leg->setFocus();
        test::type(leg, "Yeni Müş");
        // The card saved a moment ago resolves from part of its title to code 77.
        QVERIFY(leg->cozumle());
        QCOMPARE(leg->kod(), QString("77"));

        // F4 on the plate opens the vehicle cards.
        child<QToolButton>(&form, "SpeedButton2")->click();
        QVERIFY(WindowRegistry::instance().window("AracKart1")->isVisible());
        form.reject();
        // Rejecting the voucher also hides the vehicle card window it opened.
        QVERIFY(!WindowRegistry::instance().window("AracKart1")->isVisible());
    }

    void listColoursOpensAndDeletes()
    {
        TestCompany c(true);
        fillCompany(c);
        GunlukFisService s(c.db());
        GunlukFis a = s.yeni();
        a.tarih = QDate(2026, 12, 1);
        a.plaka = "06 XYZ 06";
        a.onay = true;
        a.bacaklar[0].cariKod = "C1";
        a.bacaklar[0].cariUnv = "ARAS LOJİSTİK";
        a.bacaklar[0].miktar = 2;
        a.bacaklar[0].fiyat = 59;
        s.kaydet(a);
        GunlukFis b = a;
        // Clearing the Id makes the copy a new voucher, giving the list a second row.
        b.id = 0;
        b.tarih = QDate(2026, 12, 2);
        b.plaka = "34 ABC 123";
        b.onay = false;
        s.kaydet(b);

        auto* list = WindowRegistry::instance().window<GunlukFisListesi>("GuFisler1");
        QVERIFY(list);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QCOMPARE(list->windowTitle(), QString("Günlük Fişler"));
        DataGrid* grid = list->grid();
        QAbstractItemModel* m = grid->view()->model();
        QStringList captions;
        for (int col = 0; col < m->columnCount(); ++col)
            captions << m->headerData(col, Qt::Horizontal).toString();
        QCOMPARE(captions,
            (QStringList { "No", "Tarih", "Plaka", "Toplam", "Kalan", "Ara Toplam", "Kdv Toplam", "Genel Toplam",
                "P.Birimi", "Onay" }));
        QCOMPARE(m->rowCount(), 2);
        // The No column pads the Id with zeros to six digits, so Id 1 shows "000001".
        QCOMPARE(m->index(0, 0).data().toString(), QString("%1").arg(a.id, 6, 10, QChar('0')));
        QCOMPARE(m->index(0, 7).data().toString(), QString("141,60")); // 118 at the new voucher's 20 %
        // Collects the background of every cell in a row. A single-element set means the whole row
        // has one colour.
        auto colours = [&](int row) {
            QSet<QRgb> set;
            for (int col = 0; col < m->columnCount(); ++col)
                set << m->index(row, col).data(Qt::BackgroundRole).value<QColor>().rgb();
            return set;
        };
        // The approved voucher's row is orange and the unapproved one's is white. The position
        // label reads current/total.
        QCOMPARE(colours(0), QSet<QRgb> { QColor(255, 128, 0).rgb() });
        QCOMPARE(colours(1), QSet<QRgb> { QColor(Qt::white).rgb() });
        QCOMPARE(child<QLabel>(list, "lblKonum")->text(), QString("[1/2]"));

        // A double click opens the voucher; F10 closes it unchanged.
        const QPoint cell = grid->view()->visualRect(m->index(1, 2)).center();
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, cell);
        auto* opened = WindowRegistry::instance().window<GunlukFisPenceresi>("GunlukForm1");
        QVERIFY(opened->isVisible());
        QCOMPARE(opened->fis().id, b.id);
        opened->reject();
        QVERIFY(!opened->isVisible());
        grid->setCurrentRow(0);

        // Incremental search on the plate.
        grid->view()->setFocus();
        // Typing "34" moves to the row whose plate starts with it, which is b's row.
        test::type(grid->view(), "34");
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(child<QLabel>(list, "lblKonum")->text(), QString("[2/2]"));

        // Open the approved voucher, clear its approval, save: the row turns white.
        grid->setCurrentRow(0);
        child<QToolButton>(list, "RzToolButton2")->click();
        auto* form = WindowRegistry::instance().window<GunlukFisPenceresi>("GunlukForm1");
        QVERIFY(form->isVisible());
        QCOMPARE(form->fis().id, a.id);
        QCOMPARE(child<QLineEdit>(form, "cxDBCurrencyEdit19")->text(), QString("141,60"));
        child<QCheckBox>(form, "cxDBCheckBox1")->setChecked(false);
        // Saving without approval removes a's ledger rows. The list keeps a as the current row and
        // repaints it white.
        QVERIFY(form->kaydet());
        QCOMPARE(c.count("TBLHesap"), 0);
        QCOMPARE(grid->currentValue("Id").toLongLong(), a.id);
        QCOMPARE(colours(0), QSet<QRgb> { QColor(Qt::white).rgb() });

        // "Yeni Fiş" and "Vazgeç" answered Yes leave no row.
        child<QToolButton>(list, "RzToolButton1")->click();
        QVERIFY(form->isVisible());
        // "Yeni Fiş" reuses the same window with an empty voucher (Id 0). Answering Yes to
        // "Vazgeç" closes it without adding a row.
        QCOMPARE(form->fis().id, qint64(0));
        Messages::script({ true });
        form->vazgec();
        QVERIFY(!form->isVisible());
        QCOMPARE(c.count("TBLGunluk"), 2);

        // "Sil": No keeps, Yes removes the voucher with its rows.
        b = s.oku(b.id);
        b.onay = true;
        s.kaydet(b);
        grid->setCurrentRow(1);
        Messages::script({ false });
        child<QToolButton>(list, "RzToolButton4")->click();
        QCOMPARE(c.count("TBLGunluk"), 2);
        Messages::script({ true });
        Messages::clearShown();
        child<QToolButton>(list, "RzToolButton4")->click();
        // Yes shows the question and then the confirmation. Afterwards one voucher and no ledger
        // rows remain, because a was unapproved and b's rows went with it.
        QCOMPARE(Messages::shownTexts(), (QStringList { "Silmek İstediğinize Emin misiniz?", "Kayıt Silindi" }));
        QCOMPARE(Messages::shown()[0].caption, QString("Dikkat"));
        QCOMPARE(c.count("TBLGunluk"), 1);
        QCOMPARE(c.count("TBLHesap"), 0);
        QCOMPARE(child<QLabel>(list, "lblKonum")->text(), QString("[1/1]"));
        // The print is wired to the voucher template.
        QVERIFY(child<QToolButton>(list, "RzToolButton5")->isEnabled());
    }
};

// Windows are shown, so a full QApplication is created.
QTEST_MAIN(TestGunlukForm)
#include "tst_gunlukform.moc"
