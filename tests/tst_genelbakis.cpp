// The overview, the customer statement and the obligations list without
// windows: each vehicle's figures against the monthly report's, the ledger
// rows a figure opens summing to it, ageing with a partial collection, the
// obligations window of 60 days, the statement batch, and savu-cli's
// "statement" and "obligations".
#include "db/LedgerService.h"
#include "reports/AylikRapor.h"
#include "reports/CariEkstre.h"
#include "reports/GenelBakis.h"
#include "reports/ReportExport.h"
#include "reports/ReportDocument.h"
#include "reports/Report.h"
#include "reports/Yukumlulukler.h"
#include "support/MoneyText.h"
#include "support/ReportFixture.h"
#include "support/TestCompany.h"
#include "trips/GunlukFisService.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace savu;
using savu::test::TestCompany;

using savu::test::tl;
namespace {

// The two plates with vehicle cards; in the overview 06 XY 99 comes before 34 ABC 123.
const QString Plaka = QStringLiteral("34 ABC 123");
const QString Plaka2 = QStringLiteral("06 XY 99");

// Every leg built here carries the same route and a 20% rate, so its gross is miktar times fiyat
// plus 20%, e.g. 2 × 500 = 1000 net, 1200 gross.
GunlukFis::Bacak bacak(const QString& kod, const QString& unv, double miktar, double fiyat)
{
    GunlukFis::Bacak b;
    b.cariKod = kod;
    b.cariUnv = unv;
    b.basla = QStringLiteral("Gebze");
    b.hedef = QStringLiteral("Ankara");
    b.miktar = miktar;
    b.fiyat = fiyat;
    b.kdvOran = 20;
    return b;
}

// Each amount is parsed from its text with tl, and a side given as nullptr is left out of the row,
// so a row has only its debit or only its credit; CariKod is added only when a code is given, and
// the row is written through LedgerService.
qint64 post(Database& db, const QVariant& tarih, const QString& tipi, const QString& islemTuru, const char* borc,
    const char* alacak, const QString& plaka = {}, const QString& kod = {})
{
    QVariantMap r { { "Tarih", tarih }, { "Tipi", tipi }, { "IslemTuru", islemTuru }, { "Plaka", plaka } };
    if (borc)
        r.insert("Borc", QVariant::fromValue(tl(borc)));
    if (alacak)
        r.insert("Alacak", QVariant::fromValue(tl(alacak)));
    if (!kod.isEmpty())
        r.insert("CariKod", kod);
    return LedgerService(db).post(r);
}

// Two trucks in March 2025: approved vouchers, an unapproved one, a vehicle
// expense, a customer debit carrying a plate that has no card, rows before
// and after the month, one stamped with a time on the last day.
void fillMonth(Database& db)
{
    // C1 and C2 have customer cards; the plate 35 KRT 01 used at 22 March has no vehicle card.
    db.insert("TBLCari", { { "CariKod", "C1" }, { "CariUnv", "ARSLAN NAKLİYAT" } });
    db.insert("TBLCari", { { "CariKod", "C2" }, { "CariUnv", "KOÇ OTOMOTİV" } });
    db.insert("TBLArac", { { "ArcPlaka", Plaka } });
    db.insert("TBLArac", { { "ArcPlaka", Plaka2 } });
    GunlukFisService fisler(db);
    GunlukFis f = GunlukFis::yeni(QDate(2025, 3, 10), 20);
    f.plaka = Plaka;
    f.onay = true;
    f.bacaklar[0] = bacak("C1", "ARSLAN NAKLİYAT", 2, 500);
    f.bacaklar[1] = bacak("C2", "KOÇ OTOMOTİV", 1, 600);
    f.yakit = tl("400");
    f.harcirah = tl("100");
    f.komisyon = tl("50");
    fisler.kaydet(f);
    // The unapproved voucher's 9999 must show in none of C1's March figures: C1's March debit is
    // only the 1200 of the approved voucher.
    GunlukFis onaysiz = GunlukFis::yeni(QDate(2025, 3, 12), 20);
    onaysiz.plaka = Plaka;
    onaysiz.bacaklar[0] = bacak("C1", "ARSLAN NAKLİYAT", 1, 9999);
    fisler.kaydet(onaysiz);
    GunlukFis baska = GunlukFis::yeni(QDate(2025, 3, 11), 20);
    baska.plaka = Plaka2;
    baska.onay = true;
    baska.bacaklar[0] = bacak("C2", "KOÇ OTOMOTİV", 1, 700);
    baska.yakit = tl("300");
    fisler.kaydet(baska);
    post(db, QDate(2025, 3, 20), "Muh. Tediye", "LASTİK", nullptr, "1200", Plaka);
    // This row's date carries 17:45 on 31 March, and marchInFigures expects it inside a period
    // ending on 31 March (300 fuel + 10 tyre = 310).
    post(db, QDateTime(QDate(2025, 3, 31), QTime(17, 45)), "Muh. Tediye", "LASTİK", nullptr, "10", Plaka2);
    // A customer debit that carries a plate: it makes 35 KRT 01 a third vehicle in the overview
    // whenever 22 March is in the period.
    post(db, QDate(2025, 3, 22), "Cari Borç", "NAKLİYE", "250", nullptr, "35 KRT 01", "C2");
    post(db, QDate(2025, 3, 25), "Cari Alacak", "TAHSİLAT", nullptr, "900", {}, "C1");
    // Before March: it takes no part in March's billing but stays in C1's balance (5000 + 1200 −
    // 900 = 5300) and is C1's oldest open debit.
    post(db, QDate(2025, 2, 28), "Cari Borç", "Günlük İşlem C/H", "5000", nullptr, Plaka, "C1");
    // After March: counted only by periods that reach into April.
    post(db, QDate(2025, 4, 1), "Muh. Tediye", "LASTİK", nullptr, "800", Plaka);
}

// kosul fills p with the values its condition binds; with an empty condition the sum runs over the
// whole of TBLHesap with no WHERE.
Money satirToplami(Database& db, const HesapSuzgeci& f, const char* kolon)
{
    QVariantMap p;
    const QString kosul = f.kosul(p);
    return Money::fromVariant(
        db.scalar(QStringLiteral("SELECT SUM(%1) FROM TBLHesap%2")
                      .arg(QLatin1String(kolon), kosul.isEmpty() ? QString() : QStringLiteral(" WHERE ") + kosul),
            p));
}

// Finds a customer by code with a linear scan and returns nullptr when it is absent; the pointer
// points into s, so it is valid only while s lives.
const CariOzeti* cari(const GenelBakisSonucu& s, const QString& kod)
{
    for (const CariOzeti& c : s.cariler)
        if (c.kod == kod)
            return &c;
    return nullptr;
}

// One customer with four debits of known ages at 30 June 2025 and one
// partial collection: the collection pays the February debit and 200 of the
// April one.
void fillAging(Database& db)
{
    // Debits before the collection total 1000 + 500 + 300 + 200 = 2000; the 1200 pays the February
    // 1000 and 200 of the April 500, leaving 300 + 300 + 200 = 800.
    db.insert("TBLCari", { { "CariKod", "Y1" }, { "CariUnv", "YAŞAR LOJİSTİK" } });
    post(db, QDate(2025, 2, 1), "Cari Borç", "NAKLİYE", "1000", nullptr, {}, "Y1");
    post(db, QDate(2025, 4, 15), "Cari Borç", "NAKLİYE", "500", nullptr, {}, "Y1");
    post(db, QDate(2025, 5, 20), "Cari Borç", "NAKLİYE", "300", nullptr, {}, "Y1");
    post(db, QDate(2025, 6, 20), "Cari Borç", "NAKLİYE", "200", nullptr, {}, "Y1");
    post(db, QDate(2025, 6, 25), "Cari Alacak", "TAHSİLAT", nullptr, "1200", {}, "Y1");
    // After the day the statement is made for: not part of it.
    post(db, QDate(2025, 7, 2), "Cari Borç", "NAKLİYE", "999", nullptr, {}, "Y1");
}

// Empty when SAVU_CLI is not set, in which case the CLI test skips.
QString cli()
{
    return qEnvironmentVariable("SAVU_CLI");
}

} // namespace

