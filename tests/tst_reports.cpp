// The report engine without windows: every shipped template prints its rows
// and totals, long reports page cleanly, the spreadsheet keeps numbers as
// numbers, templates that are missing or broken are reported by file name,
// and savu-cli renders without a display.
#include "db/FirmaAyarlari.h"
#include "db/SpreadsheetReader.h"
#include "reports/RaporVerileri.h"
#include "reports/Report.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportDocument.h"
#include "reports/ReportExport.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"
#include "reports/RowBand.h"
#include "support/ReportFixture.h"
#include "support/TestCompany.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace savu;
using namespace savu::test;

class TestReports : public QObject {
    Q_OBJECT
private slots:
    void shippedTemplatePrintsRowsAndTotals_data();
    void shippedTemplatePrintsRowsAndTotals();
    void firmTitleHeadsEveryReport_data();
    void firmTitleHeadsEveryReport();
    void amountsStayWholeAndNamesBreakBetweenWords_data();
    void amountsStayWholeAndNamesBreakBetweenWords();
    void longReportPagesWithHeaderAndWholeRows();
    void longTableLooksAsQtLaysItOut();
    void longReportIsPaintedFromItsSource();
    void firstPagesNeedOnlyTheFirstRows();
    void rowsBeyondTheFirstKeepWithinTheirColumns();
    void alikeRowsAreFoundWithTheirTexts();
    void rowFieldsReachTheTemplateWhereverItNamesThem();
    void rowsThatCannotBePaintedDirectlyAreLeftToQt_data();
    void rowsThatCannotBePaintedDirectlyAreLeftToQt();
    void forcedPageBreakStartsANewPage();
    void tableTooWideForWholeWordsStaysOnThePage();
    void spreadsheetKeepsNumbersAndDates();
    void csvUsesTurkishPlainNumbers();
    void valuesPrintAlikeInEveryForm_data();
    void valuesPrintAlikeInEveryForm();
    void filesTakeEachRowAsItIsRead();
    void rowsBeyondASheetGoOnOnTheNext();
    void missingOrBrokenTemplateNamesTheFile();
    void templatesAreCopiedOnceAndKeptAfterwards();
    void cliRendersWithoutDisplay();
};

void TestReports::shippedTemplatePrintsRowsAndTotals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    // Titles, row values and totals as the firm reads them (Turkish amounts).
    QTest::newRow("GunlukFis") << "GunlukFis"
                               << QStringList { "Günlük Sefer Fişi", "34 ABC 123", "ARSLAN", "Gebze", "1.000,00",
                                      "1.500,00", "300,00", "1.800,00", "750,25", "949,75", "Yükleme sabah yapıldı" };
    QTest::newRow("GunlukRap") << "GunlukRap" << QStringList { "Günlük Rapor", "01.03.2025", "34 ABC 123", "1.800,00" };
    QTest::newRow("HesapRap") << "HesapRap"
                              << QStringList { "Hesap İşlemleri", "B-1", "B-4", "1.234,56", "750,25", "6.234,56",
                                     "950,25", "5.284,31" };
    QTest::newRow("AylikRap") << "AylikRap"
                              << QStringList { "Aylık Rapor", "34 ABC 123", "6.234,56", "MAZOT", "750,25", "5.278,55" };
    QTest::newRow("BARap") << "BARap"
                           << QStringList { "Borç/Alacak Raporu", "C001", "C002", "1.034,56", "4.249,75", "5.284,31" };
    QTest::newRow("PerList") << "PerList"
                             << QStringList { "Personel Listesi", "Ahmet Yılmaz", "Ayşe Demir", "04.05.2020",
                                    "25.000,50", "55.000,50" };
    QTest::newRow("KartEkstre") << "KartEkstre"
                                << QStringList { "Kart Ekstresi", "İş Bankası", "Lastik", "Yedek parça", "10.04.2025",
                                       "1.500,00", "1.999,99" };
}

void TestReports::shippedTemplatePrintsRowsAndTotals()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    TestCompany company;
    fillReportCompany(company.db());
    const Report r = Report::make(company.db(), name, RaporVerileri::sample(company.db(), name));
    const QString pdf = company.folder() + "/out.pdf";
    r.writePdf(pdf);
    const QString text = pdfText(pdf);
    for (const QString& s : expected)
        QVERIFY2(text.contains(s), qPrintable(name + ": \"" + s + "\" yok\n" + text));
    QVERIFY(text.contains("Test_Firma"));
    QVERIFY(text.contains("Sayfa 1 / 1"));
}

void TestReports::firmTitleHeadsEveryReport_data()
{
    QTest::addColumn<QString>("name");
    for (const ReportKind& k : ReportCatalog::all())
        QTest::newRow(qPrintable(k.name)) << k.name;
}

void TestReports::firmTitleHeadsEveryReport()
{
    QFETCH(QString, name);
    TestCompany company;
    fillReportCompany(company.db());
    const QString pdf = company.folder() + "/out.pdf";
    auto header = [&] {
        Report::make(company.db(), name, RaporVerileri::sample(company.db(), name)).writePdf(pdf);
        return pdfText(pdf).section(QLatin1Char('\n'), 0, 1);
    };
    // No title given: the company's name, as before there was a setting.
    QVERIFY2(header().contains("Test_Firma"), qPrintable(header()));

    FirmaAyarlari(company.db()).kaydet({ "ÖZGÜR ŞAHİN NAKLİYAT LTD. ŞTİ.", 20 });
    const QString titled = header();
    QVERIFY2(titled.contains("ÖZGÜR ŞAHİN NAKLİYAT LTD. ŞTİ."), qPrintable(titled));
    QVERIFY(!titled.contains("Test_Firma"));

    FirmaAyarlari(company.db()).kaydet({ "  ", 20 });
    QVERIFY(header().contains("Test_Firma"));
}

