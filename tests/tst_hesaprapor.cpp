// The account report without a window: which rows each filter chooses, the
// order the running balance follows, every balance against a plain sum (read
// page by page, in jumps and in one statement), overflow as an error, the
// printed text against its expected file, the index an older company gets,
// and the command-line filters.
#include "db/LedgerService.h"
#include "db/Schema.h"
#include "reports/CariEkstre.h"
#include "reports/DemoCompany.h"
#include "reports/HesapRaporu.h"
#include "reports/Report.h"
#include "reports/ReportExport.h"
#include "support/TestCompany.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace savu;
using namespace savu::test;

namespace {

// Adds a ledger row; returns its Id.
qint64 satir(Database& db, const QDate& tarih, const QString& belge, const QString& tipi, const QString& unvan,
    const QString& borc, const QString& alacak, const QVariantMap& more = {})
{
    QVariantMap v { { "Tarih", tarih.isValid() ? QVariant(tarih) : QVariant() }, { "Tipi", tipi }, { "CariUnv", unvan },
        { "IslemTuru", "NAKİT" } };
    if (!belge.isNull())
        v.insert("BelgeNo", belge);
    if (!borc.isEmpty())
        v.insert("Borc", borc);
    if (!alacak.isEmpty())
        v.insert("Alacak", alacak);
    v.insert(more);
    return db.insert("TBLHesap", v);
}

// The Ids of a report's rows in their order (the "Devreden" line has none).
QList<qint64> ids(Database& db, const HesapRaporFiltresi& f)
{
    QList<qint64> out;
    HesapRaporu(db, f).herSatir([&](const QVariantList& row) {
        if (!row[HesapRaporu::sutun("Id")].isNull())
            out << row[HesapRaporu::sutun("Id")].toLongLong();
    });
    return out;
}

// A rendered page as text: each table row on one line, its cells between
// bars; other paragraphs as they are.
QString asText(const QTextDocument& doc)
{
    QStringList lines;
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    QTextCursor cur = cell.firstCursorPosition();
                    cur.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    cells << cur.selectedText();
                }
                lines << "| " + cells.join(" | ") + " |";
            }
        } else if (it.currentBlock().isValid() && !it.currentBlock().text().trimmed().isEmpty()) {
            lines << it.currentBlock().text();
        }
    }
    return lines.join('\n') + '\n';
}

} // namespace

class TestHesapRaporu : public QObject {
    Q_OBJECT
private slots:
    void filtersChooseRows_data();
    void filtersChooseRows();
    void sameDayRowsRunByDocumentNumber();
    void statementRunsInTheReportsOrder();
    void everyBalanceIsTheSumUpToItsRow();
    void openingBalanceStartsTheRunningBalance();
    void totalsOfAcceptedDataReport();
    void blankTitlesAndNegativeAmounts();
    void overflowIsAnErrorNotAShorterReport();
    void acceptedDataPrintsWhole();
    void printedTextMatchesExpected();
    void monthSumsFollowEveryWriter();
    void olderCompanyGetsTheReportIndex();
    void cliTakesTheWindowFilters();
};

