// The monthly vehicle report and the debt/receivable report without
// windows: the figures from approved trip vouchers, vehicle expenses and a
// collection carrying the plate, the period's bounds, the monthly sheet row
// and its totals, the debt/receivable listing for every choice of boxes,
// "Kontrol", the golden text of both prints, savu-cli, and a query that
// fails half-way.
#include "cards/KrediKartService.h"
#include "db/LedgerService.h"
#include "reports/AylikRapor.h"
#include "reports/CariBARaporu.h"
#include "reports/GenelBakis.h"
#include "reports/RaporVerileri.h"
#include "reports/Report.h"
#include "reports/ReportExport.h"
#include "reports/gui/AylikRaporPenceresi.h"
#include "support/MoneyText.h"
#include "support/ReportFixture.h"
#include "support/TestCompany.h"
#include "trips/GunlukFisService.h"

#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QProcess>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

using namespace savu;
using savu::test::TestCompany;

using savu::test::tl;
namespace {

// The truck the report is asked about; 06 XY 99 is the other truck, whose rows must stay out.
const QString Plaka = QStringLiteral("34 ABC 123");

// Builds a Gebze to Ankara leg at 20% VAT. With dahil false the price excludes VAT: 2 × 500 gives
// 1.000 + 200. With dahil true the VAT is inside the price: 600 gives 500 + 100.
GunlukFis::Bacak bacak(const QString& kod, const QString& unv, double miktar, double fiyat, bool dahil = false)
{
    GunlukFis::Bacak b;
    b.cariKod = kod;
    b.cariUnv = unv;
    b.basla = QStringLiteral("Gebze");
    b.hedef = QStringLiteral("Ankara");
    b.miktar = miktar;
    b.fiyat = fiyat;
    b.kdvOran = 20;
    b.kdvDahil = dahil;
    return b;
}

// Posts one ledger row. A null borc or alacak leaves that column out rather than setting it to
// zero, and KaynakAdi is set only when kaynak is non-empty. Returns what LedgerService::post
// returns.
qint64 post(Database& db, const QVariant& tarih, const QString& tipi, const QString& islemTuru, const char* borc,
    const char* alacak, const QString& plaka = Plaka, const QString& kaynak = {})
{
    QVariantMap r { { "Tarih", tarih }, { "Tipi", tipi }, { "IslemTuru", islemTuru }, { "Plaka", plaka } };
    if (borc)
        r.insert("Borc", QVariant::fromValue(tl(borc)));
    if (alacak)
        r.insert("Alacak", QVariant::fromValue(tl(alacak)));
    if (!kaynak.isEmpty())
        r.insert("KaynakAdi", kaynak);
    return LedgerService(db).post(r);
}

// March 2025 of one truck: an approved voucher (two legs, fuel, allowance,
// commission, other costs), an unapproved one, a voucher of another truck,
// a tyre bought as a vehicle expense, a collection carrying the plate, and
// rows before and after the month.
void fillMonth(Database& db)
{
    // Two customers and two vehicles, referred to by the legs and plates below.
    db.insert("TBLCari", { { "CariKod", "C1" }, { "CariUnv", "ARSLAN NAKLİYAT" } });
    db.insert("TBLCari", { { "CariKod", "C2" }, { "CariUnv", "KOÇ OTOMOTİV" } });
    db.insert("TBLArac", { { "ArcPlaka", Plaka } });
    db.insert("TBLArac", { { "ArcPlaka", "06 XY 99" } });
    GunlukFisService fisler(db);
    GunlukFis f = GunlukFis::yeni(QDate(2025, 3, 10), 20);
    f.plaka = Plaka;
    f.onay = true;
    f.bacaklar[0] = bacak("C1", "ARSLAN NAKLİYAT", 2, 500); // 1.000 + 200 VAT
    f.bacaklar[1] = bacak("C2", "KOÇ OTOMOTİV", 1, 600, true); // 500 + 100 VAT
    f.yakit = tl("400");
    f.harcirah = tl("100");
    f.komisyon = tl("50");
    f.diger = tl("25,5");
    fisler.kaydet(f);

    // Never approved: its 9999 price and 999 fuel must not reach the report.
    GunlukFis onaysiz = GunlukFis::yeni(QDate(2025, 3, 12), 20);
    onaysiz.plaka = Plaka;
    onaysiz.bacaklar[0] = bacak("C1", "ARSLAN NAKLİYAT", 1, 9999);
    onaysiz.yakit = tl("999");
    fisler.kaydet(onaysiz);

    // Approved, but for the other truck; runWritesTheSheetsCurrentRow uses it for 06 XY 99 (700 +
    // 140 VAT, fuel 300).
    GunlukFis baska = GunlukFis::yeni(QDate(2025, 3, 11), 20);
    baska.plaka = "06 XY 99";
    baska.onay = true;
    baska.bacaklar[0] = bacak("C2", "KOÇ OTOMOTİV", 1, 700);
    baska.yakit = tl("300");
    fisler.kaydet(baska);

    // The tyre is posted as a vehicle expense on the plate, so it becomes the LASTİK line.
    post(db, QDate(2025, 3, 20), "Muh. Tediye", "LASTİK", nullptr, "1200", Plaka, "Araç Gider");
    // The collection is on the plate with only a debit, so it makes a TAHSİLAT line with no sum.
    post(db, QDate(2025, 3, 21), "Muh. Tahsilat", "TAHSİLAT", "300", nullptr);
    // This February debit is outside March; an open start date brings its 5000 into income.
    post(db, QDate(2025, 2, 28), "Cari Borç", "Günlük İşlem C/H", "5000", nullptr);
    post(db, QDate(2025, 4, 1), "Muh. Tediye", "LASTİK", nullptr, "800", Plaka, "Araç Gider");
}

// Joins the expense lines as name=amount, writing "-" where a line has no sum.
QString lines(const AylikRaporSonucu& s)
{
    QStringList out;
    for (const AylikGider& g : s.giderler)
        out << g.islemTuru + "=" + (g.giderler ? g.giderler->toString() : QStringLiteral("-"));
    return out.join(", ");
}

// The text of a laid-out document: paragraphs as they are, a table's row
// on one line with " | " between its cells, a picture as "[resim]".
QString documentText(QTextFrame* frame)
{
    // Pictures are held as object replacement characters and become [resim]; simplified collapses
    // whitespace, so golden text does not depend on the HTML's spacing.
    auto clean = [](QString t) {
        return t.replace(QChar::ObjectReplacementCharacter, QStringLiteral("[resim]")).simplified();
    };
    QStringList out;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        QTextFrame* child = it.currentFrame();
        auto* table = qobject_cast<QTextTable*>(child);
        // A plain block is kept only when it has text after cleaning.
        if (!child) {
            const QString t = clean(it.currentBlock().text());
            if (!t.isEmpty())
                out << t;
        } else if (!table) {
            // A nested frame that is not a table is flattened recursively, in its place in the
            // order.
            out << documentText(child);
        } else {
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int col = 0; col < table->columns(); ++col) {
                    const QTextTableCell cell = table->cellAt(r, col);
                    // cellAt returns the spanning cell for every position it covers, so only its
                    // top-left position is written.
                    if (cell.row() != r || cell.column() != col)
                        continue; // the rest of a spanned cell
                    QString t;
                    for (auto b = cell.begin(); !b.atEnd(); ++b)
                        t += b.currentBlock().text() + ' ';
                    cells << clean(t);
                }
                out << cells.join(QStringLiteral(" | "));
            }
        }
    }
    return out.join('\n');
}