namespace {

// A customer title long enough to need two lines in its column.
const QString LongTitle
    = QStringLiteral("KARADENİZ ULUSLARARASI TAŞIMACILIK VE LOJİSTİK HİZMETLERİ SANAYİ TİCARET LİMİTED ŞİRKETİ");

} // namespace

void TestReports::amountsStayWholeAndNamesBreakBetweenWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("amounts");
    QTest::newRow("GunlukFis") << "GunlukFis"
                               << QStringList { "123.456,78", "126.244,17", "249.700,95", "24.940,19", "299.641,14",
                                      "299.291,14", "99.999,99" };
    QTest::newRow("HesapRap") << "HesapRap"
                              << QStringList { "249.700,95", "999.999,99", "-750.299,04", "1.249.700,94", "99.999,99" };
    QTest::newRow("BARap") << "BARap" << QStringList { "249.700,95" };
}

void TestReports::amountsStayWholeAndNamesBreakBetweenWords()
{
    QFETCH(QString, name);
    QFETCH(QStringList, amounts);
    TestCompany company;
    Database& db = company.db();
    {
        Transaction tx(db);
        db.insert("TBLCari", { { "CariKod", "K001" }, { "CariUnv", LongTitle } });
        db.insert("TBLGunluk",
            { { "Tarih", QDate(2025, 3, 1) }, { "Plaka", "34 ABC 123" }, { "Onay", true }, { "DovizTipi", "TL" },
                { "CariKod1", "K001" }, { "CariUnv1", LongTitle }, { "Basla1", "Gebze" }, { "Hedef1", "Trabzon" },
                { "Miktar1", "12345,5" }, { "Fiyat1", 99999.99 }, { "Tutar1", "123456,78" }, { "KdvOran1", 20 },
                { "KdvTutar1", "24691,36" }, { "CariKod2", "K001" }, { "CariUnv2", LongTitle },
                { "Tutar2", "126244,17" }, { "KdvOran2", 0 }, { "KdvTutar2", "248,83" }, { "AraToplam", "249700,95" },
                { "KdvToplam", "24940,19" }, { "GenToplam", "299641,14" }, { "Yakit", "350" }, { "Toplam", "350" },
                { "Kalan", "299291,14" }, { "Nots", "Uzun ünvanlı, büyük tutarlı fiş" } });
        db.insert("TBLHesap",
            { { "Tarih", QDate(2025, 3, 1) }, { "CariKod", "K001" }, { "CariUnv", LongTitle }, { "Tipi", "Cari Borç" },
                { "IslemTuru", "Günlük İşlem C/H" }, { "Borc", "249700,95" }, { "Fiyat", 99999.99 },
                { "Aciklama", "Gebze Trabzon" } });
        db.insert("TBLHesap",
            { { "Tarih", QDate(2025, 3, 2) }, { "CariKod", "K001" }, { "CariUnv", LongTitle },
                { "Tipi", "Cari Alacak" }, { "IslemTuru", "NAKİT" }, { "Alacak", "999999,99" } });
        db.insert("TBLHesap",
            { { "Tarih", QDate(2025, 3, 3) }, { "CariKod", "K001" }, { "CariUnv", LongTitle }, { "Tipi", "Cari Borç" },
                { "IslemTuru", "NAKİT" }, { "Borc", "999999,99" } });
        tx.commit();
    }
    const Report r = Report::make(db, name, RaporVerileri::sample(db, name));
    const QString pdf = qEnvironmentVariableIsSet("KEEP_PDF") ? qEnvironmentVariable("KEEP_PDF") + "-" + name + ".pdf"
                                                              : company.folder() + "/out.pdf";
    r.writePdf(pdf);
    const QString text = pdfText(pdf);
    // The text as laid out on the page: an amount cut across two lines, or a
    // word of the title cut in the middle, is not found whole.
    auto standsWhole = [&](const QString& s) {
        return QRegularExpression(
            "(^|\\s)" + QRegularExpression::escape(s) + "(\\s|$)", QRegularExpression::MultilineOption)
            .match(text)
            .hasMatch();
    };
    for (const QString& a : amounts)
        QVERIFY2(standsWhole(a), qPrintable(name + ": \"" + a + "\" tek parça değil\n" + text));
    for (const QString& word : LongTitle.split(' '))
        QVERIFY2(standsWhole(word), qPrintable(name + ": \"" + word + "\" bölünmüş\n" + text));
}