void TestHesapRaporu::filtersChooseRows_data()
{
    QTest::addColumn<QDate>("bas");
    QTest::addColumn<QDate>("bit");
    QTest::addColumn<QString>("plaka");
    QTest::addColumn<QString>("unvan");
    QTest::addColumn<QString>("islemTuru");
    QTest::addColumn<QString>("tipi");
    QTest::addColumn<QList<int>>("expected"); // fixture row numbers, in report order

    const QDate none;
    // Rows (see the fixture): 1 Cari Borç 01.03 ARSLAN'IN %5 ; 2 Cari Alacak 02.03 ARSLAN ;
    // 3 Muh. Tahsilat 02.03 no title (NULL) ; 4 Muh. Tediye 03.03 empty title ; 5 Pers. Borç 04.03 Ayşe ;
    // 6 Pers. Alacak 05.03 Ayşe ; 7 KrediKartı 06.03 KOÇ, plate 34 ABC 123, type MAZOT
    QTest::newRow("no filters") << none << none << ""
                                << ""
                                << ""
                                << "" << QList<int> { 1, 2, 3, 5, 6, 7 };
    QTest::newRow("kind Cari") << none << none << ""
                               << ""
                               << ""
                               << "Cari" << QList<int> { 1, 2 };
    QTest::newRow("kind Muh") << none << none << ""
                              << ""
                              << ""
                              << "Muh" << QList<int> { 3 };
    QTest::newRow("kind Pers") << none << none << ""
                               << ""
                               << ""
                               << "Pers" << QList<int> { 5, 6 };
    QTest::newRow("kind Cari Borç") << none << none << ""
                                    << ""
                                    << ""
                                    << "Cari Borç" << QList<int> { 1 };
    QTest::newRow("title prefix, any case") << none << none << ""
                                            << "arslan"
                                            << ""
                                            << "" << QList<int> { 1, 2 };
    QTest::newRow("title with apostrophe and %") << none << none << ""
                                                 << "ARSLAN'IN %"
                                                 << ""
                                                 << "" << QList<int> { 1 };
    QTest::newRow("title % alone is a percent sign") << none << none << ""
                                                     << "%"
                                                     << ""
                                                     << "" << QList<int> {};
    QTest::newRow("date range") << QDate(2025, 3, 2) << QDate(2025, 3, 4) << ""
                                << ""
                                << ""
                                << "" << QList<int> { 2, 3, 5 };
    QTest::newRow("to date alone: up to that day") << none << QDate(2025, 3, 2) << ""
                                                   << ""
                                                   << ""
                                                   << "" << QList<int> { 1, 2, 3 };
    QTest::newRow("from date alone: from that day on") << QDate(2025, 3, 5) << none << ""
                                                       << ""
                                                       << ""
                                                       << "" << QList<int> { 6, 7 };
    QTest::newRow("plate") << none << none << "34 ABC 123"
                           << ""
                           << ""
                           << "" << QList<int> { 7 };
    QTest::newRow("transaction type") << none << none << ""
                                      << ""
                                      << "MAZOT"
                                      << "" << QList<int> { 7 };
    QTest::newRow("all together") << QDate(2025, 3, 1) << QDate(2025, 3, 31) << "34 ABC 123"
                                  << "KOÇ"
                                  << "MAZOT"
                                  << "Kredi" << QList<int> { 7 };
}

void TestHesapRaporu::filtersChooseRows()
{
    QFETCH(QDate, bas);
    QFETCH(QDate, bit);
    QFETCH(QString, plaka);
    QFETCH(QString, unvan);
    QFETCH(QString, islemTuru);
    QFETCH(QString, tipi);
    QFETCH(QList<int>, expected);

    TestCompany company;
    Database& db = company.db();
    QList<qint64> rows { 0 };
    rows << satir(db, QDate(2025, 3, 1), "B1", "Cari Borç", "ARSLAN'IN %5 NAKLİYAT", "100", "");
    rows << satir(db, QDate(2025, 3, 2), "B2", "Cari Alacak", "ARSLAN NAKLİYAT", "", "30");
    rows << db.insert("TBLHesap",
        { { "Tarih", QDate(2025, 3, 2) }, { "BelgeNo", "B3" }, { "Tipi", "Muh. Tahsilat" }, { "Borc", "7" } });
    rows << satir(db, QDate(2025, 3, 3), "B4", "Muh. Tediye", "", "", "5");
    rows << satir(db, QDate(2025, 3, 4), "B5", "Pers. Borç", "Ayşe Demir", "50", "");
    rows << satir(db, QDate(2025, 3, 5), "B6", "Pers. Alacak", "Ayşe Demir", "", "20");
    rows << satir(db, QDate(2025, 3, 6), "B7", "KrediKartı", "KOÇ OTOMOTİV", "12,5", "",
        { { "Plaka", "34 ABC 123" }, { "IslemTuru", "MAZOT" } });

    HesapRaporFiltresi f { bas, bit, plaka, unvan, islemTuru, tipi, {} };
    QList<qint64> want;
    for (int n : expected)
        want << rows[n];
    QCOMPARE(ids(db, f), want);

    // The window's way (a page, then count and totals) sees the same rows.
    HesapRaporu r(db, f);
    r.ac();
    QCOMPARE(r.toplamlar().satir, qint64(want.size()));
    // With a from-date the first line carries what came before.
    const int ilk = bas.isValid() ? 1 : 0;
    QCOMPARE(r.satirSayisi(), qint64(want.size() + ilk));
    Money borc, alacak;
    const Money devreden = r.devreden();
    if (ilk)
        QCOMPARE(r.deger(0, "Aciklama").toString(), HesapRaporu::DevredenYazisi);
    for (int i = 0; i < want.size(); ++i) {
        QCOMPARE(r.deger(i + ilk, "Id").toLongLong(), want[i]);
        QCOMPARE(r.deger(i + ilk, "sira").toLongLong(), qint64(i + 1));
        borc += r.deger(i + ilk, "Borc").value<Money>();
        alacak += r.deger(i + ilk, "Alacak").value<Money>();
        QCOMPARE(r.deger(i + ilk, "Bakiye").value<Money>(), devreden + borc - alacak);
    }
    QCOMPARE(r.toplamlar().borc, borc);
    QCOMPARE(r.toplamlar().alacak, alacak);
}