// The report's text as printed, without page layout: what a golden file keeps.
QString printedText(Database& db, const QString& name, const ReportDataset& data)
{
    // The company and the print time are fixed, so the golden text does not change with the day or
    // machine it is run on.
    ReportInfo info;
    info.title = Report::infoFor(db, name).title;
    info.company = QStringLiteral("Test_Firma");
    info.printedAt = QDateTime(QDate(2025, 4, 2), QTime(9, 30));
    const Report r(ReportTemplate::defaultFor(name), data, info);
    QTextDocument doc;
    doc.setHtml(r.html());
    return documentText(doc.rootFrame()) + '\n';
}

QString cli()
{
    // The path of the command-line tool; when it is unset, the tests that need it skip or stop
    // early.
    return qEnvironmentVariable("SAVU_CLI");
}

} // namespace

class TestAylikRapor : public QObject {
    Q_OBJECT

private slots:
    void incomeAndExpensesOfApprovedVouchersExpensesAndACollection()
    {
        TestCompany c;
        fillMonth(c.db());
        const AylikRaporSonucu s = AylikRapor::hesapla(c.db(), Plaka, QDate(2025, 3, 1), QDate(2025, 3, 31));
        // Income is VAT-inclusive and comes from the approved voucher only: 1.000 + 200 + 500 +
        // 100 = 1.800.
        QCOMPARE(s.gelirler, tl("1800"));
        // VAT is 200 + 100 = 300.
        QCOMPARE(s.kdvTutar, tl("300"));
        // The collection carries only a debit: a line with an empty sum.
        QCOMPARE(lines(s),
            QString("DİĞER=25,50, HARCIRAH=100,00, KOMİSYON=50,00, LASTİK=1.200,00, MAZOT=400,00, "
                    "TAHSİLAT=-"));
        // 25,50 + 100 + 50 + 1.200 + 400 = 1.775,50; the collection adds nothing.
        QCOMPARE(s.giderToplami(), tl("1775,5"));
        // The profit leaves the VAT out: it is owed to the state.
        QCOMPARE(s.netGelir(), tl("1500"));
        // 1.500 − 1.775,50 = −275,50.
        QCOMPARE(s.kalan(), tl("-275,5"));
        // A plate given with blanks around it is the same truck.
        QCOMPARE(
            AylikRapor::hesapla(c.db(), " " + Plaka + " ", QDate(2025, 3, 1), QDate(2025, 3, 31)).gelirler, tl("1800"));
        // No plate: nothing.
        const AylikRaporSonucu bos = AylikRapor::hesapla(c.db(), {}, QDate(2025, 3, 1), QDate(2025, 3, 31));
        QVERIFY(bos.gelirler.isZero());
        QVERIFY(bos.giderler.isEmpty());
    }