void TestReports::longReportPagesWithHeaderAndWholeRows()
{
    TestCompany company;
    Database& db = company.db();
    {
        Transaction tx(db);
        for (int i = 1; i <= 500; ++i) {
            const QString n = QString::number(i).rightJustified(4, '0');
            // A long description wraps over several lines, so a row is tall.
            db.insert("TBLHesap",
                { { "Tarih", QDate(2025, 1, 1).addDays(i / 10) }, { "CariKod", "C001" }, { "CariUnv", "ARSLAN" },
                    { "Tipi", "Cari Borç" }, { "BelgeNo", "R" + n },
                    { "Aciklama",
                        "Satır " + n
                            + " için uzun bir açıklama ki hücre birkaç satıra "
                              "sarılsın ve sayfa sonu bir satırı bölmesin SON"
                            + n },
                    { "Borc", "1" } });
        }
        tx.commit();
    }
    const Report r = Report::make(db, "HesapRap", RaporVerileri::hesapRaporu(db));
    const QString pdf
        = qEnvironmentVariableIsSet("KEEP_PDF") ? qEnvironmentVariable("KEEP_PDF") : company.folder() + "/long.pdf";
    r.writePdf(pdf);
    const QStringList pages = pdfPages(pdf);
    QVERIFY(pages.size() > 5);
    QCOMPARE(pages.size(), r.document().pageCount());

    QHash<QString, int> startPage, endPage;
    static const QRegularExpression start(QStringLiteral("\\bR(\\d{4})\\b")), end(QStringLiteral("SON(\\d{4})"));
    for (int p = 0; p < pages.size(); ++p) {
        const QString& t = pages[p];
        QVERIFY2(t.contains("Belge No") && t.contains("Açıklama") && t.contains("Bakiye"),
            qPrintable(QString("sayfa %1 başlıksız").arg(p + 1)));
        QVERIFY(t.contains(QString("Sayfa %1 / %2").arg(p + 1).arg(pages.size())));
        for (auto it = start.globalMatch(t); it.hasNext();) {
            const QString n = it.next().captured(1);
            QVERIFY2(!startPage.contains(n), qPrintable("iki kez: R" + n));
            startPage.insert(n, p);
        }
        for (auto it = end.globalMatch(t); it.hasNext();)
            endPage.insert(it.next().captured(1), p);
    }
    QCOMPARE(startPage.size(), 500);
    QCOMPARE(endPage.size(), 500);
    for (auto it = startPage.cbegin(); it != startPage.cend(); ++it)
        QVERIFY2(endPage.value(it.key()) == it.value(), qPrintable("bölünen satır: R" + it.key()));
    QVERIFY(pages.last().contains("500,00")); // the total on the last page
}

namespace {

// Page `page` (from 1) of a PDF as a grey picture at a low resolution.
QImage pdfPicture(const QString& pdf, int page)
{
    QProcess p;
    p.start("pdftoppm",
        { "-r", "40", "-gray", "-f", QString::number(page), "-l", QString::number(page), "-singlefile", pdf,
            pdf + "-" + QString::number(page) });
    p.waitForFinished(60000);
    return QImage(pdf + "-" + QString::number(page) + ".pgm");
}

// The share of pixels that differ clearly between two pictures (a grid
// line of a fraction of a pixel falls on neighbouring pixels a shade apart).
double difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 40;
    return double(differ) / (qint64(a.width()) * a.height());
}

} // namespace

// A long table is painted row by row from its cells' texts instead of being
// laid out whole by Qt; it must come out as Qt lays it out: the same pages,
// the same text in the same places, the same picture.
void TestReports::longTableLooksAsQtLaysItOut()
{
    TestCompany company;
    Database& db = company.db();
    {
        Transaction tx(db);
        for (int i = 1; i <= 260; ++i)
            db.insert("TBLHesap",
                { { "Tarih", QDate(2025, 1, 1).addDays(i / 7) }, { "CariKod", "C" + QString::number(i % 5) },
                    { "CariUnv", i % 9 ? "ARSLAN NAKLİYAT" : LongTitle }, { "Tipi", "Cari Borç" },
                    { "IslemTuru", i % 4 ? "NAKİT" : "Günlük İşlem C/H" }, { "BelgeNo", "B-" + QString::number(i) },
                    { "Aciklama", i % 13 ? "Gebze Ankara" : "Uzun bir açıklama & <işaretler> \"tırnak\" ile" },
                    { "Borc", QVariant::fromValue(Money::fromCount(qint64(i) * 1234567)) },
                    { "Miktar", i % 3 ? 0.0 : 12.5 } });
        tx.commit();
    }
    const Report r = Report::make(db, "HesapRap", RaporVerileri::hesapRaporu(db));
    const QString direct = company.folder() + "/direct.pdf", qt = company.folder() + "/qt.pdf";
    r.writePdf(direct);
    ReportDocument::setDirectRows(1 << 30);
    r.writePdf(qt);
    ReportDocument::setDirectRows(0);
    const QStringList directPages = pdfPages(direct), qtPages = pdfPages(qt);
    QVERIFY(qtPages.size() > 3);
    QCOMPARE(directPages.size(), qtPages.size());
    for (int p = 0; p < qtPages.size(); ++p)
        QCOMPARE(directPages[p], qtPages[p]);
    for (int p : { 1, 2, int(qtPages.size()) }) {
        const double d = difference(pdfPicture(direct, p), pdfPicture(qt, p));
        QVERIFY2(d < 0.01, qPrintable(QString("sayfa %1: %2").arg(p).arg(d)));
    }
}

// A long report read from its source (its rows never held) prints as the
// same report with every row held: the same pages, the same pictures. The
// preview holds the texts of the pages it shows and a few after them.
void TestReports::longReportIsPaintedFromItsSource()
{
    TestCompany company;
    Database& db = company.db();
    {
        Transaction tx(db);
        for (int i = 1; i <= 600; ++i)
            db.insert("TBLHesap",
                { { "Tarih", QDate(2025, 1, 1).addDays(i / 9) }, { "CariUnv", i % 11 ? "ARSLAN NAKLİYAT" : LongTitle },
                    { "Tipi", i % 2 ? "Cari Borç" : "Cari Alacak" }, { "BelgeNo", "B-" + QString::number(i) },
                    { "Aciklama",
                        i % 17 ? "Gebze  Ankara"
                               : "Uzun bir açıklama & <işaretler> ile, iki satıra inecek kadar uzun" },
                    { i % 2 ? "Borc" : "Alacak", QVariant::fromValue(Money::fromCount(qint64(i) * 7654321)) } });
        tx.commit();
    }
    const ReportDataset streamed = RaporVerileri::hesapRaporu(db);
    QVERIFY(streamed.isStreamed());
    const Report fromSource = Report::make(db, "HesapRap", streamed);
    const Report held = Report::make(db, "HesapRap", streamed.held());
    QVERIFY(fromSource.document().streamedRows());
    QVERIFY(!held.document().streamedRows());
    const QString a = company.folder() + "/kaynaktan.pdf", b = company.folder() + "/tutulan.pdf";
    fromSource.writePdf(a);
    held.writePdf(b);
    const QStringList pagesA = pdfPages(a), pagesB = pdfPages(b);
    QVERIFY(pagesB.size() > 10);
    QCOMPARE(pagesA, pagesB);
    for (int p : { 1, 2, int(pagesB.size()) / 2, int(pagesB.size()) })
        QCOMPARE(difference(pdfPicture(a, p), pdfPicture(b, p)), 0.0);

    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setPageLayout(fromSource.document().pageLayout());
    const ReportPages pages(fromSource.document(), writer);
    QCOMPARE(pages.count(), pagesB.size());
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    pages.paintPage(painter, 0);
    const int perPage = 600 / pages.count();
    QVERIFY2(
        pages.rowsAtHand() > 0 && pages.rowsAtHand() <= 8 * perPage, qPrintable(QString::number(pages.rowsAtHand())));
    pages.paintPage(painter, pages.count() - 1);
    QVERIFY(pages.rowsAtHand() <= 8 * perPage);
}