void TestHesapRaporu::sameDayRowsRunByDocumentNumber()
{
    TestCompany company;
    Database& db = company.db();
    // Entered in another order than their document numbers.
    const qint64 b = satir(db, QDate(2025, 3, 2), "B-2", "Cari Borç", "ARSLAN", "100", "");
    const qint64 a = satir(db, QDate(2025, 3, 2), "B-1", "Cari Alacak", "ARSLAN", "", "40");
    const qint64 none = satir(db, QDate(2025, 3, 2), QString(), "Cari Borç", "ARSLAN", "1", "");
    const qint64 first = satir(db, QDate(2025, 3, 1), "Z-9", "Cari Borç", "ARSLAN", "10", "");

    HesapRaporu r(db);
    r.ac();
    QCOMPARE(r.toplamlar().satir, 4);
    // By date, then document number (none before any), then entry.
    const QList<qint64> order { first, none, a, b };
    const QStringList balances { "10,00", "11,00", "-29,00", "71,00" };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(r.deger(i, "Id").toLongLong(), order[i]);
        QCOMPARE(r.deger(i, "Bakiye").value<Money>().toString(), balances[i]);
    }
}

// The statement and the customer's movements list a day's rows in the
// report's order, so every running balance is the same number.
void TestHesapRaporu::statementRunsInTheReportsOrder()
{
    TestCompany company;
    Database& db = company.db();
    company.addCustomer("C1", "ARSLAN");
    const QVariantMap kod { { "CariKod", "C1" } };
    const qint64 b = satir(db, QDate(2025, 3, 2), "B-2", "Cari Borç", "ARSLAN", "100", "", kod);
    const qint64 a = satir(db, QDate(2025, 3, 2), "B-1", "Cari Alacak", "ARSLAN", "", "40", kod);
    const qint64 once = satir(db, QDate(2025, 3, 1), "Z", "Cari Borç", "ARSLAN", "10", "", kod);
    HesapRaporFiltresi f;
    f.cariKod = "C1";
    const QList<qint64> rapor = ids(db, f);
    QCOMPARE(rapor, (QList<qint64> { once, a, b }));
    QList<qint64> ekstre;
    QList<Money> bakiyeler;
    CariEkstre::hesapla(db, "C1", {}, QDate(2025, 3, 31)).herSatir([&](const EkstreSatiri& r) {
        ekstre << r.id;
        bakiyeler << r.bakiye;
    });
    QCOMPARE(ekstre, rapor);
    QCOMPARE(bakiyeler[1], Money::fromInt(-30));
    QList<qint64> hareketler;
    QSqlQuery q = LedgerService(db).statement("C1");
    while (q.next())
        hareketler << q.value("Id").toLongLong();
    QCOMPARE(hareketler, rapor);
}