class TestGenelBakis : public QObject {
    Q_OBJECT

private slots:
    // Rows: the whole of March, no first day (no lower bound), a period within March, and one
    // reaching from February into April.
    void vehicleFiguresAreTheMonthlyReports_data()
    {
        QTest::addColumn<QDate>("bas");
        QTest::addColumn<QDate>("bit");
        QTest::newRow("mart") << QDate(2025, 3, 1) << QDate(2025, 3, 31);
        QTest::newRow("ilk gün yok") << QDate() << QDate(2025, 3, 31);
        QTest::newRow("ayın ortası") << QDate(2025, 3, 11) << QDate(2025, 3, 20);
        QTest::newRow("nisan dahil") << QDate(2025, 2, 1) << QDate(2025, 4, 30);
    }

    // For every vehicle the overview lists, its figures must equal the monthly report for the same
    // plate and period, and each filter a figure opens must sum back to that figure.
    void vehicleFiguresAreTheMonthlyReports()
    {
        QFETCH(QDate, bas);
        QFETCH(QDate, bit);
        TestCompany c;
        fillMonth(c.db());
        const GenelBakisSonucu s = GenelBakis::hesapla(c.db(), bas, bit);
        QStringList plakalar;
        for (const AracOzeti& a : s.araclar) {
            plakalar << a.plaka();
            const AylikRaporSonucu aylik = AylikRapor::hesapla(c.db(), a.plaka(), bas, bit);
            QCOMPARE(a.gelir(), aylik.gelirler);
            QCOMPARE(a.kdv(), aylik.kdvTutar);
            QCOMPARE(a.netGelir(), aylik.gelirler - aylik.kdvTutar);
            QCOMPARE(a.gider(), aylik.giderToplami());
            QCOMPARE(a.kar(), aylik.kalan());
            QCOMPARE(a.rapor.giderler.size(), aylik.giderler.size());
            for (int i = 0; i < aylik.giderler.size(); ++i) {
                QCOMPARE(a.rapor.giderler[i].islemTuru, aylik.giderler[i].islemTuru);
                QCOMPARE(a.rapor.giderler[i].giderler, aylik.giderler[i].giderler);
                // The expense line's rows sum to it.
                const HesapSuzgeci f = GenelBakis::giderSatirlari(a.plaka(), aylik.giderler[i].islemTuru, bas, bit);
                // An expense line with no value is compared as zero.
                QCOMPARE(satirToplami(c.db(), f, "Alacak"), aylik.giderler[i].giderler.value_or(Money()));
            }
            // The rows the figures open are the rows summed.
            QCOMPARE(satirToplami(
                         c.db(), GenelBakis::aracSatirlari(a.plaka(), bas, bit, GenelBakis::AracKalemi::Gelir), "Borc"),
                a.gelir());
            QCOMPARE(satirToplami(c.db(), GenelBakis::aracSatirlari(a.plaka(), bas, bit, GenelBakis::AracKalemi::Gelir),
                         "KdvTutar"),
                a.kdv());
            QCOMPARE(satirToplami(c.db(), GenelBakis::aracSatirlari(a.plaka(), bas, bit, GenelBakis::AracKalemi::Gider),
                         "Alacak"),
                a.gider());
        }
        // Both cards, and the plate only a row carries when that row is in
        // the period.
        QVERIFY(plakalar.contains(Plaka));
        QVERIFY(plakalar.contains(Plaka2));
        // 35 KRT 01 appears only when its 22 March row is inside the period, with an invalid first
        // day counting as no lower bound.
        QCOMPARE(
            plakalar.contains("35 KRT 01"), (!bas.isValid() || bas <= QDate(2025, 3, 22)) && bit >= QDate(2025, 3, 22));
    }