namespace {

const QString LongTitle2
    = QStringLiteral("ULUSLARARASI KARAYOLU TAŞIMACILIĞI VE LOJİSTİK HİZMETLERİ TİCARET LİMİTED ŞİRKETİ");

// A report of `n` rows (number, title, VAT, amount) read from a source
// that counts the rows it hands out. Row `wide` (from 0) has a long title
// and the greatest amount, which the source's summary knows (the amounts
// are not totalled: only the extremes keep their column wide enough).
Report countedReport(int n, qint64& read, int wide)
{
    QList<ReportField> fields { { "Unvan", "Ünvan" }, { "Kdv", "Kdv", ReportFieldType::Money, 2 },
        { "Tutar", "Tutar", ReportFieldType::Money, 2, false } };
    const Money greatest = Money::fromCount(987654321000);
    auto amount = [wide, greatest](int i) { return i == wide ? greatest : Money::fromCount(qint64(i % 1000) * 10000); };
    ReportDataset data = ReportDataset::streamed(
        fields,
        [n, wide, amount, &read](const ReportRowVisitor& visit) {
            for (int i = 0; i < n; ++i) {
                ++read;
                visit({ i == wide ? LongTitle2 : QStringLiteral("ARSLAN NAKLİYAT"),
                    QVariant::fromValue(Money::fromInt(1)), QVariant::fromValue(amount(i)) });
            }
        },
        n);
    data.setSummary([n, greatest] {
        ReportSummary s;
        s.totals.insert("Kdv", QVariant::fromValue(Money::fromInt(n)));
        s.extremes << QVariantList { QVariant(), QVariant(), QVariant::fromValue(Money()) }
                   << QVariantList { QVariant(), QVariant(), QVariant::fromValue(greatest) };
        return s;
    });
    const ReportTemplate tpl("Sayac",
        "<html><head><style>body { font-family: \"DejaVu Sans\"; font-size: 8.5pt; } td.sayi { text-align: right; "
        "white-space: nowrap; }</style></head><body><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
        "style=\"border-collapse: collapse;\"><thead><tr><th>No</th><th>Ünvan</th><th>Kdv</th><th>Tutar</th></tr>"
        "</thead>\n{{#satirlar}}<tr><td>R{{sira}}</td><td>{{Unvan}}</td><td class=\"sayi\">{{Kdv}}</td>"
        "<td class=\"sayi\">{{Tutar}}</td></tr>\n{{/satirlar}}<tr><td>Toplam</td><td></td><td "
        "class=\"sayi\">{{toplam.Kdv}}</td><td></td></tr></table></body></html>");
    return Report(tpl, data, ReportInfo {});
}

} // namespace

// A long report read from its source shows its first page having read its
// first rows only: the columns are sized by those and by what the source
// knows without reading (its totals, its extremes); the rest of the pages
// are laid out when asked, in one further reading that can stop and go on.
void TestReports::firstPagesNeedOnlyTheFirstRows()
{
    const int n = 50000;
    qint64 read = 0;
    const Report report = countedReport(n, read, n - 10);
    const ReportDocument document = report.document();
    QVERIFY(document.streamedRows());
    QCOMPARE(read, 0); // the totals came from the summary

    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setPageLayout(document.pageLayout());
    ReportPages pages(document, writer, ReportPages::Extent::Beginning);
    QVERIFY(!pages.isComplete());
    const int first = pages.count();
    QVERIFY2(first > 5, qPrintable(QString::number(first)));
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    pages.paintPage(painter, 0);
    // The sizing rows, then page 1 and the four after it read again.
    const int perPage = ReportDocument::sizingRows() / first + 1;
    QVERIFY2(read <= ReportDocument::sizingRows() + 1 + 5 * perPage + 1, qPrintable(QString::number(read)));

    // Stopped half-way, the pages laid out so far stay; asked again, the
    // rest follow from there.
    qint64 told = 0;
    pages.layOutRest([&](qint64 done, qint64 all) {
        told = done;
        return done < all / 2;
    });
    QVERIFY(!pages.isComplete());
    QVERIFY(told >= n / 2 && told < n);
    const int half = pages.count();
    QVERIFY(half > first);
    pages.layOutRest();
    QVERIFY(pages.isComplete());
    QVERIFY(pages.count() > 2 * half - 2);
    pages.paintPage(painter, pages.count() - 1);
}