void TestHesapRaporu::everyBalanceIsTheSumUpToItsRow()
{
    TestCompany company;
    Database& db = company.db();
    DemoOptions o;
    o.ledgerRows = 2500;
    o.customers = 40;
    DemoCompany::fill(db, o);
    // Keys with holes: rows without a date, without a document number,
    // without amounts, and many on one day.
    for (int i = 0; i < 150; ++i)
        db.insert("TBLHesap",
            { { "Tarih", i % 10 == 0 ? QVariant() : QVariant(QDate(2024, 6, 1)) },
                { "BelgeNo", i % 3 == 0 ? QVariant() : QVariant(QString("D%1").arg(i % 7)) }, { "Tipi", "Cari Borç" },
                { "CariUnv", "YILMAZ" }, { "Borc", i % 4 == 0 ? QVariant() : QVariant(QString::number(i * 3 + 1)) },
                { "Alacak", i % 5 == 0 ? QVariant(QString::number(i)) : QVariant() } });

    HesapRaporFiltresi cari;
    cari.tipi = "Cari";
    HesapRaporFiltresi yil;
    yil.bas = QDate(2024, 1, 1);
    yil.bit = QDate(2024, 12, 31);
    for (const HesapRaporFiltresi& f : { HesapRaporFiltresi {}, cari, yil }) {
        // The plain recomputation: the rows in the report's order, summed.
        QList<qint64> order;
        QList<Money> expected;
        Money run;
        const int ilk = f.bas.isValid() ? 1 : 0;
        HesapRaporu(db, f).herSatir([&](const QVariantList& row) {
            if (row[HesapRaporu::sutun("Id")].isNull()) { // "Devreden"
                run = row[HesapRaporu::sutun("Bakiye")].value<Money>();
                order << 0;
                expected << run;
                return;
            }
            order << row[HesapRaporu::sutun("Id")].toLongLong();
            run += Money::fromVariant(row[HesapRaporu::sutun("Borc")])
                - Money::fromVariant(row[HesapRaporu::sutun("Alacak")]);
            expected << run;
            QCOMPARE(row[HesapRaporu::sutun("Bakiye")].value<Money>(), run); // the export statement's own
        });
        QVERIFY(order.size() > 300);
        // Read in slices, as from the server: the same rows and balances.
        {
            HesapRaporu dilimli(db, f);
            dilimli.setDilimBoyu(7);
            int i = 0;
            dilimli.herSatir([&](const QVariantList& row) {
                QCOMPARE(row[HesapRaporu::sutun("Id")].toLongLong(), order[i]);
                QCOMPARE(row[HesapRaporu::sutun("sira")].toLongLong(), qint64(i + 1 - ilk) * (order[i] != 0));
                QCOMPARE(row[HesapRaporu::sutun("Bakiye")].value<Money>(), expected[i]);
                ++i;
            });
            QCOMPARE(i, order.size());
        }

        HesapRaporu r(db, f);
        r.setMaxCachedPages(3);
        r.ac();
        QCOMPARE(r.toplamlar().satir + ilk, qint64(order.size()));
        QCOMPARE(r.devreden() + r.toplamlar().bakiye(), expected.last());
        // Pages in the order a user might drag the scroll bar: the end, the
        // middle, the start, backwards, and one page after another.
        const int pages = int((order.size() + HesapRaporu::SayfaBoyu - 1) / HesapRaporu::SayfaBoyu);
        QList<int> visits { pages - 1, pages / 2, 0, pages - 2, 1, pages / 2 + 1, pages / 2 - 1 };
        for (int p = 0; p < pages; ++p)
            visits << p;
        for (int p : visits) {
            for (int i = p * HesapRaporu::SayfaBoyu; i < qMin<int>(order.size(), (p + 1) * HesapRaporu::SayfaBoyu);
                 ++i) {
                QCOMPARE(r.deger(i, "Id").toLongLong(), order[i]); // "Devreden": none, 0
                QCOMPARE(r.deger(i, "Bakiye").value<Money>(), expected[i]);
            }
        }
        QVERIFY(r.cachedPages() <= 3);
    }
}

void TestHesapRaporu::openingBalanceStartsTheRunningBalance()
{
    TestCompany company;
    Database& db = company.db();
    // Before the period: owed 403.125,05 (another customer's row stays out).
    satir(db, QDate(2025, 1, 10), "A", "Cari Borç", "ARSLAN", "500000", "");
    satir(db, QDate(2025, 2, 10), "B", "Cari Alacak", "ARSLAN", "", "96874,95");
    satir(db, QDate(2025, 2, 11), "B", "Cari Borç", "KOÇ", "77", "");
    const qint64 mart = satir(db, QDate(2025, 3, 1), "C", "Cari Alacak", "ARSLAN", "", "438560,77");
    satir(db, QDate(2025, 4, 1), "D", "Cari Borç", "ARSLAN", "5", "");
    HesapRaporFiltresi f;
    f.unvan = "ARSLAN";
    f.bas = QDate(2025, 3, 1);
    f.bit = QDate(2025, 3, 31);
    HesapRaporu r(db, f);
    r.ac();
    QVERIFY(r.devredenVar());
    QCOMPARE(r.devreden().toString(), QString("403.125,05"));
    QCOMPARE(r.satirSayisi(), qint64(2));
    QCOMPARE(r.deger(0, "Aciklama").toString(), QString("Devreden"));
    QCOMPARE(r.deger(0, "Tarih").toDate(), QDate(2025, 3, 1));
    QVERIFY(r.deger(0, "Borc").isNull());
    QVERIFY(r.deger(0, "sira").isNull());
    QCOMPARE(r.deger(0, "Bakiye").value<Money>().toString(), QString("403.125,05"));
    QCOMPARE(r.deger(1, "Id").toLongLong(), mart);
    QCOMPARE(r.deger(1, "Bakiye").value<Money>().toString(), QString("-35.435,72"));
    // Totals are the period's rows; the print starts with the same line.
    QCOMPARE(r.toplamlar().alacak.toString(), QString("438.560,77"));
    const ReportDataset ds = r.dataset().held();
    QCOMPARE(ds.rowCount(), 2);
    QCOMPARE(ds.row(0).value(HesapRaporu::sutun("Aciklama")).toString(), QString("Devreden"));
    QCOMPARE(ds.row(1).value(HesapRaporu::sutun("sira")).toLongLong(), qint64(1));
    QCOMPARE(ds.row(1).value(HesapRaporu::sutun("Bakiye")).value<Money>().toString(), QString("-35.435,72"));
}

