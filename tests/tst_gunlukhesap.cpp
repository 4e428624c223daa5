// The voucher arithmetic, as one table of vouchers and the figures they must
// give.
#include "db/AppError.h"
#include "support/MoneyText.h"
#include "trips/GunlukHesap.h"

#include <QTest>

using namespace savu;

namespace {

std::optional<double> opt(const QVariant& v)
{
    return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

// Reads an expected figure from the table's text through Money::parse. A cell it cannot read stops
// the whole run with qFatal instead of failing one row, so a typo in the table cannot quietly
// compare against some default amount.
Money m(const QString& text)
{
    const auto v = Money::parse(text);
    if (!v)
        qFatal("bad amount in table: %s", qPrintable(text));
    return *v;
}

} // namespace

class TestGunlukHesap : public QObject {
    Q_OBJECT
private slots:
    // Each row sets up one kind of leg, fills that many legs, and adds fuel and allowance costs.
    // It then gives the expected figures. `satir` is the provisional amount, written with up to
    // four decimals. `tutar`, `kdv` and `gosterilen` are leg 1's amounts in kuruş.
    void hesapla_data()
    {
        // One kind of leg, written into the first `legs` legs; costs; then the
        // expected leg figures (of leg 1), totals, and the provisional amount
        // written while the unit price is typed. `hata` non-empty: refused.
        QTest::addColumn<QVariant>("miktar");
        QTest::addColumn<QVariant>("fiyat");
        QTest::addColumn<QVariant>("oran");
        QTest::addColumn<bool>("dahil");
        QTest::addColumn<int>("legs");
        QTest::addColumn<QString>("yakit");
        QTest::addColumn<QString>("harcirah");
        QTest::addColumn<double>("gosterilen");
        QTest::addColumn<QString>("tutar");
        QTest::addColumn<QString>("kdv");
        QTest::addColumn<QString>("ara");
        QTest::addColumn<QString>("kdvToplam");
        QTest::addColumn<QString>("gen");
        QTest::addColumn<QString>("toplam");
        QTest::addColumn<QString>("kalan");
        QTest::addColumn<QString>("satir");
        QTest::addColumn<QString>("hata");
        // A default QVariant, which opt and the rate conversion turn into nullopt.
        const QVariant none;
        // clang-format off
        QTest::newRow("2 x 59 at 18 on top") << QVariant(2.0) << QVariant(59.0) << QVariant(18) << false << 1 << "0" << "0"
            << 118.0 << "118" << "21,24" << "118" << "21,24" << "139,24" << "0" << "139,24" << "118" << "";
        // Included VAT splits the typed 100 into 84,75 net and 15,25 VAT. The two add back to
        // exactly 100, so the grand total stays what was typed.
        QTest::newRow("100 at 18 included") << QVariant(1.0) << QVariant(100.0) << QVariant(18) << true << 1 << "0" << "0"
            << 84.75 << "84,75" << "15,25" << "84,75" << "15,25" << "100" << "0" << "100" << "100" << "";
        // Fuel 30 plus allowance 20 comes off the grand total: kalan is 100 - 50 = 50. toplam
        // stays 100.
        QTest::newRow("included with fuel and allowance") << QVariant(1.0) << QVariant(100.0) << QVariant(18) << true << 1
            << "30" << "20" << 84.75 << "84,75" << "15,25" << "84,75" << "15,25" << "100" << "50" << "50" << "100" << "";
        // Ten legs with every box empty give zero everywhere, with no refusal.
        QTest::newRow("empty voucher") << none << none << none << false << 10 << "0" << "0"
            << 0.0 << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "";
        // A leg missing either its quantity or its price counts as zero, not as an error.
        QTest::newRow("quantity without price") << QVariant(5.0) << none << QVariant(18) << false << 1 << "0" << "0"
            << 0.0 << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "";
        QTest::newRow("price without quantity") << none << QVariant(40.0) << QVariant(18) << true << 1 << "0" << "0"
            << 0.0 << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "";
        // An empty rate acts as zero VAT, whether VAT is on top or included.
        QTest::newRow("empty rate on top") << QVariant(3.0) << QVariant(10.0) << none << false << 1 << "0" << "0"
            << 30.0 << "30" << "0" << "30" << "0" << "30" << "0" << "30" << "30" << "";
        QTest::newRow("empty rate included") << QVariant(3.0) << QVariant(0.1) << none << true << 1 << "0" << "0"
            << 0.3 << "0,3" << "0" << "0,3" << "0" << "0,3" << "0" << "0,3" << "0,3" << "";
        // The provisional amount keeps four decimals (12,3457). The leg amount rounds to two
        // (12,35).
        QTest::newRow("price beyond four decimals") << QVariant(1.0) << QVariant(12.345678) << QVariant(0) << false << 1
            << "0" << "0" << 12.35 << "12,35" << "0" << "12,35" << "0" << "12,35" << "0" << "12,35" << "12,3457" << "";
        QTest::newRow("half a kuruş rounds away from zero") << QVariant(1.0) << QVariant(0.125) << QVariant(0) << false << 1
            << "0" << "0" << 0.13 << "0,13" << "0" << "0,13" << "0" << "0,13" << "0" << "0,13" << "0,125" << "";
        // The provisional 0,005 would round to 0,01. Yet tutar is 0, so the kuruş rounding works
        // from the quantity times price (0,0049999) and not from the four-decimal figure.
        QTest::newRow("below half a kuruş rounds down") << QVariant(1.0) << QVariant(0.0049999) << QVariant(0) << false << 1
            << "0" << "0" << 0.0 << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "0,005" << "";
        // 1,9 × 0,0003 = 0,00057, written as 0,0005: the provisional amount cuts off the fifth
        // decimal rather than rounding it to 0,0006.
        QTest::newRow("provisional amount truncates") << QVariant(1.9) << QVariant(0.0003) << QVariant(0) << false << 1
            << "0" << "0" << 0.0 << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "0,0005" << "";
        // Each leg's VAT is 0,018, rounded to 0,02, so ten legs give 0,2. Taking 18% of the 1,00
        // subtotal would give 0,18 instead.
        QTest::newRow("ten legs: each VAT in kuruş") << QVariant(1.0) << QVariant(0.1) << QVariant(18) << false << 10 << "0" << "0"
            << 0.1 << "0,1" << "0,02" << "1" << "0,2" << "1,2" << "0" << "1,2" << "0,1" << "";
        QTest::newRow("13.333,33 at 20 on top") << QVariant(1.0) << QVariant(13333.33) << QVariant(20) << false << 1 << "0" << "0"
            << 13333.33 << "13.333,33" << "2.666,67" << "13.333,33" << "2.666,67" << "16.000" << "0" << "16.000" << "13.333,33" << "";
        // The included case must land on the same split as the on-top case above: 16.000 becomes
        // 13.333,33 net and 2.666,67 VAT.
        QTest::newRow("16.000 at 20 included") << QVariant(1.0) << QVariant(16000.0) << QVariant(20) << true << 1 << "0" << "0"
            << 13333.33 << "13.333,33" << "2.666,67" << "13.333,33" << "2.666,67" << "16.000" << "0" << "16.000" << "16.000" << "";
        // 2,5 × 3,333 = 8,3325 gives 8,33 in kuruş, with 1,5 VAT at 18%.
        QTest::newRow("quantity with decimals") << QVariant(2.5) << QVariant(3.333) << QVariant(18) << false << 1 << "0" << "0"
            << 8.33 << "8,33" << "1,5" << "8,33" << "1,5" << "9,83" << "0" << "9,83" << "8,3325" << "";
        // The costs alone make kalan negative (0 - 1.350,5); a negative remainder is not refused.
        QTest::newRow("costs without legs") << none << none << QVariant(18) << false << 0 << "1.250,50" << "100" << 0.0
            << "0" << "0" << "0" << "0" << "0" << "1.350,5" << "-1.350,5" << "0" << "";
        // A 100% rate included halves the amount: 2 × 50 = 100 splits into 50 net and 50 VAT.
        QTest::newRow("full rate included") << QVariant(2.0) << QVariant(50.0) << QVariant(100) << true << 1 << "0" << "0"
            << 50.0 << "50" << "50" << "50" << "50" << "100" << "0" << "100" << "100" << "";
        // An out-of-range rate is refused with a message naming the leg number and the rate as
        // typed. satir is still 100, since satirTutari takes no rate.
        QTest::newRow("rate -100 included refused") << QVariant(1.0) << QVariant(100.0) << QVariant(-100) << true << 1
            << "0" << "0" << 0.0 << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "100"
            << "1. satırın Kdv oranı 0 ile 100 arasında olmalıdır (girilen: -100).";
        QTest::newRow("rate above 100 refused") << QVariant(1.0) << QVariant(100.0) << QVariant(101) << false << 1
            << "0" << "0" << 0.0 << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "100"
            << "1. satırın Kdv oranı 0 ile 100 arasında olmalıdır (girilen: 101).";
        QTest::newRow("negative rate on top refused") << QVariant(1.0) << QVariant(100.0) << QVariant(-1) << false << 1
            << "0" << "0" << 0.0 << "0" << "0" << "0" << "0" << "0" << "0" << "0" << "100"
            << "1. satırın Kdv oranı 0 ile 100 arasında olmalıdır (girilen: -1).";
        // clang-format on
    }