// Rows after those the columns were sized by: a longer title wraps in its
// column (its row taller, nothing lost), the greatest amount, known from
// the source's extremes, stays whole on one line; the pages laid out step
// by step are those of the PDF.
void TestReports::rowsBeyondTheFirstKeepWithinTheirColumns()
{
    TestCompany company;
    const int n = 3000, wide = 2500;
    QVERIFY(wide > ReportDocument::sizingRows());
    qint64 read = 0;
    const Report report = countedReport(n, read, wide);
    const QString pdf = company.folder() + "/sayac.pdf";
    report.writePdf(pdf);
    const QStringList pages = pdfPages(pdf);

    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setPageLayout(report.document().pageLayout());
    ReportPages stepwise(report.document(), writer, ReportPages::Extent::Beginning);
    stepwise.layOutRest();
    QCOMPARE(stepwise.count(), pages.size());

    int at = -1;
    for (int p = 0; p < pages.size() && at < 0; ++p)
        if (pages[p].contains(QString("R%1 ").arg(wide + 1)))
            at = p;
    QVERIFY(at >= 0);
    const QString page = pages[at];
    // Beside the VAT, not over it.
    QVERIFY2(page.contains(QRegularExpression("1,00\\s+98\\.765\\.432,10")), qPrintable(page));
    for (const QString& word : LongTitle2.split(' '))
        QVERIFY2(page.contains(QRegularExpression("(^|\\s)" + QRegularExpression::escape(word) + "(\\s|$)")),
            qPrintable(word));
    // The title took more than one line of that page.
    const QStringList lines = page.split('\n');
    QVERIFY(!lines.filter("ULUSLARARASI").isEmpty());
    QVERIFY(lines.filter("ULUSLARARASI").first().indexOf("ŞİRKETİ") < 0);
    QVERIFY(pages.last().contains(QString("R%1 ").arg(n)));
    QVERIFY(pages.last().contains(QString("Sayfa %1 / %1").arg(pages.size())));
}

void TestReports::alikeRowsAreFoundWithTheirTexts()
{
    QString rows;
    for (int i = 0; i < 5; ++i)
        rows += QString("<tr><td>%1</td><td class=\"sayi\"><b>  %2,00 </b></td></tr>\n").arg(i).arg(i * 10);
    const QString html = "<table><tr><td>başlık</td></tr></table><p>ara</p><table border=\"1\"><thead><tr><th>No</th>"
                         "<th>Tutar</th></tr></thead>\n"
        + rows + "<tr class=\"toplam\"><td>Toplam</td><td>100,00</td></tr></table>";
    const std::optional<RowBand> band = RowBand::find(html, 5);
    QVERIFY(band);
    QCOMPARE(band->rowCount(), 5);
    QCOMPARE(band->cellCount(), 2);
    QCOMPARE(band->tableIndex(), 1);
    QCOMPARE(band->firstRow(), 1); // after the heading row
    QCOMPARE(band->text(3, 0), QString("3"));
    QCOMPARE(band->text(3, 1), QString("30,00"));
    QVERIFY(!RowBand::find(html, 6));
    const QString two = band->htmlWith({ 0, 4 });
    QVERIFY(two.contains(">0<") && two.contains("40,00") && !two.contains("20,00"));
    QVERIFY(two.contains("Toplam") && two.contains("başlık"));
    // Tags are recognised in any case.
    const std::optional<RowBand> upper
        = RowBand::find("<TABLE>" + QString("<TR><TD>a</TD><Td>1</tD></TR>\n").repeated(6) + "</TABLE>", 5);
    QVERIFY(upper);
    QCOMPARE(upper->rowCount(), 6);
    QCOMPARE(upper->text(5, 1), QString("1"));
    QCOMPARE(RowBand::plainText(u"  A &amp; B\n  &lt;C&gt; &quot;d&quot; &#39;e&apos; &#x130;&nbsp;x &bilinmez; "),
        QString("A & B <C> \"d\" 'e' İ\u00A0x &bilinmez;"));
}

// A row carries only the fields its template names, but a name counts
// wherever it stands: in a section, only in an inverted section (a field
// left out would read as missing there), or as a field of the report's head
// too (the row's own value wins inside the rows).
void TestReports::rowFieldsReachTheTemplateWhereverItNamesThem()
{
    ReportDataset ds(
        { { "Ad", "Ad" }, { "Not", "Not" }, { "Bos", "Bos" }, { "Firma", "Firma" }, { "Gizli", "Gizli" } });
    ds.setHeader({ { "Firma", "Firma" } }, { { "Firma", "ÜST" } });
    ds.addRow(QVariantList { "a", "x", QVariant(), "SATIR", "g" });
    ds.addRow(QVariantList { "b", QVariant(), QVariant(), "İKİ", "h" });
    const ReportTemplate tpl("Deneme",
        "{{Firma}}|{{#satirlar}}{{sira}}.{{Ad}}{{#Not}}[{{Not}}]{{/Not}}{{^Bos}}-{{/Bos}}<{{Firma}}>;{{/satirlar}}");
    QCOMPARE(ReportRenderer::html(tpl, ds, ReportInfo {}), QString("ÜST|1.a[x]<SATIR>;2.b[]<İKİ>;"));
}

void TestReports::rowsThatCannotBePaintedDirectlyAreLeftToQt_data()
{
    QTest::addColumn<QString>("row");
    QTest::newRow("line break") << "<tr><td>a<br>b</td><td>%1</td></tr>";
    QTest::newRow("two pieces") << "<tr><td>a <b>b</b></td><td>%1</td></tr>";
    QTest::newRow("picture") << "<tr><td><img src=\"x.png\"></td><td>%1</td></tr>";
    QTest::newRow("paragraph") << "<tr><td><p>a</p></td><td>%1</td></tr>";
    QTest::newRow("text between cells") << "<tr><td>a</td> b <td>%1</td></tr>";
    QTest::newRow("nested table") << "<tr><td><table><tr><td>a</td></tr></table></td><td>%1</td></tr>";
}