    void marchInFigures()
    {
        TestCompany c;
        fillMonth(c.db());
        const GenelBakisSonucu s = GenelBakis::hesapla(c.db(), QDate(2025, 3, 1), QDate(2025, 3, 31));
        // Three vehicles: the two cards and the plate carried by the 22 March debit.
        QCOMPARE(s.araclar.size(), 3);
        const AracOzeti& a = s.araclar.at(1); // 34 ABC 123, after 06 XY 99
        QCOMPARE(a.plaka(), Plaka);
        // Net is 2 × 500 + 1 × 600 = 1600; 20% of it is 320, giving 1920 with VAT; the unapproved
        // voucher is not in it.
        QCOMPARE(a.gelir(), tl("1920")); // 1.000 + 600 net, 20% VAT
        QCOMPARE(a.kdv(), tl("320"));
        QCOMPARE(a.netGelir(), tl("1600"));
        QCOMPARE(a.gider(), tl("1750")); // fuel 400, allowance 100, commission 50, tyre 1.200
        // Net income below the costs is a loss, whatever the VAT on top of it.
        QCOMPARE(a.kar(), tl("-150"));
        QCOMPARE(s.araclar.at(0).gider(), tl("310")); // the tyre at 17:45 on the last day counts

        // Customers: billed and collected in March, balance at its end, the
        // February debit still open.
        const CariOzeti* c1 = cari(s, "C1");
        QVERIFY(c1);
        QCOMPARE(c1->unvan, QString("ARSLAN NAKLİYAT"));
        QCOMPARE(c1->borc, tl("1200"));
        QCOMPARE(c1->alacak, tl("900"));
        QCOMPARE(c1->bakiye, tl("5300"));
        QCOMPARE(c1->enEskiAcikBorc, QDate(2025, 2, 28));
        // From 28 February to 31 March 2025 is 31 days.
        QCOMPARE(c1->yas, 31);
        const CariOzeti* c2 = cari(s, "C2");
        QVERIFY(c2);
        // 600 and 700 net with 20% are 720 and 840, plus the 250 debit.
        QCOMPARE(c2->borc, tl("720") + tl("840") + tl("250"));
        QCOMPARE(c2->enEskiAcikBorc, QDate(2025, 3, 10));
        // The rows behind a customer's figures.
        const QDate bas(2025, 3, 1), bit(2025, 3, 31);
        QCOMPARE(satirToplami(c.db(), GenelBakis::cariSatirlari(*c1, bas, bit, GenelBakis::CariKalemi::Borc), "Borc"),
            c1->borc);
        QCOMPARE(
            satirToplami(c.db(), GenelBakis::cariSatirlari(*c1, bas, bit, GenelBakis::CariKalemi::Alacak), "Alacak"),
            c1->alacak);
        const HesapSuzgeci b = GenelBakis::cariSatirlari(*c1, bas, bit, GenelBakis::CariKalemi::Bakiye);
        // The balance filter reaches before the period's first day, so its debits minus credits
        // include the February 5000 and equal 5300.
        QCOMPARE(satirToplami(c.db(), b, "Borc") - satirToplami(c.db(), b, "Alacak"), c1->bakiye);
    }