// The services keep each side's total in range; the report must then never
// refuse what they accepted, though |Borç| + |Alacak| leaves the range.
void TestHesapRaporu::totalsOfAcceptedDataReport()
{
    TestCompany company;
    Database& db = company.db();
    db.exec("INSERT INTO TBLHesap (Tarih, BelgeNo, Tipi, CariUnv, Borc, Alacak) VALUES "
            "('2025-03-02 00:00:00', 'B', 'Cari Borç', 'ARSLAN', 5000000000000000000, 0),"
            "('2025-03-03 00:00:00', 'C', 'Cari Alacak', 'ARSLAN', 0, 5000000000000000000)");
    HesapRaporu r(db);
    r.ac();
    QCOMPARE(r.toplamlar().satir, qint64(2));
    QCOMPARE(r.toplamlar().bakiye(), Money());
    QCOMPARE(r.deger(1, "Bakiye").value<Money>(), Money());
}

// Rows written by other programs: a title of blanks only counts as empty
// (one with a leading blank or tab does not), and negative amounts widen
// the running balance's bounds the way the balances themselves run.
void TestHesapRaporu::blankTitlesAndNegativeAmounts()
{
    TestCompany company;
    Database& db = company.db();
    db.exec("INSERT INTO TBLHesap (Tarih, BelgeNo, Tipi, CariUnv, Borc, Alacak) VALUES "
            "('2025-03-01 00:00:00', 'A', 'Cari Borç', NULL, 100000, 0),"
            "('2025-03-02 00:00:00', 'B', 'Cari Borç', '   ', 70000, 0),"
            "('2025-03-03 00:00:00', 'C', 'Cari Alacak', ' X', -50000, 0),"
            "('2025-03-04 00:00:00', 'D', 'Cari Alacak', :pTab, 0, -30000),"
            "('2025-03-05 00:00:00', 'E', 'Cari Alacak', '', 0, 90000),"
            "('2025-03-06 00:00:00', 'F', 'Cari Alacak', 'Z', 0, 40000)",
        { { "pTab", "\tY" } });
    HesapRaporu r(db);
    r.ac();
    const HesapRaporToplami& t = r.toplamlar();
    QCOMPARE(t.satir, qint64(4)); // A, C, D, F
    QCOMPARE(t.borc, Money::fromInt(5));
    QCOMPARE(t.alacak, Money::fromInt(1));
    QList<Money> balances;
    for (int i = 0; i < 4; ++i)
        balances << r.deger(i, "Bakiye").value<Money>();
    QCOMPARE(balances, (QList<Money> { Money::fromInt(10), Money::fromInt(5), Money::fromInt(8), Money::fromInt(4) }));
    // Debits and negative credits at most, credits and negative debits at least.
    QCOMPARE(t.enCokBakiye, Money::fromInt(13));
    QCOMPARE(t.enAzBakiye, Money::fromInt(-9));
}