void TestReports::rowsThatCannotBePaintedDirectlyAreLeftToQt()
{
    QFETCH(QString, row);
    QString rows;
    for (int i = 0; i < 10; ++i)
        rows += row.arg(i);
    QVERIFY(!RowBand::find("<table>" + rows + "</table>", 5));
    // The same rows with plain cells are a band.
    QVERIFY(RowBand::find("<table>" + QString("<tr><td>a</td><td>%1</td></tr>").repeated(10) + "</table>", 5));
}

void TestReports::forcedPageBreakStartsANewPage()
{
    QCOMPARE(ReportDocument("<p>bir</p><p>iki</p>").pageCount(), 1);
    QCOMPARE(ReportDocument("<p>bir</p><p style=\"page-break-before: always\">iki</p>").pageCount(), 2);
    QCOMPARE(ReportDocument("<p style=\"page-break-after: always\">bir</p><p>iki</p>").pageCount(), 2);
}

void TestReports::tableTooWideForWholeWordsStaysOnThePage()
{
    QString cells;
    for (int i = 0; i < 10; ++i)
        cells += QString("<td>ULUSLARARASITAŞIMACILIK%1</td>").arg(i);
    const ReportDocument report("<table width=\"100%\" border=\"1\"><tr>" + cells + "</tr></table>");
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setPageLayout(report.pageLayout());
    const std::unique_ptr<QTextDocument> doc = report.parse();
    ReportDocument::layOut(*doc, writer);
    QVERIFY2(doc->size().width() <= doc->textWidth() + 1, qPrintable(QString::number(doc->size().width())));
}

void TestReports::spreadsheetKeepsNumbersAndDates()
{
    TestCompany company;
    fillReportCompany(company.db());
    const Report r = Report::make(company.db(), "HesapRap", RaporVerileri::hesapRaporu(company.db()));
    const QString xlsx = company.folder() + "/out.xlsx";
    r.writeXlsx(xlsx);

    const QByteArray sheet = unzipEntry(xlsx, "xl/worksheets/sheet1.xml");
    // Texts stand in the sheet itself (written row by row, there is no
    // table of shared strings to hold) or in that table.
    const QByteArray strings = sheet + unzipEntry(xlsx, "xl/sharedStrings.xml");
    const QByteArray styles = unzipEntry(xlsx, "xl/styles.xml");
    QVERIFY(!sheet.isEmpty());
    // Amounts are numeric cells, not text; the running balance too.
    QVERIFY(sheet.contains("<v>1234.56</v>"));
    QVERIFY(sheet.contains("<v>750.25</v>"));
    QVERIFY(sheet.contains("<v>5284.31</v>"));
    QVERIFY(!strings.contains("<t>1234"));
    QVERIFY(!strings.contains("1.234,56"));
    // Dates are date cells (serial numbers), shown as dd.mm.yyyy.
    QVERIFY(!strings.contains("01.03.2025"));
    QVERIFY(sheet.contains("<v>45717</v>")); // 1 March 2025
    QVERIFY(styles.contains("formatCode=\"#,##0.00\""));
    QVERIFY(styles.contains("formatCode=\"dd.mm.yyyy\""));
    QVERIFY(strings.contains("Belge No"));
    QVERIFY(strings.contains("ARSLAN NAKLİYAT"));
}

void TestReports::csvUsesTurkishPlainNumbers()
{
    TestCompany company;
    fillReportCompany(company.db());
    const QString csv = company.folder() + "/out.csv";
    ReportExport::writeCsv(RaporVerileri::borcAlacak(company.db()), csv);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.peek(3) == "\xEF\xBB\xBF");
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.contains("Cari Kod;Ünvan;"));
    QVERIFY(text.contains(";1034,56\r\n"));
    QVERIFY(text.contains(";4249,75\r\n"));
}