    // Tyres paid by card for the truck itself (no customer) are its
    // expense, once; a spending for a customer's vehicle is the customer's
    // debit, and another truck's spending or one outside the period stays out.
    void cardSpendingForTheTruckIsItsExpense()
    {
        TestCompany c;
        fillMonth(c.db());
        // A company card with a statement day of 15.
        const qint64 kart = c.db().insert("TBLKartBilgisi", { { "KARTADI", "Şirket" }, { "KARTHESAPGUNU", 15 } });
        KrediKartService kartlar(c.db());
        auto harca = [&](const QDate& gun, const char* tutar, const QString& plaka, const QString& kod) {
            KartHarcamasi h;
            h.kartId = kart;
            h.tarih = gun;
            h.tutar = tl(tutar);
            // Three instalments per spending; the test still expects each spending to count once
            // in full.
            h.taksitSayisi = 3;
            h.plaka = plaka;
            h.cariKod = kod;
            h.unvan = kod.isEmpty() ? QString() : QStringLiteral("KOÇ OTOMOTİV");
            kartlar.harcamaKaydet(h);
        };
        // 12.000 for the truck itself counts; 700 for C2, 900 for the other truck and 50 in April
        // do not.
        harca(QDate(2025, 3, 5), "12000", Plaka, {});
        harca(QDate(2025, 3, 6), "700", Plaka, "C2");
        harca(QDate(2025, 3, 7), "900", "06 XY 99", {});
        harca(QDate(2025, 4, 2), "50", Plaka, {});
        const AylikRaporSonucu s = AylikRapor::hesapla(c.db(), Plaka, QDate(2025, 3, 1), QDate(2025, 3, 31));
        QVERIFY2(lines(s).contains("Kredi Kartı Harcamaları=12.000,00"), qPrintable(lines(s)));
        // 1.775,50 + 12.000 = 13.775,50.
        QCOMPARE(s.giderToplami(), tl("13775,5"));
        // 1.500 − 13.775,50 = −12.275,50.
        QCOMPARE(s.kalan(), tl("-12275,5"));
        // Genel Bakış counts it the same, and lists a truck whose only
        // expense was by card.
        c.db().exec("DELETE FROM TBLArac WHERE ArcPlaka='06 XY 99'");
        // A single-day period, 7 March, holds that 900 spending.
        const GenelBakisSonucu g = GenelBakis::hesapla(c.db(), QDate(2025, 3, 7), QDate(2025, 3, 7));
        QCOMPARE(g.araclar.size(), 2);
        QCOMPARE(g.araclar[0].plaka(), QString("06 XY 99"));
        QCOMPARE(g.araclar[0].gider(), tl("900"));
        // Over the whole month, the truck's figure matches the monthly report's total with the
        // card.
        const GenelBakisSonucu mart = GenelBakis::hesapla(c.db(), QDate(2025, 3, 1), QDate(2025, 3, 31));
        for (const AracOzeti& a : mart.araclar)
            if (a.plaka() == Plaka)
                QCOMPARE(a.gider(), tl("13775,5"));
    }

    // Each row places two rows at one moment. They count only when that moment falls on a day from
    // 1 to 31 March, whatever its time.
    void bothDaysCountWhole_data()
    {
        QTest::addColumn<QDateTime>("tarih");
        QTest::addColumn<bool>("sayilir");
        QTest::newRow("first day, midnight") << QDateTime(QDate(2025, 3, 1), QTime(0, 0)) << true;
        QTest::newRow("day before, last second") << QDateTime(QDate(2025, 2, 28), QTime(23, 59, 59)) << false;
        QTest::newRow("last day, midnight") << QDateTime(QDate(2025, 3, 31), QTime(0, 0)) << true;
        QTest::newRow("last day, afternoon") << QDateTime(QDate(2025, 3, 31), QTime(16, 45)) << true;
        QTest::newRow("last day, last second") << QDateTime(QDate(2025, 3, 31), QTime(23, 59, 59)) << true;
        QTest::newRow("day after, midnight") << QDateTime(QDate(2025, 4, 1), QTime(0, 0)) << false;
    }