    // Fills the first `legs` legs identically and sets the costs. It checks the provisional amount
    // on its own, then either expects the refusal or checks leg 1 and the totals. It finally
    // confirms that fiseYaz writes the same figures back into the voucher.
    void hesapla()
    {
        QFETCH(QVariant, miktar);
        QFETCH(QVariant, fiyat);
        QFETCH(QVariant, oran);
        QFETCH(bool, dahil);
        QFETCH(int, legs);
        QFETCH(QString, yakit);
        QFETCH(QString, harcirah);
        QFETCH(QString, hata);

        // Rows index up to bacaklar[9] directly, so a voucher made by yeni must hold at least ten
        // legs.
        GunlukFis fis = GunlukFis::yeni(QDate(2026, 12, 12));
        for (int n = 0; n < legs; ++n) {
            GunlukFis::Bacak& b = fis.bacaklar[n];
            b.miktar = opt(miktar);
            b.fiyat = opt(fiyat);
            // The rate is an optional int rather than a double, so it is converted here instead of
            // through opt.
            b.kdvOran = oran.isValid() ? std::optional<int>(oran.toInt()) : std::nullopt;
            b.kdvDahil = dahil;
        }
        fis.yakit = m(yakit);
        fis.harcirah = m(harcirah);

        QFETCH(QString, satir);
        // Checked before hesapla, so refused rows still test the provisional amount.
        QCOMPARE(GunlukHesap::satirTutari(opt(miktar), opt(fiyat)), m(satir));
        if (!hata.isEmpty()) {
            // The refusal must be an AppError carrying exactly the row's message; a normal return
            // fails the row.
            try {
                GunlukHesap::hesapla(fis);
                QFAIL("the rate was accepted");
            } catch (const AppError& e) {
                QCOMPARE(e.message(), hata);
            }
            return;
        }
        const GunlukHesap h = GunlukHesap::hesapla(fis);
        QFETCH(double, gosterilen);
        // bacak takes a one-based leg number: bacak(1) is bacaklar[0], as the comparison after
        // fiseYaz relies on.
        QCOMPARE(h.bacak(1).gosterilenTutar, gosterilen);
        QFETCH(QString, tutar);
        QFETCH(QString, kdv);
        QFETCH(QString, ara);
        QFETCH(QString, kdvToplam);
        QFETCH(QString, gen);
        QFETCH(QString, toplam);
        QFETCH(QString, kalan);
        QCOMPARE(h.bacak(1).tutar, m(tutar));
        QCOMPARE(h.bacak(1).kdvTutar, m(kdv));
        QCOMPARE(h.araToplam(), m(ara));
        QCOMPARE(h.kdvToplam(), m(kdvToplam));
        QCOMPARE(h.genToplam(), m(gen));
        QCOMPARE(h.toplam(), m(toplam));
        QCOMPARE(h.kalan(), m(kalan));

        // What a save stores is what the window showed.
        h.fiseYaz(fis);
        QCOMPARE(fis.bacaklar[0].tutar, h.bacak(1).tutar);
        QCOMPARE(fis.kalan, h.kalan());
    }
};

// No QApplication is created; the arithmetic needs none.
QTEST_APPLESS_MAIN(TestGunlukHesap)
#include "tst_gunlukhesap.moc"