void TestHesapRaporu::overflowIsAnErrorNotAShorterReport()
{
    TestCompany company;
    Database& db = company.db();
    satir(db, QDate(2025, 3, 1), "A", "Cari Borç", "ARSLAN", "1", "");
    // Two amounts whose sum leaves the 64-bit range of ten-thousandths (in
    // two months: one month's sum out of range is refused by the engine).
    db.exec("INSERT INTO TBLHesap (Tarih, BelgeNo, Tipi, CariUnv, Borc) VALUES "
            "('2025-03-02 00:00:00', 'B', 'Cari Borç', 'ARSLAN', 9000000000000000000),"
            "('2025-04-03 00:00:00', 'C', 'Cari Borç', 'ARSLAN', 9000000000000000000)");
    // The grid's first page, the totals and the whole report each fail
    // with the same message, none of them with fewer rows.
    const QList<std::function<void(HesapRaporu&)>> steps { [](HesapRaporu& r) { r.ac(); },
        [](HesapRaporu& r) { r.toplamlar(); }, [](HesapRaporu& r) { r.dataset(); } };
    for (const auto& step : steps) {
        HesapRaporu r(db);
        try {
            step(r);
            QFAIL("an overflowing balance or total must be an error");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("çok büyük"), qPrintable(e.message()));
        }
    }
    // So does the balance brought forward, from the months' sums.
    HesapRaporFiltresi mayis;
    mayis.bas = QDate(2025, 5, 1);
    try {
        HesapRaporu(db, mayis).ac();
        QFAIL("an overflowing balance brought forward must be an error");
    } catch (const AppError& e) {
        QVERIFY2(e.message().contains("çok büyük"), qPrintable(e.message()));
    }
    try {
        db.exec("INSERT INTO TBLHesap (Tarih, Tipi, CariUnv, Borc) VALUES ('2025-04-04 00:00:00', 'Cari Borç', 'X', "
                "9000000000000000000)");
        QFAIL("a month's sum out of range must stop the statement");
    } catch (const AppError& e) {
        QVERIFY2(e.message().contains("en büyük tutarı aştı"), qPrintable(e.message()));
    }
    // Another report's reader stops the same way.
    try {
        ReportDataset::fromQuery(
            db, "SELECT Id, SUM(Borc) OVER (ORDER BY Id ROWS UNBOUNDED PRECEDING) AS S FROM TBLHesap ORDER BY Id");
        QFAIL("a failing step must not end the rows quietly");
    } catch (const AppError&) {
    }
}

// A running balance is a state, not a flow: the sum of its rows is no
// figure and, near the limits of amounts the services accept, leaves any
// range (as does a column of unit prices). The page and the files of such a
// ledger come out whole, with the totals of the amounts.
void TestHesapRaporu::acceptedDataPrintsWhole()
{
    TestCompany company;
    Database& db = company.db();
    db.exec("INSERT INTO TBLHesap (Tarih, BelgeNo, Tipi, CariUnv, Borc, Alacak, Fiyat) VALUES "
            "('2025-03-02 00:00:00', 'B', 'Cari Borç', 'ARSLAN', 5000000000000000000, 0, 900000000000000),"
            "('2025-03-03 00:00:00', 'C', 'Cari Borç', 'ARSLAN', 1000000000000000, 0, 900000000000000),"
            "('2025-03-04 00:00:00', 'D', 'Cari Alacak', 'ARSLAN', 0, 3000000000000000000, NULL)");
    ReportInfo info;
    info.title = "Hesap İşlemleri";
    const ReportDataset data = HesapRaporu(db).dataset();
    QVERIFY(data.isStreamed());
    QCOMPARE(data.rowCount(), 3);
    const QString html = Report(ReportTemplate::defaultFor("HesapRap"), data, info).html();
    QVERIFY(html.contains("500.100.000.000.000,00")); // the debits' total
    QVERIFY(html.contains("300.000.000.000.000,00")); // the credits'
    QVERIFY(html.contains("200.100.000.000.000,00")); // the last balance
    const QStringList lines = ReportExport::csv(data).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 3 + 1); // captions, rows, the filter
    QVERIFY(lines[3].contains(";200100000000000,00"));
}

void TestHesapRaporu::printedTextMatchesExpected()
{
    TestCompany company;
    Database& db = company.db();
    satir(db, QDate(2025, 3, 1), "B-1", "Cari Borç", "ARSLAN NAKLİYAT", "1234,56", "",
        { { "Plaka", "34 ABC 123" }, { "Miktar", 10.5 }, { "Fiyat", 117.58 }, { "KdvTutar", "205,76" },
            { "Aciklama", "Gebze - Ankara" }, { "IslemTuru", "Günlük İşlem C/H" } });
    satir(db, QDate(2025, 3, 1), "A-7", "Cari Alacak", "ARSLAN NAKLİYAT", "", "200");
    satir(db, QDate(2025, 3, 3), "C-1", "Cari Borç", "KOÇ OTOMOTİV", "5000", "", { { "Miktar", 2.25 } });
    satir(db, QDate(2025, 3, 4), "C-2", "Muh. Tediye", "KOÇ OTOMOTİV", "", "750,25");
    HesapRaporFiltresi f;
    f.bas = QDate(2025, 3, 1);
    f.bit = QDate(2025, 3, 31);
    f.tipi = "Cari";

    ReportInfo info;
    info.title = "Hesap İşlemleri";
    info.company = "SAVU NAKLİYAT";
    info.printedAt = QDateTime(QDate(2025, 4, 1), QTime(9, 30));
    const Report report(ReportTemplate::defaultFor("HesapRap"), HesapRaporu(db, f).dataset(), info);
    QTextDocument doc;
    doc.setHtml(report.html());
    const QString text = asText(doc);

    const QString golden = qEnvironmentVariable("SAVU_TEST_DATA") + "/HesapRap.txt";
    if (qEnvironmentVariableIsSet("SAVU_UPDATE_GOLDEN")) {
        QFile out(golden);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    QFile expected(golden);
    QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(golden));
    QCOMPARE(text, QString::fromUtf8(expected.readAll()));
}