    // A missing last day, or a last day before the first, is refused with AppError.
    void periodIsChecked()
    {
        TestCompany c;
        QVERIFY_THROWS_EXCEPTION(AppError, GenelBakis::hesapla(c.db(), QDate(2025, 3, 1), QDate()));
        QVERIFY_THROWS_EXCEPTION(AppError, GenelBakis::hesapla(c.db(), QDate(2025, 4, 1), QDate(2025, 3, 1)));
    }

    // A statement longer than a page's worth of rows is read as it prints:
    // the print's data holds no rows, the files have every one with its
    // running balance.
    void aLongStatementIsReadAsItPrints()
    {
        TestCompany c;
        Database& db = c.db();
        db.insert("TBLCari", { { "CariKod", "U1" }, { "CariUnv", "UZUN NAKLİYAT" } });
        post(db, QDate(2025, 1, 2), "Cari Borç", "DEVİR", "1000", nullptr, {}, "U1");
        // 150 rows more than directRows, so the statement cannot be printed from its rows
        // directly.
        const int rows = ReportDocument::directRows() + 150;
        {
            // The loop's inserts are committed together by one commit.
            Transaction tx(db);
            for (int i = 0; i < rows; ++i)
                post(db, QDate(2025, 2, 1).addDays(i / 5), i % 3 ? "Cari Borç" : "Cari Alacak", "NAKLİYE",
                    i % 3 ? "10" : nullptr, i % 3 ? nullptr : "7", {}, "U1");
            tx.commit();
        }
        // The 2 January debit lies before the first day, so it becomes the 1000 brought forward
        // and is not one of the rows.
        const CariEkstreSonucu s = CariEkstre::hesapla(db, "U1", QDate(2025, 2, 1), QDate(2025, 12, 31));
        QCOMPARE(s.satirSayisi, qint64(rows));
        QCOMPARE(s.devir, tl("1000"));
        const ReportDataset ds = CariEkstre::veriler(s);
        QVERIFY(ds.isStreamed());
        QCOMPARE(ds.rowCount(), rows);
        QCOMPARE(ds.totals({ "Borc", "Alacak" }).value("Borc").value<Money>(), s.borcToplam);

        CariEkstre::sablonuHazirla(db);
        const Report r = Report::make(db, CariEkstre::RaporAdi, ds);
        const QString csv = c.folder() + "/uzun.csv";
        const QString pdf = c.folder() + "/uzun.pdf";
        r.writeCsv(csv);
        r.writePdf(pdf);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
        // The captions, every row, then the statement's own fields.
        QCOMPARE(lines.size(), rows + 1 + ds.headerFields().size());
        // The last row is dated (rows − 1) / 5 days after 1 February and ends with the final
        // balance written without the thousands dots.
        QVERIFY2(lines[rows].startsWith(QDate(2025, 2, 1).addDays((rows - 1) / 5).toString("dd.MM.yyyy;")) && lines[rows].endsWith(";" + s.bakiye().toString().remove('.')),
            qPrintable(lines[rows]));
        const QStringList pages = test::pdfPages(pdf);
        // The PDF must run past two pages and still show the final balance.
        QVERIFY(pages.size() > 2);
        QVERIFY2(pages.join('\f').contains(s.bakiye().toString()), qPrintable(pages.last()));
    }