void TestReports::valuesPrintAlikeInEveryForm_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("printed"); // page, preview
    QTest::addColumn<QString>("plain"); // CSV, before quoting
    QTest::addColumn<QByteArray>("csv"); // the CSV field

    const int money = int(ReportFieldType::Money), number = int(ReportFieldType::Number),
              integer = int(ReportFieldType::Integer), date = int(ReportFieldType::Date),
              text = int(ReportFieldType::Text);
    auto m = [](qint64 count) { return QVariant::fromValue(Money::fromCount(count)); };
    const qint64 most = std::numeric_limits<qint64>::max(), least = std::numeric_limits<qint64>::min();
    QTest::newRow("debit") << money << 2 << m(12345600) << "1.234,56"
                           << "1234,56" << QByteArray("1234,56");
    QTest::newRow("negative") << money << 2 << m(-12345000) << "-1.234,50"
                              << "-1234,50" << QByteArray("-1234,50");
    QTest::newRow("kuruş half up") << money << 2 << m(12350) << "1,24"
                                   << "1,24" << QByteArray("1,24");
    QTest::newRow("kuruş half down, negative") << money << 2 << m(-12350) << "-1,24"
                                               << "-1,24" << QByteArray("-1,24");
    QTest::newRow("below a kuruş") << money << 2 << m(12349) << "1,23"
                                   << "1,23" << QByteArray("1,23");
    QTest::newRow("negative to nothing") << money << 2 << m(-49) << "0,00"
                                         << "0,00" << QByteArray("0,00");
    QTest::newRow("largest") << money << 2 << m(most) << "922.337.203.685.477,58"
                             << "922337203685477,58" << QByteArray("922337203685477,58");
    QTest::newRow("least") << money << 2 << m(least) << "-922.337.203.685.477,58"
                           << "-922337203685477,58" << QByteArray("-922337203685477,58");
    QTest::newRow("four places") << money << 4 << m(-10000001) << "-1.000,0001"
                                 << "-1000,0001" << QByteArray("-1000,0001");
    QTest::newRow("whole") << money << 0 << m(9995000) << "1.000"
                           << "1000" << QByteArray("1000");
    QTest::newRow("quantity") << number << 3 << QVariant(1234567.0625) << "1.234.567,063"
                              << "1234567,063" << QByteArray("1234567,063");
    QTest::newRow("exact half, negative") << number << 2 << QVariant(-0.125) << "-0,13"
                                          << "-0,13" << QByteArray("-0,13");
    QTest::newRow("just under a half") << number << 2 << QVariant(2.675) << "2,67"
                                       << "2,67" << QByteArray("2,67");
    QTest::newRow("negative to nothing, number") << number << 2 << QVariant(-0.001) << "-0,00"
                                                 << "-0,00" << QByteArray("-0,00");
    QTest::newRow("negative zero") << number << 2 << QVariant(-0.0) << "0,00"
                                   << "0,00" << QByteArray("0,00");
    QTest::newRow("beyond a count") << number << 2 << QVariant(1e17) << "100.000.000.000.000.000,00"
                                    << "100000000000000000,00" << QByteArray("100000000000000000,00");
    QTest::newRow("amount as number") << number << 2 << m(-5000) << "-0,50"
                                      << "-0,50" << QByteArray("-0,50");
    QTest::newRow("count") << integer << 0 << QVariant(-42) << "-42"
                           << "-42" << QByteArray("-42");
    QTest::newRow("long count") << integer << 0 << QVariant(qlonglong(least)) << "-9223372036854775808"
                                << "-9223372036854775808" << QByteArray("-9223372036854775808");
    QTest::newRow("date") << date << 0 << QVariant(QDate(2025, 3, 1)) << "01.03.2025"
                          << "01.03.2025" << QByteArray("01.03.2025");
    QTest::newRow("date and time") << date << 0 << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59)))
                                   << "31.12.2024"
                                   << "31.12.2024" << QByteArray("31.12.2024");
    QTest::newRow("early year") << date << 0 << QVariant(QDate(999, 1, 2)) << "02.01.0999"
                                << "02.01.0999" << QByteArray("02.01.0999");
    QTest::newRow("no date") << date << 0 << QVariant(QDate()) << ""
                             << "" << QByteArray();
    QTest::newRow("null amount") << money << 2 << QVariant() << ""
                                 << "" << QByteArray();
    QTest::newRow("Turkish letters") << text << 0 << QVariant(QStringLiteral("  İĞDIR ışık Şoför Çağ Ünlü Öz \t"))
                                     << "İĞDIR ışık Şoför Çağ Ünlü Öz"
                                     << "İĞDIR ışık Şoför Çağ Ünlü Öz"
                                     << QStringLiteral("İĞDIR ışık Şoför Çağ Ünlü Öz").toUtf8();
    QTest::newRow("quoted") << text << 0 << QVariant(QStringLiteral(" Şişli; \"Ltd\" ")) << "Şişli; \"Ltd\""
                            << "Şişli; \"Ltd\"" << QStringLiteral("\"Şişli; \"\"Ltd\"\"\"").toUtf8();
    QTest::newRow("line break") << text << 0 << QVariant(QStringLiteral("a\nb")) << "a\nb"
                                << "a\nb" << QByteArray("\"a\nb\"");
}