    void bothDaysCountWhole()
    {
        QFETCH(QDateTime, tarih);
        QFETCH(bool, sayilir);
        TestCompany c;
        // A customer debit counts as income and a vehicle expense as an expense, both on the same
        // moment.
        post(c.db(), tarih, "Cari Borç", "Günlük İşlem C/H", "100", nullptr);
        post(c.db(), tarih, "Muh. Tediye", "LASTİK", nullptr, "40", Plaka, "Araç Gider");
        const AylikRaporSonucu s = AylikRapor::hesapla(c.db(), Plaka, QDate(2025, 3, 1), QDate(2025, 3, 31));
        QCOMPARE(s.gelirler, sayilir ? tl("100") : Money());
        QCOMPARE(s.giderToplami(), sayilir ? tl("40") : Money());
        QCOMPARE(s.giderler.size(), sayilir ? 1 : 0);
    }

    void emptyStartCoversEverythingUpToTheEnd()
    {
        TestCompany c;
        fillMonth(c.db());
        post(c.db(), QDate(1995, 6, 1), "Cari Borç", "Günlük İşlem C/H", "1", nullptr);
        // An empty start date leaves the period open backwards, down to 1995.
        const AylikRaporSonucu s = AylikRapor::hesapla(c.db(), Plaka, {}, QDate(2025, 3, 31));
        QCOMPARE(s.gelirler, tl("6801")); // the voucher, February's row and 1995's
        QCOMPARE(s.giderToplami(), tl("1775,5")); // April's tyre is after the end
    }

    void emptyEndOrReversedPeriodIsRefused()
    {
        TestCompany c;
        fillMonth(c.db());
        try {
            AylikRapor::hesapla(c.db(), Plaka, QDate(2025, 3, 1), {});
            QFAIL("no error without an end date");
        } catch (const AppError& e) {
            // A missing end date is refused with BitisYok, the text the tool's error output is
            // checked against later.
            QCOMPARE(e.message(), AylikRapor::BitisYok);
        }
        // A start after the end is refused as well.
        QVERIFY_THROWS_EXCEPTION(AppError, AylikRapor::hesapla(c.db(), Plaka, QDate(2025, 4, 1), QDate(2025, 3, 1)));
    }

    void runWritesTheSheetsCurrentRow()
    {
        TestCompany c;
        fillMonth(c.db());
        Database& db = c.db();
        // The sheet table starts empty.
        QCOMPARE(c.count("TBLAylik"), 0);
        AylikRaporSonucu s = AylikRapor::hesapla(db, Plaka, QDate(2025, 3, 1), QDate(2025, 3, 31));
        AylikTablo t = AylikRapor::tabloyaYaz(db, s); // an empty sheet gets its row
        QCOMPARE(c.count("TBLAylik"), 1);
        QVERIFY(t.id > 0);
        QCOMPARE(t.plaka, Plaka);
        QCOMPARE(t.tarih1, QDate(2025, 3, 1));
        QCOMPARE(t.tarih2, QDate(2025, 3, 31));
        QCOMPARE(t.gelirler, tl("1800"));
        QCOMPARE(t.kdvTutar, tl("300"));

        // The expense columns are the sheet's own: a run keeps them.
        db.update("TBLAylik", t.id, { { "Gid_Mazot", "400" }, { "Gid_Maas", "1000" } });
        // Other truck, open start: only the 06 XY 99 voucher counts.
        s = AylikRapor::hesapla(db, "06 XY 99", {}, QDate(2025, 3, 31));
        t = AylikRapor::tabloyaYaz(db, s);
        QCOMPARE(c.count("TBLAylik"), 1);
        QCOMPARE(t.plaka, QString("06 XY 99"));
        // An empty start date is stored as NULL, not as some date.
        QVERIFY(!t.tarih1.isValid());
        QVERIFY(db.scalar("SELECT Tarih1 FROM TBLAylik").isNull());
        // 700 + 20% VAT = 840.
        QCOMPARE(t.gelirler, tl("840"));
        QCOMPARE(t.gider("Gid_Mazot"), tl("400"));
        // 400 + 1.000 from the sheet.
        QCOMPARE(t.gidToplam(), tl("1400"));
        // 840 − 1.400 = −560.
        QCOMPARE(t.genelToplam(), tl("-560"));

        // The print shows the run and the sheet side by side.
        const ReportDataset ds = AylikRapor::veriler(s, t);
        QCOMPARE(ds.headerValues().value("Gid_Toplam").value<Money>(), tl("1400"));
        QCOMPARE(ds.headerValues().value("GenelToplam").value<Money>(), tl("-560"));
        // 840 less its 140 VAT.
        QCOMPARE(ds.headerValues().value("NetGelir").value<Money>(), tl("700"));
        // The 300 is the run's fuel from the voucher, so Kalan uses the run's expenses while
        // GenelToplam uses the sheet's.
        QCOMPARE(ds.headerValues().value("Kalan").value<Money>(), tl("400")); // 700 without VAT, less 300
    }