    void agingSettlesOldestFirst()
    {
        TestCompany c;
        fillAging(c.db());
        const CariEkstreSonucu s = CariEkstre::hesapla(c.db(), "Y1", QDate(2025, 5, 1), QDate(2025, 6, 30));
        QCOMPARE(s.cariUnv, QString("YAŞAR LOJİSTİK"));
        // Debits before 1 May: 1000 + 500 = 1500 brought forward; the collection has not happened
        // yet then.
        QCOMPARE(s.devir, tl("1500"));
        QList<Money> bakiyeler;
        s.herSatir([&](const EkstreSatiri& r) { bakiyeler << r.bakiye; });
        QCOMPARE(s.satirSayisi, qint64(3));
        // Running balances: 1500 + 300 = 1800, + 200 = 2000, − 1200 = 800.
        QCOMPARE(bakiyeler, (QList<Money> { tl("1800"), tl("2000"), tl("800") }));
        QCOMPARE(s.bakiye(), tl("800"));
        QCOMPARE(s.yas.gun0_30, tl("200")); // 20 June: 10 days
        QCOMPARE(s.yas.gun31_60, tl("300")); // 20 May: 41 days
        QCOMPARE(s.yas.gun61_90, tl("300")); // what is left of 15 April: 76 days
        QCOMPARE(s.yas.gun90Ustu, Money()); // 1 February: paid
        QCOMPARE(s.yas.toplam(), s.bakiye());
        QCOMPARE(s.yas.enEskiAcikBorc, QDate(2025, 4, 15));
        // 15 April to 30 June is 15 + 31 + 30 = 76 days.
        QCOMPARE(s.yas.enEskiYas(s.bit), 76);

        // The print carries the same.
        const ReportDataset ds = CariEkstre::veriler(s);
        QCOMPARE(ds.rowCount(), 3);
        // The print's header values carry the same brought-forward and bucket amounts as the
        // result.
        QCOMPARE(ds.headerValues().value("Devir").value<Money>(), tl("1500"));
        QCOMPARE(ds.headerValues().value("Yas61_90").value<Money>(), tl("300"));
        // The aging total holds the 0-30 days too: it is the total, not what is overdue.
        for (const ReportField& f : ds.headerFields())
            if (f.name == "YasToplam")
                QCOMPARE(f.caption, QString("Toplam"));

        // Without a first day everything is a row and nothing is brought forward.
        const CariEkstreSonucu hepsi = CariEkstre::hesapla(c.db(), "Y1", {}, QDate(2025, 6, 30));
        // Every movement up to 30 June is a row (five of them), the July debit is still left out,
        // and the balance is the same 800.
        QCOMPARE(hepsi.devir, Money());
        QCOMPARE(hepsi.satirSayisi, qint64(5));
        QCOMPARE(hepsi.bakiye(), tl("800"));
        // An unknown customer code is refused with AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, CariEkstre::hesapla(c.db(), "YOK", {}, QDate(2025, 6, 30)));
    }