// The months' sums the engine keeps follow every writer, the program's and
// another program's (inserts, moves to another month, titles blanked and
// renamed, deletions), and the balance brought forward read from them is the
// plain sum of the rows before the first day, wherever that day falls.
void TestHesapRaporu::monthSumsFollowEveryWriter()
{
    TestCompany company;
    Database& db = company.db();
    QList<qint64> ids;
    for (int i = 0; i < 60; ++i)
        ids << satir(db, i % 9 == 0 ? QDate() : QDate(2024, 11, 1).addDays(i * 5), QString("B%1").arg(i % 4),
            "Cari Borç", i % 7 == 0 ? "   " : "ARSLAN", QString::number(i * 101 + 7), i % 3 ? "" : QString::number(i));
    db.exec("UPDATE TBLHesap SET Tarih = '2025-02-14 00:00:00' WHERE Id = :pId", { { "pId", ids[10] } });
    db.exec("UPDATE TBLHesap SET Borc = Borc + 5000 WHERE Id IN (:pA, :pB)", { { "pA", ids[11] }, { "pB", ids[12] } });
    db.exec("UPDATE TBLHesap SET CariUnv = '' WHERE Id = :pId", { { "pId", ids[13] } });
    db.exec("UPDATE TBLHesap SET CariUnv = 'ARSLAN' WHERE Id = :pId", { { "pId", ids[14] } }); // was blanks
    db.exec("UPDATE TBLHesap SET CariUnv = 'ARSLAN KARDEŞLER' WHERE CariUnv = 'ARSLAN'");
    db.exec("UPDATE TBLHesap SET Tarih = NULL WHERE Id = :pId", { { "pId", ids[15] } });
    db.exec("DELETE FROM TBLHesap WHERE Id IN (:pA, :pB)", { { "pA", ids[16] }, { "pB", ids[18] } });
    {
        Transaction tx(db);
        db.remove("TBLHesap", ids[20]);
        db.update("TBLHesap", ids[21], { { "Alacak", "12,34" }, { "Tarih", QDate(2025, 1, 31) } });
        tx.commit();
    }
    QCOMPARE(db.monthTotalsOff(), QList<int>());

    auto plainSum = [&](const HesapRaporFiltresi& f) {
        QString sql = "SELECT COALESCE(SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)),0) FROM TBLHesap "
                      "WHERE (CariUnv IS NULL OR trim(CariUnv) <> '') AND (Tarih < :pBas OR Tarih IS NULL)";
        QVariantMap p { { "pBas", f.bas.startOfDay() } };
        if (f.bit.isValid()) {
            sql += " AND Tarih < :pBit";
            p.insert("pBit", f.bit.addDays(1).startOfDay());
        }
        return Money::fromCount(db.scalar(sql, p).toLongLong());
    };
    int nonZero = 0;
    for (const QDate& bas : { QDate(2020, 1, 1), QDate(2024, 11, 1), QDate(2024, 12, 17), QDate(2025, 1, 1),
             QDate(2025, 1, 31), QDate(2025, 2, 15), QDate(2030, 6, 30) }) {
        for (const QDate& bit : { QDate(), bas.addDays(40) }) {
            HesapRaporFiltresi f;
            f.bas = bas;
            f.bit = bit;
            HesapRaporu r(db, f);
            r.ac();
            QCOMPARE(r.devreden(), plainSum(f));
            nonZero += r.devreden() != Money();
        }
    }
    QVERIFY(nonZero > 8);

    // Written by hand, the sums are found out.
    db.exec("UPDATE \"TBLHesapAy\" SET \"Borc\" = \"Borc\" + 1 WHERE \"Ay\" = 202412");
    QCOMPARE(db.monthTotalsOff(), QList<int> { 202412 });
}