    void sheetTotals_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("gidToplam");
        QTest::addColumn<QString>("genelToplam");
        QTest::newRow("income only") << QVariantMap { { "Gelirler", "2500,75" } } << "0,00"
                                     << "2.500,75";
        // 600,1234 + 500 + 0,0001 = 1.100,1235, printed with two decimals as 1.100,12; 1.000 −
        // 1.100,1235 gives −100,12.
        QTest::newRow("expenses exceed income") << QVariantMap { { "Gelirler", "1000" }, { "Gid_Mazot", "600,1234" },
            { "Gid_Lastik", "500" }, { "Gid_Kgs", "0,0001" } }
                                                << "1.100,12"
                                                << "-100,12";
        // The eleven columns hold 1 to 11, which sum to 66; 100 − 66 = 34.
        QTest::newRow("all eleven columns") << QVariantMap { { "Gelirler", "100" }, { "Gid_Taksit", "1" },
            { "Gid_SSK", "2" }, { "Gid_Maas", "3" }, { "Gid_Servis", "4" }, { "Gid_Komisyon", "5" },
            { "Gid_Ceza", "6" }, { "Gid_Kasko", "7" }, { "Gid_Kgs", "8" }, { "Gid_Lastik", "9" }, { "Gid_Genel", "10" },
            { "Gid_Mazot", "11" } } << "66,00"
                                            << "34,00";
        // A row with only a plate gives zero totals, not an error.
        QTest::newRow("empty row") << QVariantMap {} << "0,00"
                                   << "0,00";
    }

    void sheetTotals()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QString, gidToplam);
        QFETCH(QString, genelToplam);
        TestCompany c;
        row.insert("Plaka", Plaka);
        c.db().insert("TBLAylik", row);
        // guncel reads the current sheet row, here the one just inserted.
        const AylikTablo t = AylikTablo::guncel(c.db());
        QCOMPARE(t.gidToplam().toString(), gidToplam);
        QCOMPARE(t.genelToplam().toString(), genelToplam);
    }

    void debtReceivableListing_data()
    {
        QTest::addColumn<QString>("unvan");
        QTest::addColumn<bool>("borc");
        QTest::addColumn<bool>("alacak");
        QTest::addColumn<QStringList>("kodlar");
        QTest::newRow("both") << "" << true << true << QStringList { "C1", "C2", "C3", "C4" };
        QTest::newRow("debtors") << "" << true << false << QStringList { "C1", "C3" };
        QTest::newRow("creditors") << "" << false << true << QStringList { "C2", "C4" };
        QTest::newRow("neither reads as both") << "" << false << false << QStringList { "C1", "C2", "C3", "C4" };
        QTest::newRow("title A") << "a" << true << true << QStringList { "C1", "C2" };
        QTest::newRow("title I, Turkish") << "I" << true << true << QStringList { "C3" };
        QTest::newRow("title i, Turkish") << "i" << true << true << QStringList { "C4" };
        QTest::newRow("title with wildcard") << "%" << true << true << QStringList {};
        QTest::newRow("title A, creditors") << "A" << false << true << QStringList { "C2" };
    }

    void debtReceivableListing()
    {
        QFETCH(QString, unvan);
        QFETCH(bool, borc);
        QFETCH(bool, alacak);
        QFETCH(QStringList, kodlar);
        TestCompany c;
        Database& db = c.db();
        c.addCustomer("C1", "ARSLAN NAKLİYAT");
        c.addCustomer("C2", "akın lojistik");
        c.addCustomer("C3", "Işık Ticaret");
        c.addCustomer("C4", "İpek Yolu");
        c.addCustomer("C5", "Ahmet Sıfır"); // balance 0
        c.addCustomer("C6", "Aydın Yeni"); // no rows
        auto row = [&](const char* kod, const char* borc, const char* alacak) {
            QVariantMap r { { "Tarih", QDate(2025, 3, 1) }, { "Tipi", "Cari Borç" }, { "CariKod", kod } };
            if (borc)
                r.insert("Borc", QVariant::fromValue(tl(borc)));
            if (alacak)
                r.insert("Alacak", QVariant::fromValue(tl(alacak)));
            LedgerService(db).post(r);
        };
        row("C1", "100", nullptr);
        row("C2", "50", "80,5");
        row("C3", "0,01", nullptr);
        row("C4", nullptr, "10");
        row("C5", "70", "70");
        QStringList got;
        QVariantMap params;
        // The generated SQL fills params with its bound values; ORDER BY is appended so the codes
        // come back in a fixed order.
        QSqlQuery q = db.exec(CariBARaporu::sql({ unvan, borc, alacak }, params) + " ORDER BY CariKod", params);
        while (q.next())
            got << q.value("CariKod").toString();
        QCOMPARE(got, kodlar);
        // The list of codes and the dataset must agree with the raw SQL.
        QCOMPARE(CariBARaporu::kodlar(db, { unvan, borc, alacak }), kodlar);
        const ReportDataset ds = CariBARaporu::liste(db, { unvan, borc, alacak });
        QCOMPARE(ds.rowCount(), kodlar.size());
    }

    void kontrolMendsStaleStoredFigures()
    {
        TestCompany c;
        Database& db = c.db();
        c.addCustomer("C1", "ARSLAN NAKLİYAT");
        c.addCustomer("C2", "akın lojistik");
        c.addCustomer("C3", "Bora Ticaret");
        for (const char* kod : { "C1", "C2", "C3" })
            LedgerService(db).post({ { "Tarih", QDate(2025, 3, 1) }, { "Tipi", "Cari Borç" }, { "CariKod", kod },
                { "Borc", QVariant::fromValue(tl("250")) }, { "Alacak", QVariant::fromValue(tl("50")) } });
        // The stored figures are made stale: zero debit and credit, and a balance of 9 on every
        // card.
        db.exec(
            "UPDATE TBLCari SET CariBorc=0, CariAlacak=0, CariBakiye=:b", { { "b", QVariant::fromValue(tl("9")) } });
        const CariBAFiltre a { "A", true, true };
        // Title A matches C1 and C2 only, so 2 × 9 = 18.
        QCOMPARE(CariBARaporu::kayitliToplam(db, a), tl("18"));

        // Stopped half-way: every card as it was.
        QCOMPARE(CariBARaporu::kontrol(db, a, [](int done, int) { return done < 1; }), 0);
        QCOMPARE(CariBARaporu::kayitliToplam(db, a), tl("18"));

        // Two cards are corrected, and the stored total becomes 2 × 200 = 400.
        QCOMPARE(CariBARaporu::kontrol(db, a), 2);
        QCOMPARE(CariBARaporu::kayitliToplam(db, a), tl("400"));
        auto stored = [&](const char* column, const char* kod) {
            return Money::fromVariant(
                db.scalar(QString("SELECT %1 FROM TBLCari WHERE CariKod=:k").arg(column), { { "k", kod } }));
        };
        QCOMPARE(stored("CariBorc", "C2"), tl("250"));
        QCOMPARE(stored("CariAlacak", "C2"), tl("50"));
        QCOMPARE(stored("CariBakiye", "C2"), tl("200"));
        QCOMPARE(stored("CariBakiye", "C3"), tl("9")); // not listed: left alone
    }

    void goldenText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("AylikRap") << "AylikRap";
        QTest::newRow("BARap") << "BARap";
    }

    void goldenText()
    {
        QFETCH(QString, name);
        TestCompany c;
        fillMonth(c.db());
        // A sheet row already exists, so tabloyaYaz updates this row, and its hand-set columns
        // appear in the print.
        c.db().insert("TBLAylik", { { "Plaka", "X" }, { "Gid_Maas", "1500" }, { "Gid_SSK", "300,25" } });
        // A 2.000 credit makes C2 a creditor, so the debt/receivable print has both sides.
        LedgerService(c.db()).post({ { "Tarih", QDate(2025, 3, 5) }, { "Tipi", "Cari Alacak" }, { "CariKod", "C2" },
            { "Alacak", QVariant::fromValue(tl("2000")) } });
        ReportDataset data;
        if (name == "AylikRap") {
            const AylikRaporSonucu s = AylikRapor::hesapla(c.db(), Plaka, QDate(2025, 3, 1), QDate(2025, 3, 31));
            data = AylikRapor::veriler(s, AylikRapor::tabloyaYaz(c.db(), s));
        } else {
            data = CariBARaporu::liste(c.db(), {});
        }
        const QString actual = printedText(c.db(), name, data);
        const QString file = qEnvironmentVariable("SAVU_TEST_DATA") + "/" + name + ".txt";
        // With SAVU_UPDATE_GOLDEN set, the file is rewritten first, so the comparison after it
        // always passes.
        if (qEnvironmentVariableIsSet("SAVU_UPDATE_GOLDEN")) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(actual.toUtf8());
        }
        QFile f(file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
        QCOMPARE(actual, QString::fromUtf8(f.readAll()));
    }

    void chartIsPrintedWithTheReport()
    {
        TestCompany c;
        fillMonth(c.db());
        const AylikRaporSonucu s = AylikRapor::hesapla(c.db(), Plaka, QDate(2025, 3, 1), QDate(2025, 3, 31));
        const QByteArray png = AylikRaporPenceresi::grafikResmi(s);
        QImage image;
        QVERIFY(image.loadFromData(png, "PNG"));
        // The picture is drawn at a fixed 900 × 380.
        QCOMPARE(image.size(), QSize(900, 380));
        const Report r = Report::make(c.db(), "AylikRap", AylikRapor::veriler(s, AylikRapor::tabloIle(c.db(), s), png));
        QVERIFY(r.html().contains("<img src=\"data:image/png;base64,"));
        // The picture reaches the page, not the spreadsheet.
        const std::unique_ptr<QTextDocument> doc = r.document().parse();
        // Takes the src of the first img tag and checks the parsed document resolves it to an
        // image.
        const QString src = r.html().section("<img src=\"", 1).section('"', 0, 0);
        QVERIFY(!doc->resource(QTextDocument::ImageResource, QUrl(src)).isNull());
        const QString csv = c.folder() + "/a.csv";
        r.writeCsv(csv);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The CSV export leaves the embedded picture out.
        QVERIFY(!f.readAll().contains("base64"));
    }

    // Every line's name reads whole beside its bar, and the amounts on the
    // axis are written as the program writes money.
    void chartLabelsAreReadable()
    {
        TestCompany c;
        fillMonth(c.db());
        const AylikRaporSonucu s = AylikRapor::hesapla(c.db(), Plaka, QDate(2025, 3, 1), QDate(2025, 3, 31));
        std::unique_ptr<QChart> chart(AylikRaporPenceresi::grafikOlustur(s));
        const QList<QAbstractAxis*> dikey = chart->axes(Qt::Vertical);
        QCOMPARE(dikey.size(), 1);
        // Expense names sit on the vertical category axis, one bar each.
        auto* kalemler = qobject_cast<QBarCategoryAxis*>(dikey.first());
        QVERIFY(kalemler);
        QVERIFY(kalemler->categories().contains("KOMİSYON"));
        const QList<QAbstractAxis*> yatay = chart->axes(Qt::Horizontal);
        QCOMPARE(yatay.size(), 1);
        auto* tutarlar = qobject_cast<QCategoryAxis*>(yatay.first());
        QVERIFY(tutarlar);
        // The largest line is 1.200, so the ticks run to 1.500 and use a dot for thousands.
        QCOMPARE(tutarlar->categoriesLabels(), (QStringList { "0", "500", "1.000", "1.500" }));
        // The view takes the chart from the unique_ptr; grab draws it to prove it renders.
        QChartView view(chart.release());
        view.resize(900, 380);
        QVERIFY(!view.grab().isNull());
    }

    // The two balances of the debt/receivable export are told apart.
    void debtReceivableExportCaptionsDiffer()
    {
        TestCompany c;
        fillMonth(c.db());
        const ReportDataset ds = CariBARaporu::liste(c.db(), {});
        QVERIFY(ds.rowCount() > 0);
        QStringList captions;
        for (const ReportField& f : ds.fields())
            captions << f.caption;
        // removeDuplicates returns how many entries it removed, so 0 means every caption is
        // distinct.
        QCOMPARE(captions.removeDuplicates(), 0);
        QVERIFY(captions.contains("Bakiye (Güncel)"));
        QVERIFY(captions.contains("Kayıtlı Bakiye"));
    }

    void cliGivesTheWindowsFigures()
    {
        if (cli().isEmpty())
            QSKIP("SAVU_CLI is not set");
        TestCompany c;
        fillMonth(c.db());
        const QString csv = c.folder() + "/aylik.csv";
        QProcess p;
        p.start(cli(),
            c.cliArgs()
                + QStringList { "report", "AylikRap", "--plate", Plaka, "--from", "2025-03-01", "--to", "2025-03-31",
                    "--csv", csv });
        // The tool gets up to 60 seconds.
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // CSV lines end in CRLF and use ; as separator. Amounts have no thousands dot, and
        // TAHSİLAT has an empty sum.
        for (const char* line : { "İşlem Türü;Giderler\r\n", "MAZOT;400,00\r\n", "LASTİK;1200,00\r\n", "TAHSİLAT;\r\n",
                 "Plaka;34 ABC 123\r\n", "Gelirler (Kdv Dahil);1800,00\r\n", "Kdv Tutarı;300,00\r\n",
                 "Net Gelir (Kdv Hariç);1500,00\r\n", "Gider Toplamı;1775,50\r\n",
                 "Kâr (Net Gelir - Giderler);-275,50\r\n" })
            QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(QString::fromUtf8(line) + "\n" + text));
        QCOMPARE(c.count("TBLAylik"), 0); // the tool reads, it does not write

        // The debt/receivable report with the window's choices.
        LedgerService(c.db()).post({ { "Tarih", QDate(2025, 3, 5) }, { "Tipi", "Cari Alacak" }, { "CariKod", "C2" },
            { "Alacak", QVariant::fromValue(tl("2000")) } });
        const QString ba = c.folder() + "/ba.csv";
        // The lambda reuses p and reads the same file path each time, without checking the exit
        // code.
        auto run = [&](const QStringList& extra) {
            p.start(cli(), c.cliArgs() + QStringList { "report", "CariBARap", "--csv", ba } + extra);
            p.waitForFinished(60000);
            QFile b(ba);
            b.open(QIODevice::ReadOnly);
            return QString::fromUtf8(b.readAll());
        };
        QString out = run({});
        QVERIFY(out.contains("C1;ARSLAN NAKLİYAT") && out.contains("C2;KOÇ OTOMOTİV"));
        out = run({ "--borc" });
        QVERIFY(out.contains("C1;") && !out.contains("C2;"));
        out = run({ "--alacak" });
        QVERIFY(!out.contains("C1;") && out.contains("C2;"));
        // A lower-case koç matches KOÇ OTOMOTİV.
        out = run({ "--title", "koç" });
        QVERIFY(!out.contains("C1;") && out.contains("C2;"));

        // No end date: refused with the window's message.
        p.start(cli(), c.cliArgs() + QStringList { "report", "AylikRap", "--plate", Plaka, "--csv", csv + "2" });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(AylikRapor::BitisYok));
        // A refused run leaves no CSV behind.
        QVERIFY(!QFile::exists(csv + "2"));
    }

    // A sum that leaves the engine's integer range stops the query in the
    // middle of its rows: the report fails as a whole.
    void queryFailingHalfWayFailsTheReport()
    {
        TestCompany c;
        Database& db = c.db();
        // Twice this count is one past the qint64 maximum.
        const Money half = Money::fromCount(std::numeric_limits<qint64>::max() / 2 + 1);
        // A normal line alongside the oversized ones, so the query has good rows as well as the
        // failing sum.
        post(db, QDate(2025, 3, 2), "Muh. Tediye", "AAA", nullptr, "10");
        // In two months: the ledger's own sum of one month stays in range.
        for (int i = 0; i < 2; ++i)
            LedgerService(db).post({ { "Tarih", QDate(2025, 3 + i, 3) }, { "Tipi", "Muh. Tediye" },
                { "IslemTuru", "ZZZ" }, { "Plaka", Plaka }, { "Alacak", QVariant::fromValue(half) } });
        // Over March and April the two halves add up past the range, so the report throws instead
        // of returning partial figures.
        QVERIFY_THROWS_EXCEPTION(AppError, AylikRapor::hesapla(db, Plaka, QDate(2025, 3, 1), QDate(2025, 4, 30)));
        // The report data path throws the same way.
        QVERIFY_THROWS_EXCEPTION(AppError, RaporVerileri::aylikRapor(db, Plaka, QDate(2025, 3, 1), QDate(2025, 4, 30)));

        if (cli().isEmpty())
            return;
        const QString pdf = c.folder() + "/fail.pdf";
        const QString csv = c.folder() + "/fail.csv";
        QProcess p;
        // No --from is given; the open start still takes in both oversized rows.
        p.start(cli(),
            c.cliArgs()
                + QStringList {
                    "report", "AylikRap", "--plate", Plaka, "--to", "2025-04-30", "--pdf", pdf, "--csv", csv });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(!QString::fromUtf8(p.readAllStandardError()).isEmpty());
        // Neither the PDF nor the CSV is left when the query fails.
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!QFile::exists(csv));
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class lives in this
// .cpp.
QTEST_MAIN(TestAylikRapor)
#include "tst_aylikrapor.moc"