    // Boundaries: 30 days is in 0-30, 31 and 60 in 31-60 (2 + 4 = 6), 61 and 90 in 61-90 (8 + 16 =
    // 24), 91 over 90; a credit pays the oldest debit first; an earlier advance of 300 covers the
    // later 100 and 200 of the 250, leaving 50; a customer in credit has nothing to age.
    void agingBuckets_data()
    {
        QTest::addColumn<QList<int>>("gunler"); // days before the day, one per movement
        QTest::addColumn<QStringList>("tutarlar"); // positive: debit, negative: credit
        QTest::addColumn<QStringList>("kovalar"); // 0-30, 31-60, 61-90, over 90
        QTest::newRow("sınırlar") << QList<int> { 30, 31, 60, 61, 90, 91 }
                                  << QStringList { "1", "2", "4", "8", "16", "32" }
                                  << QStringList { "1", "6", "24", "32" };
        QTest::newRow("kısmi tahsilat") << QList<int> { 100, 50, 10 } << QStringList { "100", "100", "-150" }
                                        << QStringList { "0", "50", "0", "0" };
        QTest::newRow("avans sonraki borcu kapatır")
            << QList<int> { 100, 40, 5 } << QStringList { "-300", "100", "250" } << QStringList { "50", "0", "0", "0" };
        QTest::newRow("alacaklı cari") << QList<int> { 100, 10 } << QStringList { "100", "-250" }
                                       << QStringList { "0", "0", "0", "0" };
    }

    void agingBuckets()
    {
        QFETCH(QList<int>, gunler);
        QFETCH(QStringList, tutarlar);
        QFETCH(QStringList, kovalar);
        const QDate gun(2025, 6, 30);
        QList<EkstreHareketi> h;
        for (int i = 0; i < gunler.size(); ++i)
            h.append({ gun.addDays(-gunler[i]), *Money::parse(tutarlar[i]) });
        const Yaslandirma y = CariEkstre::yaslandir(h, gun);
        QCOMPARE(y.gun0_30, *Money::parse(kovalar[0]));
        QCOMPARE(y.gun31_60, *Money::parse(kovalar[1]));
        QCOMPARE(y.gun61_90, *Money::parse(kovalar[2]));
        QCOMPARE(y.gun90Ustu, *Money::parse(kovalar[3]));
    }

    // Counted from 1 June with the default window: overdue items, and items up to 10 July, are
    // listed; the items of 10 August, 30 August and 1 September are not.
    void calendarWindow()
    {
        TestCompany c;
        Database& db = c.db();
        const QDate bugun(2025, 6, 1);
        db.insert("TBLArac",
            { { "ArcPlaka", Plaka }, { "ArcMuayeneTar", QDate(2025, 6, 15) }, { "ArcKasKoBitTar", QDate(2025, 9, 1) },
                { "ArcTrafikSig", QDate(2025, 5, 20) } });
        db.insert("TBLArac", { { "ArcPlaka", Plaka2 }, { "ArcMuayeneTar", QDate(2025, 8, 30) } });
        const qint64 kart = db.insert("TBLKartBilgisi", { { "KARTADI", "İş Bankası" }, { "KARTHESAPGUNU", 10 } });
        // Four instalments of 400, due on the 10th of May to August, numbered 1 to 4.
        for (int ay = 5; ay <= 8; ++ay)
            db.insert("TBLKartHareket",
                { { "KartId", kart }, { "RefId", 1 }, { "Tarih", QDate(2025, 4, 20) }, { "Aciklama", "Lastik" },
                    { "Taksit", ay - 4 }, { "Tutar", "1600" }, { "Borc", "400" }, { "Vade", QDate(2025, ay, 10) },
                    { "Plaka", Plaka } });
        // Paid: the May instalment and 100 of June's.
        db.insert("TBLKartHareket",
            { { "KartId", kart }, { "Tarih", QDate(2025, 5, 9) }, { "Alacak", "500" }, { "Vade", QDate(2025, 5, 9) } });

        const QList<Yukumluluk> l = Yukumlulukler::liste(db, bugun);
        QStringList gorulen;
        for (const Yukumluluk& y : l)
            gorulen << y.tarih.toString("dd.MM") + " " + y.turAdi() + " " + y.konu
                    + (y.tutar ? " " + y.tutar->toString() : QString());
        // The 500 paid covers May's 400 and 100 of June's, so June shows 300; May's instalment is
        // gone.
        QCOMPARE(gorulen,
            QStringList({ "20.05 Trafik Sigortası 34 ABC 123", "10.06 Kart Taksiti İş Bankası 300,00",
                "15.06 Muayene 34 ABC 123", "10.07 Kart Taksiti İş Bankası 400,00" }));
        QVERIFY(l.first().gecikmis(bugun));
        // 20 May is 12 days before 1 June.
        QCOMPARE(l.first().kalanGun(bugun), -12);
        QCOMPARE(l.at(1).plaka, Plaka);
        // The June row is the second instalment (Taksit = 6 − 4).
        QVERIFY(l.at(1).aciklama.startsWith("2. taksit"));

        // A longer look ahead takes the rest in.
        QCOMPARE(Yukumlulukler::liste(db, bugun, 100).size(), 7);

        // The start-up reminder: on at first, off when the firm says so.
        QVERIFY(Yukumlulukler::acilistaGoster(db));
        // On 1 June the overdue insurance makes a warning necessary.
        QVERIFY(Yukumlulukler::uyariGerekli(db, bugun));
        // Nothing within a week: two months before, nothing is overdue yet.
        QVERIFY(!Yukumlulukler::uyariGerekli(db, QDate(2025, 3, 1)));
        // Once the firm turns the start-up reminder off, no warning is asked for even with an
        // overdue item.
        Yukumlulukler::setAcilistaGoster(db, false);
        QVERIFY(!Yukumlulukler::uyariGerekli(db, bugun));
        // A negative number of days is refused with AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, Yukumlulukler::liste(db, bugun, -1));
    }