void TestHesapRaporu::olderCompanyGetsTheReportIndex()
{
    TestCompany company;
    Database& db = company.db();
    satir(db, QDate(2025, 3, 1), "A", "Cari Borç", "ARSLAN", "10", "");
    satir(db, QDate(), "B", "Cari Borç", "ARSLAN", "3", "");
    satir(db, QDate(2023, 7, 9), "C", "Cari Alacak", "KOÇ", "", "4");
    // Made before the months' sums were kept: neither they nor the engine's
    // triggers are there.
    for (const char* trigger : { "TR_HesapAy_Ekle", "TR_HesapAy_Sil", "TR_HesapAy_Degistir" })
        db.exec(QString("DROP TRIGGER \"%1\"").arg(trigger) + (db.dialect().isServer() ? " ON \"TBLHesap\"" : ""));
    db.exec("DROP TABLE \"TBLHesapAy\"");
    satir(db, QDate(2025, 3, 9), "D", "Cari Borç", "KOÇ", "5", "");
    db.exec("DROP INDEX \"IX_Hesap_Rapor\"");
    db.exec("DELETE FROM TBLSurum");
    db.exec("INSERT INTO TBLSurum (Surum) VALUES (1)");
    db.close();
    db.open(company.settings());
    QVERIFY(company.hasIndex("IX_Hesap_Rapor"));
    QCOMPARE(db.schemaVersion(), Schema::Version);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM \"TBLHesapAy\"").toInt(), 3);
    QCOMPARE(db.monthTotalsOff(), QList<int>());
    satir(db, QDate(2025, 4, 1), "E", "Cari Borç", "KOÇ", "1", "");
    QCOMPARE(db.monthTotalsOff(), QList<int>());
}

void TestHesapRaporu::cliTakesTheWindowFilters()
{
    const QString cli = qEnvironmentVariable("SAVU_CLI");
    if (cli.isEmpty())
        QSKIP("SAVU_CLI is set by ctest");
    TestCompany company;
    Database& db = company.db();
    company.addCustomer("C001", "ARSLAN NAKLİYAT");
    satir(db, QDate(2025, 2, 28), "A", "Cari Borç", "ARSLAN NAKLİYAT", "999", "", { { "CariKod", "C001" } });
    satir(db, QDate(2025, 3, 1), "B", "Cari Borç", "ARSLAN NAKLİYAT", "100", "",
        { { "CariKod", "C001" }, { "Plaka", "34 ABC 123" } });
    satir(db, QDate(2025, 3, 1), "A", "Cari Alacak", "ARSLAN NAKLİYAT", "", "40,5", { { "CariKod", "C001" } });
    satir(db, QDate(2025, 3, 2), "C", "Pers. Borç", "Ayşe", "60", "");
    db.close();

    const QString csv = company.folder() + "/rapor.csv";
    auto run = [&](const QStringList& extra) {
        QProcess p;
        p.start(cli, company.cliArgs() + QStringList { "report", "HesapRap", "--csv", csv } + extra);
        p.waitForFinished(60000);
        return p.exitCode();
    };
    QCOMPARE(run({ "--from", "2025-03-01", "--to", "2025-03-31", "--customer", "C001", "--kind", "Cari" }), 0);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The rows come first; the report's own fields follow after an empty line.
    const QString rows = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).section("\r\n\r\n", 0, 0);
    const QStringList lines = rows.split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].endsWith(";Sıra;Bakiye"));
    // What came before the first day, then the same day's document A before
    // B; the balance runs on from it in that order.
    QVERIFY2(lines[1].contains(";Devreden;") && lines[1].endsWith(";;999,00"), qPrintable(lines[1]));
    QVERIFY2(lines[2].contains(";A;") && lines[2].endsWith(";1;958,50"), qPrintable(lines[2]));
    QVERIFY2(lines[3].contains(";B;") && lines[3].endsWith(";2;1058,50"), qPrintable(lines[3]));

    // The last day alone filters too.
    f.close();
    QCOMPARE(run({ "--to", "2025-02-28" }), 0);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList once = QString::fromUtf8(f.readAll()).section("\r\n\r\n", 0, 0).split("\r\n", Qt::SkipEmptyParts);
    f.close();
    QCOMPARE(once.size(), 2);
    QVERIFY2(once[1].endsWith(";1;999,00"), qPrintable(once[1]));

    QCOMPARE(run({ "--plate", "34 ABC 123" }), 0);
    QCOMPARE(run({ "--from", "31.03.2025" }), 2);
    QCOMPARE(run({ "--customer", "C999" }), 1);
}

QTEST_MAIN(TestHesapRaporu)
#include "tst_hesaprapor.moc"