// The page, the CSV file and the spreadsheet's texts print a value alike:
// amounts rounded to the kuruş halves away from zero, numbers as the
// Turkish locale writes them, dates dd.MM.yyyy, texts trimmed and quoted
// in the CSV file only where they must be.
void TestReports::valuesPrintAlikeInEveryForm()
{
    QFETCH(int, type);
    QFETCH(int, decimals);
    QFETCH(QVariant, value);
    QFETCH(QString, printed);
    QFETCH(QString, plain);
    QFETCH(QByteArray, csv);
    const ReportField f { "Alan", "Alan", ReportFieldType(type), decimals };
    QCOMPARE(ReportDataset::format(f, value), printed);
    QCOMPARE(ReportDataset::plainText(f, value), plain);
    ReportDataset ds({ f });
    ds.addRow(QVariantList { value });
    QTemporaryDir dir;
    ReportExport::writeCsv(ds, dir.filePath("out.csv"));
    QFile file(dir.filePath("out.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
        "\xEF\xBB\xBF"
        "Alan\r\n"
            + csv + "\r\n");
}

namespace {

// Lives as long as a row handed out by a streamed dataset is held anywhere.
struct RowToken {
    static inline int alive = 0;
    RowToken() { ++alive; }
    ~RowToken() { --alive; }
};

// `n` rows (number, amount) made one at a time, each carrying a token: the
// most tokens alive after a row was handed over is how many rows the reader
// held.
ReportDataset tokenRows(int n, int& mostHeld)
{
    const QList<ReportField> fields { { "No", "No", ReportFieldType::Integer, 0 },
        { "Tutar", "Tutar", ReportFieldType::Money, 2 } };
    return ReportDataset::streamed(
        fields,
        [n, &mostHeld](const ReportRowVisitor& visit) {
            for (int i = 1; i <= n; ++i) {
                visit({ i, QVariant::fromValue(Money::fromInt(i)), QVariant::fromValue(std::make_shared<RowToken>()) });
                mostHeld = qMax(mostHeld, RowToken::alive);
            }
        },
        n);
}

} // namespace

// The spreadsheet, the CSV file and a total read a streamed report row by
// row: no row is held after it was written.
void TestReports::filesTakeEachRowAsItIsRead()
{
    QTemporaryDir dir;
    const int n = 3000;
    int mostHeld = 0;
    const ReportDataset rows = tokenRows(n, mostHeld);
    ReportExport::writeCsv(rows, dir.filePath("out.csv"));
    ReportExport::writeXlsx(rows, dir.filePath("out.xlsx"), "Liste");
    QCOMPARE(rows.total("Tutar").value<Money>(), Money::fromInt(qint64(n) * (n + 1) / 2));
    QCOMPARE(mostHeld, 0);
    QFile csv(dir.filePath("out.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.size(), 1 + n + 1); // the captions, the rows, nothing after the last CR LF
    QCOMPARE(lines[n], QByteArray("3000;3000,00\r"));
    QCOMPARE(SpreadsheetReader::read(dir.filePath("out.xlsx")).rows.size(), 1 + n);
    // Holding them (as a page layout does) would have kept them all.
    {
        const ReportDataset held = rows.held();
        QCOMPARE(RowToken::alive, n);
    }
    QCOMPARE(RowToken::alive, 0);
}

// A sheet holds a fixed number of rows (a small one here): the rest go on on
// further sheets under the same captions, none cut off.
void TestReports::rowsBeyondASheetGoOnOnTheNext()
{
    QTemporaryDir dir;
    ReportExport::setSheetRowLimit(4); // the captions and three rows
    int mostHeld = 0;
    const QString path = dir.filePath("out.xlsx");
    ReportExport::writeXlsx(tokenRows(8, mostHeld), path, "Hesap İşlemleri Raporunun Uzun Adı");
    ReportExport::setSheetRowLimit(0);
    const QStringList sheets = SpreadsheetReader::sheetNames(path);
    QCOMPARE(sheets,
        QStringList({ "Hesap İşlemleri Raporunun Uzun ", "Hesap İşlemleri Raporunun U (2)",
            "Hesap İşlemleri Raporunun U (3)" }));
    QList<int> numbers;
    for (const QString& sheet : sheets) {
        const SheetData d = SpreadsheetReader::read(path, sheet);
        QCOMPARE(d.rows.first().cells.value(0).toString(), QString("No"));
        QCOMPARE(d.rows.first().cells.value(1).toString(), QString("Tutar"));
        for (int r = 1; r < d.rows.size(); ++r)
            numbers << d.rows[r].cells.value(0).toInt();
    }
    QCOMPARE(numbers, QList<int>({ 1, 2, 3, 4, 5, 6, 7, 8 }));
}

void TestReports::missingOrBrokenTemplateNamesTheFile()
{
    TestCompany company;
    const QString folder = ReportTemplate::folderFor(company.db());
    QCOMPARE(folder, company.folder() + "/Dizayn");
    ReportTemplate::ensureFolder(folder);
    const QString path = ReportTemplate::pathIn(folder, "HesapRap");
    QVERIFY(QFile::remove(path));
    try {
        ReportTemplate::load(folder, "HesapRap");
        QFAIL("no error for a missing template");
    } catch (const TemplateProblem& p) {
        QCOMPARE(p.kind(), TemplateProblem::Missing);
        QCOMPARE(p.path(), path);
        QVERIFY(p.message().contains("HesapRap.html"));
    }

    ReportTemplate::save(path, "<html>{{#satirlar}}<p>{{Borc}}</p></html>");
    try {
        ReportTemplate::load(folder, "HesapRap");
        QFAIL("no error for a broken template");
    } catch (const TemplateProblem& p) {
        QCOMPARE(p.kind(), TemplateProblem::Broken);
        QVERIFY(p.message().contains("HesapRap.html"));
        QVERIFY(!p.detail().isEmpty());
    }
    // The other reports are untouched and still load their own layout.
    QVERIFY(ReportTemplate::load(folder, "PerList").source().contains("Personel Listesi"));
}

void TestReports::templatesAreCopiedOnceAndKeptAfterwards()
{
    TestCompany company;
    const QString folder = ReportTemplate::folderFor(company.db());
    QVERIFY(!QFile::exists(folder));
    const ReportTemplate first = ReportTemplate::load(folder, "BARap");
    QCOMPARE(first.source(), ReportTemplate::defaultSource("BARap"));
    for (const ReportKind& k : ReportCatalog::all())
        QVERIFY2(QFile::exists(ReportTemplate::pathIn(folder, k.name)), qPrintable(k.name));
    // The user's change is what the next print reads.
    ReportTemplate::save(first.path(), "<p>{{baslik}} özel</p>");
    QCOMPARE(ReportTemplate::load(folder, "BARap").source(), QString("<p>{{baslik}} özel</p>"));
}

void TestReports::cliRendersWithoutDisplay()
{
    const QString cli = qEnvironmentVariable("SAVU_CLI");
    if (cli.isEmpty())
        QSKIP("SAVU_CLI is not set");
    TestCompany company;
    fillReportCompany(company.db());
    const QString pdf = company.folder() + "/cli.pdf";
    const QString xlsx = company.folder() + "/cli.xlsx";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    p.setProcessEnvironment(env);
    p.start(cli, { "report", "BARap", "--db", company.file(), "--pdf", pdf, "--xlsx", xlsx });
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QVERIFY(pdfText(pdf).contains("5.284,31"));
    QVERIFY(unzipEntry(xlsx, "xl/worksheets/sheet1.xml").contains("<v>4249.75</v>"));

    p.start(cli, { "report", "Yok", "--db", company.file(), "--pdf", pdf });
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);

    // A missing template is an error for a scheduled job, not another layout.
    QVERIFY(QFile::remove(ReportTemplate::pathIn(ReportTemplate::folderFor(company.db()), "BARap")));
    p.start(cli, { "report", "BARap", "--db", company.file(), "--pdf", pdf });
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("BARap.html"));
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