    void batchWritesOneFilePerCustomerWithABalance()
    {
        TestCompany c;
        Database& db = c.db();
        fillAging(db); // Y1: 800 in debit at the end of June
        // S/0 is billed and paid in full, A 1 has only a collection (a credit balance), and BOS
        // has no movement.
        db.insert("TBLCari", { { "CariKod", "S/0" }, { "CariUnv", "SIFIR TİCARET" } });
        post(db, QDate(2025, 6, 1), "Cari Borç", "NAKLİYE", "100", nullptr, {}, "S/0");
        post(db, QDate(2025, 6, 2), "Cari Alacak", "TAHSİLAT", nullptr, "100", {}, "S/0");
        db.insert("TBLCari", { { "CariKod", "A 1" }, { "CariUnv", "AVANS A.Ş." } });
        post(db, QDate(2025, 6, 3), "Cari Alacak", "TAHSİLAT", nullptr, "50", {}, "A 1");
        db.insert("TBLCari", { { "CariKod", "BOS" }, { "CariUnv", "HAREKETSİZ" } });

        const QString klasor = c.folder() + "/ekstreler";
        QList<std::pair<int, int>> ilerleme;
        const QStringList dosyalar
            = CariEkstre::topluPdf(db, klasor, QDate(2025, 6, 1), QDate(2025, 6, 30), [&](int done, int total) {
                  ilerleme.append({ done, total });
                  return true;
              });
        // Only Y1 (in debit) and A 1 (in credit) get files; the zero balance and the customer with
        // no movement get none, and the blank in "A 1" becomes an underscore in the file name.
        QCOMPARE(dosyalar.size(), 2);
        QCOMPARE(QDir(klasor).entryList(QDir::Files, QDir::Name), QStringList({ "Ekstre_A_1.pdf", "Ekstre_Y1.pdf" }));
        // The callback is called after each file with the count done and the total, and returning
        // true lets the batch go on.
        QCOMPARE(ilerleme, (QList<std::pair<int, int>> { { 1, 2 }, { 2, 2 } }));
        const QString text = test::pdfText(klasor + "/Ekstre_Y1.pdf");
        QVERIFY2(text.contains("YAŞAR LOJİSTİK"), qPrintable(text));
        QVERIFY2(text.contains("1.800,00"), qPrintable(text)); // brought forward
        QVERIFY2(text.contains("800,00"), qPrintable(text));

        // Stopped after the first file: one file.
        const QString ikinci = c.folder() + "/durdurulan";
        // Returning false from the callback after the first file stops the batch there.
        QCOMPARE(CariEkstre::topluPdf(db, ikinci, {}, QDate(2025, 6, 30), [](int, int) { return false; }).size(), 1);
    }

    void cliStatementAndObligations()
    {
        if (cli().isEmpty())
            QSKIP("SAVU_CLI is not set");
        TestCompany c;
        fillAging(c.db());
        // Inspection dates are set relative to today because the obligations command counts from
        // the current date.
        const QDate bugun = QDate::currentDate();
        c.db().insert("TBLArac", { { "ArcPlaka", Plaka }, { "ArcMuayeneTar", bugun.addDays(3) } });
        c.db().insert("TBLArac", { { "ArcPlaka", Plaka2 }, { "ArcMuayeneTar", bugun.addDays(40) } });
        const QString csv = c.folder() + "/ekstre.csv";
        QProcess p;
        p.start(cli(),
            c.cliArgs()
                + QStringList {
                    "statement", "--customer", "Y1", "--csv", csv, "--from", "2025-05-01", "--to", "2025-06-30" });
        // Each run of the CLI is given up to 60 seconds.
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // The CSV row shows the 20 June debit of 200 with its running balance 2000,00.
        QVERIFY2(text.contains("20.06.2025;Cari Borç;NAKLİYE;;;;200,00;0,00;2000,00"), qPrintable(text));
        QVERIFY2(text.contains("61-90 gün;300,00"), qPrintable(text));

        const QString pdf = c.folder() + "/ekstre.pdf";
        p.start(
            cli(), c.cliArgs() + QStringList { "statement", "--customer", "Y1", "--pdf", pdf, "--to", "2025-06-30" });
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QVERIFY(test::pdfText(pdf).contains("YAŞAR LOJİSTİK"));

        // An unknown customer ends the CLI with exit code 1.
        p.start(cli(), c.cliArgs() + QStringList { "statement", "--customer", "YOK", "--csv", csv });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);

        // With 30 days only the inspection 3 days ahead is listed; the one 40 days ahead falls
        // outside.
        p.start(cli(), c.cliArgs() + QStringList { "obligations", "--days", "30" });
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const QStringList satirlar = QString::fromUtf8(p.readAllStandardOutput()).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(satirlar.size(), 2);
        QCOMPARE(satirlar[0], QString("Tarih;Tür;Araç/Kart;Açıklama;Plaka;Tutar;Kalan Gün"));
        // The inspection row has no description and no amount, and 3 days left.
        QCOMPARE(satirlar[1], bugun.addDays(3).toString("dd.MM.yyyy") + ";Muayene;" + Plaka + ";;" + Plaka + ";;3");

        // "Genel Bakış" as a file: the window's two tables, the same figures.
        const QString genel = c.folder() + "/genel.csv";
        // The overview CSV is the vehicles table, a CRLF, then the customers table, as
        // ReportExport writes them; the byte order mark is removed before comparing.
        p.start(cli(),
            c.cliArgs() + QStringList { "overview", "--from", "2025-05-01", "--to", "2025-06-30", "--csv", genel });
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const GenelBakisSonucu s = GenelBakis::hesapla(c.db(), QDate(2025, 5, 1), QDate(2025, 6, 30));
        QVERIFY(!s.cariler.isEmpty());
        QFile g(genel);
        QVERIFY(g.open(QIODevice::ReadOnly));
        const QString beklenen = ReportExport::csv(GenelBakis::araclarVerisi(s)) + "\r\n"
            + ReportExport::csv(GenelBakis::carilerVerisi(s));
        QCOMPARE(QString::fromUtf8(g.readAll()).remove(QChar(0xFEFF)), beklenen);
        QVERIFY(beklenen.startsWith("Plaka;Gider Türü;Gelir (Kdv Dahil);Kdv;Net Gelir (Kdv Hariç);Gider;"));
        QVERIFY(beklenen.contains("\r\nKod;Ünvan;Borç (dönemde);"));
        // A first day written as 1.5.2025 and no --to end with exit code 2, not the 1 of an
        // unknown customer.
        p.start(cli(), c.cliArgs() + QStringList { "overview", "--from", "1.5.2025", "--csv", genel });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
    }
};

// QTEST_MAIN provides main and runs every private slot of TestGenelBakis.
QTEST_MAIN(TestGenelBakis)
#include "tst_genelbakis.moc"
