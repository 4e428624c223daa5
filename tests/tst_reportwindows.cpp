// The report windows as the user meets them: the voucher print and the
// personnel list in the preview, a missing or broken template answered with
// a question naming the file (and never another report's layout), and the
// designer writing the template back.
#include "db/Database.h"
#include "db/Money.h"
#include "reports/RaporVerileri.h"
#include "reports/ReportDocument.h"
#include "reports/gui/ReportDesignerWindow.h"
#include "reports/gui/ReportPageView.h"
#include "reports/gui/ReportPreviewDialog.h"
#include "reports/gui/ReportWindows.h"
#include "support/ReportFixture.h"
#include "support/TestCompany.h"
#include "ui/Messages.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace savu;
using namespace savu::test;

namespace {

// Returns an empty string when the file can't be opened, so a missing file fails the comparison
// instead of stopping the test. The bytes are read as UTF-8, so Turkish letters in templates and
// CSV survive the round trip.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Every dialog and file here is built against a throwaway company. Messages are scripted so that
// questions get queued answers and every shown message is recorded for the checks.
class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    // Each test starts scripted. Calling script() again inside a test also restarts the recorded
    // list, as the counts of one after each later call show.
    void init() { Messages::script(); }
    // Stops scripting after each test, so queued answers don't carry into the next one.
    void cleanup() { Messages::stopScript(); }

    void voucherPrintShowsLegsTotalsAndNote();
    void personnelListPrintsEveryCard();
    void previewPagesAndZooms();
    void longPreviewPaintsOnlyThePagesShown();
    void longPreviewLaysOutItsRestWhileOpen();
    void missingTemplateAsksAndNeverShowsAnotherReport();
    void brokenTemplateIsNamedAndKeptForMending();
    void designerSaveRoundTrips();
    void designerMenuItemsWithoutTemplateDoNothing();
};

// Each test builds its own TestCompany. fillReportCompany returns the id of the voucher it writes,
// and that voucher fits on one page. The PDF shows amounts with Turkish grouping, such as
// 1.000,00, while the spreadsheet stores the same amounts as raw values, such as 1000.
void TestReportWindows::voucherPrintShowsLegsTotalsAndNote()
{
    TestCompany company;
    const qint64 id = fillReportCompany(company.db());
    auto dialog = createVoucherPreview(company.db(), id, nullptr);
    QVERIFY(dialog);
    QCOMPARE(dialog->pageCount(), 1);
    const QString pdf = company.folder() + "/fis.pdf";
    QVERIFY(dialog->exportPdf(pdf));
    const QString text = pdfText(pdf);
    // The expected strings go through fromUtf8 because they hold non-ASCII letters. QVERIFY2
    // prints the one that is missing.
    for (const char* s : { "Günlük Sefer Fişi", "000001", "34 ABC 123", "ARSLAN", "KOÇ", "Ankara", "1.000,00", "500,00",
             "1.800,00", "750,25", "949,75", "Yükleme sabah yapıldı", "Sayfa 1 / 1" })
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    // A preview that opens and exports normally shows no message at all.
    QVERIFY(Messages::shown().isEmpty());
    // The spreadsheet: the legs as rows, the voucher's own fields on a second sheet.
    const QString xlsx = company.folder() + "/fis.xlsx";
    QVERIFY(dialog->exportXlsx(xlsx));
    // The xlsx is a zip archive. The entries are read straight from it: the first sheet holds a
    // leg amount and the second the voucher-level amount.
    QVERIFY(unzipEntry(xlsx, "xl/worksheets/sheet1.xml").contains("<v>1000</v>"));
    QVERIFY(unzipEntry(xlsx, "xl/worksheets/sheet2.xml").contains("<v>1800</v>"));

    // A voucher that is gone is reported, not printed empty.
    QVERIFY(!createVoucherPreview(company.db(), id + 100, nullptr));
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
}

// The personnel list is checked in all three export formats: PDF text, the spreadsheet's raw
// number and the CSV text.
void TestReportWindows::personnelListPrintsEveryCard()
{
    TestCompany company;
    fillReportCompany(company.db());
    auto dialog = createPersonnelListPreview(company.db(), nullptr);
    QVERIFY(dialog);
    QCOMPARE(dialog->report().info().title, QString("Personel Listesi"));
    const QString pdf = company.folder() + "/per.pdf";
    const QString xlsx = company.folder() + "/per.xlsx";
    const QString csv = company.folder() + "/per.csv";
    QVERIFY(dialog->exportPdf(pdf));
    QVERIFY(dialog->exportXlsx(xlsx));
    QVERIFY(dialog->exportCsv(csv));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains("Personel Listesi"));
    QVERIFY(text.contains("Ahmet Yılmaz"));
    QVERIFY(text.contains("Ayşe Demir"));
    QVERIFY(text.contains("55.000,50"));
    QVERIFY(unzipEntry(xlsx, "xl/worksheets/sheet1.xml").contains("<v>25000.5</v>"));
    QVERIFY(readFile(csv).contains("Ahmet Yılmaz"));

    // The save dialog's answer may name the open company or its journal: the
    // export is refused with a message and the books stay as they were.
    auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The database bytes are taken before the refused exports and compared afterwards to prove
    // nothing wrote to them.
    const QByteArray books = bytesOf(company.file());
    Messages::clearShown();
    // Three refused targets: the database file itself, the same file reached through "../<folder
    // name>/", so a plain string comparison of paths would miss it, and the journal's name.
    QVERIFY(!dialog->exportCsv(company.file()));
    QVERIFY(!dialog->exportPdf(
        company.folder() + "/../" + QDir(company.folder()).dirName() + "/" + QFileInfo(company.file()).fileName()));
    QVERIFY(!dialog->exportXlsx(company.file() + "-journal"));
    // A refused export must not even create the journal path as an empty file.
    QVERIFY(!QFileInfo::exists(company.file() + "-journal"));
    // One message per refusal, all carrying the same wording.
    QCOMPARE(Messages::shown().size(), 3);
    for (const Messages::Shown& m : Messages::shown())
        QVERIFY2(m.text.contains("firma veri tabanı ya da yedeği"), qPrintable(m.text));
    QCOMPARE(bytesOf(company.file()), books);
    // An empty result from quickCheck is taken as the database being intact.
    QVERIFY(Database::quickCheck(company.file()).isEmpty());
}

// 300 personnel rows force the list onto more than one page. The dialog's count must match the
// laid-out document's count.
void TestReportWindows::previewPagesAndZooms()
{
    TestCompany company;
    Database& db = company.db();
    {
        // The inserts go into one transaction, committed before the preview reads them.
        Transaction tx(db);
        for (int i = 0; i < 300; ++i)
            db.insert("TBLPersonel", { { "AdSoyad", QString("Personel %1").arg(i) }, { "Maas", "1000" } });
        tx.commit();
    }
    auto dialog = createPersonnelListPreview(db, nullptr);
    QVERIFY(dialog);
    dialog->show();
    const int pages = dialog->pageCount();
    QVERIFY(pages > 1);
    QCOMPARE(pages, dialog->report().document().pageCount());
    QCOMPARE(dialog->currentPage(), 1);
    // Navigation actions are found by object name. Pressing previousPage twice from page 2 leaves
    // page 1, so paging stops at the first page.
    dialog->findChild<QAction*>("nextPage")->trigger();
    QCOMPARE(dialog->currentPage(), 2);
    dialog->findChild<QAction*>("previousPage")->trigger();
    dialog->findChild<QAction*>("previousPage")->trigger();
    QCOMPARE(dialog->currentPage(), 1);
    const qreal zoom = dialog->zoomFactor();
    dialog->findChild<QAction*>("zoomIn")->trigger();
    QVERIFY(dialog->zoomFactor() > zoom);
}

// 2500 rows give more than fifty pages. This checks that only the pages on screen get painted, not
// the whole document.
void TestReportWindows::longPreviewPaintsOnlyThePagesShown()
{
    TestCompany company;
    Database& db = company.db();
    {
        Transaction tx(db);
        for (int i = 0; i < 2500; ++i)
            db.insert("TBLPersonel", { { "AdSoyad", QString("Personel %1").arg(i) }, { "Maas", "1000" } });
        tx.commit();
    }
    auto dialog = createPersonnelListPreview(db, nullptr);
    QVERIFY(dialog);
    auto* view = dialog->findChild<ReportPageView*>("previewWidget");
    auto* label = dialog->findChild<QLabel*>("pageLabel");
    QVERIFY(view && label);
    const int pages = dialog->pageCount();
    QVERIFY2(pages > 50, qPrintable(QString::number(pages)));
    // The page count is known before anything is painted, so layout doesn't depend on painting.
    QCOMPARE(view->paintedPages(), 0);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Painting happens through the event loop after exposure, so this polls with QTRY rather than
    // checking at once.
    QTRY_VERIFY(view->hasPainted(1));
    // Only one or two pages are painted on opening, though the document has more than fifty.
    QVERIFY2(view->paintedPages() <= 2, qPrintable(QString::number(view->paintedPages())));
    QCOMPARE(label->text(), QString("1 / %1").arg(pages));

    // The last page is painted when it comes on screen, and few besides it.
    const int before = view->paintedPages();
    // Jumping to the last page paints it and adds at most two painted pages. The label follows as
    // "n / n".
    dialog->setCurrentPage(pages);
    QTRY_VERIFY(view->hasPainted(pages));
    QVERIFY(view->paintedPages() <= before + 2);
    QCOMPARE(dialog->currentPage(), pages);
    QCOMPARE(label->text(), QString("%1 / %1").arg(pages));

    // Scrolling by hand moves the current page along.
    view->verticalScrollBar()->setValue(0);
    QCOMPARE(dialog->currentPage(), 1);
    QCOMPARE(label->text(), QString("1 / %1").arg(pages));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    // Half the scroll range should land on the middle page, give or take one. With 60 pages, pages
    // 29 to 31 pass.
    QVERIFY(qAbs(dialog->currentPage() - pages / 2) <= 1);
}

// The whole account report read from the ledger opens on its first pages,
// the count shown as being worked out; End waits for the rest and shows the
// last page, Home the first; Escape closes.
void TestReportWindows::longPreviewLaysOutItsRestWhileOpen()
{
    TestCompany company;
    Database& db = company.db();
    // One more batch of 1500 rows beyond sizingRows() makes sure the report isn't fully laid out
    // when the preview opens.
    const int rows = ReportDocument::sizingRows() + 1500;
    {
        Transaction tx(db);
        // The date moves one day every 50 rows (i / 50). Borc equals the row number, from 1 up to
        // rows.
        for (int i = 1; i <= rows; ++i)
            db.insert("TBLHesap",
                { { "Tarih", QDate(2025, 1, 1).addDays(i / 50) }, { "CariUnv", "ARSLAN NAKLİYAT" },
                    { "Tipi", "Cari Borç" }, { "BelgeNo", "B-" + QString::number(i) },
                    { "Borc", QVariant::fromValue(Money::fromInt(i)) } });
        tx.commit();
    }
    auto dialog = createReportPreview(db, "HesapRap", RaporVerileri::hesapRaporu(db), nullptr);
    QVERIFY(dialog);
    auto* view = dialog->findChild<ReportPageView*>("previewWidget");
    auto* label = dialog->findChild<QLabel*>("pageLabel");
    QVERIFY(!dialog->isComplete());
    const int first = dialog->pageCount();
    QVERIFY(first > 1);
    // While the layout is incomplete, the label shows an ellipsis and the word checked here in
    // place of a final total.
    QVERIFY2(label->text().startsWith("1 / … (") && label->text().contains("hesaplanıyor"), qPrintable(label->text()));

    dialog->show();
    // The window must be active so that the key clicks reach the view.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QTRY_VERIFY(view->hasPainted(1));
    // PageDown moves one page, and the move is visible immediately.
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(dialog->currentPage(), 2);
    // End finishes the layout before returning: completeness and the final count are checked
    // without waiting.
    QTest::keyClick(view, Qt::Key_End);
    QVERIFY(dialog->isComplete());
    const int pages = dialog->pageCount();
    QCOMPARE(pages, dialog->report().document().pageCount());
    QVERIFY(pages > first);
    QCOMPARE(dialog->currentPage(), pages);
    QCOMPARE(label->text(), QString("%1 / %1").arg(pages));
    QTRY_VERIFY(view->hasPainted(pages));
    // Home returns to the first page and Escape hides the dialog.
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(dialog->currentPage(), 1);
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
}

void TestReportWindows::missingTemplateAsksAndNeverShowsAnotherReport()
{
    TestCompany company;
    Database& db = company.db();
    fillReportCompany(db);
    // A successful print of another report first: its layout must not leak.
    QVERIFY(createPersonnelListPreview(db, nullptr));
    // The template file for "HesapRap" is removed. QVERIFY requires the removal to succeed, so the
    // file existed at this point.
    const QString path = ReportTemplate::pathIn(ReportTemplate::folderFor(db), "HesapRap");
    QVERIFY(QFile::remove(path));

    // Answering no to the question gives no preview and one Question naming the missing file. The
    // file is not recreated.
    Messages::script({ false });
    QVERIFY(!createReportPreview(db, "HesapRap", RaporVerileri::hesapRaporu(db), nullptr));
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().kind, Messages::Shown::Question);
    QVERIFY(Messages::shown().first().text.contains("HesapRap.html"));
    QVERIFY(Messages::shown().first().text.contains("bulunamadı"));
    QVERIFY(!QFile::exists(path));
    // The designer asks the same and opens nothing when refused.
    Messages::script({ false });
    // The designer is reached by the menu text "Hesap Raporu" and asks about the same
    // HesapRap.html file.
    QVERIFY(!createTemplateDesigner(db, "Hesap Raporu", nullptr));
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().text.contains("HesapRap.html"));

    // Answering yes uses the default template and writes it back to the folder.
    Messages::script({ true });
    auto dialog = createReportPreview(db, "HesapRap", RaporVerileri::hesapRaporu(db), nullptr);
    QVERIFY(dialog);
    const QString html = dialog->report().html();
    QVERIFY(html.contains("Hesap İşlemleri"));
    // The personnel list layout opened earlier must not appear in this report.
    QVERIFY(!html.contains("Personel Listesi"));
    QCOMPARE(readFile(path), ReportTemplate::defaultSource("HesapRap")); // the default is back in the folder
}

void TestReportWindows::brokenTemplateIsNamedAndKeptForMending()
{
    TestCompany company;
    Database& db = company.db();
    fillReportCompany(db);
    const QString folder = ReportTemplate::folderFor(db);
    ReportTemplate::ensureFolder(folder);
    const QString path = ReportTemplate::pathIn(folder, "BARap");
    // The template opens the {{#satirlar}} section and never closes it, so it can't be used as a
    // layout.
    const QString broken = "<html><body>{{#satirlar}}<p>{{CariUnv}}</p></body></html>";
    ReportTemplate::save(path, broken);

    // Refusing the default gives no preview and one message naming the file and containing
    // "hatalı".
    Messages::script({ false });
    QVERIFY(!createReportPreview(db, "BARap", RaporVerileri::borcAlacak(db), nullptr));
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().text.contains("BARap.html"));
    QVERIFY(Messages::shown().first().text.contains("hatalı"));

    // Accepting the default prints with it this time and leaves the file for mending.
    Messages::script({ true });
    auto dialog = createReportPreview(db, "BARap", RaporVerileri::borcAlacak(db), nullptr);
    QVERIFY(dialog);
    QVERIFY(dialog->report().html().contains("Borç/Alacak Raporu"));
    // Unlike the missing case, accepting the default leaves the broken file's text untouched.
    QCOMPARE(readFile(path), broken);

    // The designer opens it as it is and names the fault in the preview.
    Messages::script();
    auto designer = createTemplateDesigner(db, "Borç/Alacak Raporu", nullptr);
    QVERIFY(designer);
    QCOMPARE(designer->source(), broken);
    QVERIFY(!designer->previewError().isEmpty());
    QVERIFY(Messages::shown().isEmpty());
}

void TestReportWindows::designerSaveRoundTrips()
{
    TestCompany company;
    Database& db = company.db();
    fillReportCompany(db);
    auto designer = createTemplateDesigner(db, "Personel Kart Listele", nullptr);
    QVERIFY(designer);
    const QString path = ReportTemplate::pathIn(ReportTemplate::folderFor(db), "PerList");
    // The menu item "Personel Kart Listele" maps to the PerList template. A fresh designer shows
    // the shipped default, which renders without error.
    QCOMPARE(designer->source(), ReportTemplate::defaultSource("PerList"));
    QVERIFY(designer->previewPageCount() >= 1);
    QVERIFY(designer->previewError().isEmpty());

    // The field list offers the data's fields; inserting one puts it at the cursor.
    const auto* fields = designer->findChild<QListWidget*>("fieldList");
    QVERIFY(fields);
    // Entries are matched by prefix, so an entry only has to begin with the placeholder. Both a
    // row field and a total field are offered.
    QVERIFY(!fields->findItems("{{AdSoyad}}", Qt::MatchStartsWith).isEmpty());
    QVERIFY(!fields->findItems("{{toplam.Maas}}", Qt::MatchStartsWith).isEmpty());

    QString changed = designer->source();
    // A line using {{firma}} is added after <body>. It is checked after saving, in the printed
    // report.
    changed.replace("<body>", "<body>\n<p>Özel başlık: {{firma}} ŞİRKETİ</p>");
    designer->setSource(changed);
    designer->insertField("{{satirSayisi}}");
    changed = designer->source();
    QVERIFY(changed.contains("{{satirSayisi}}"));
    // setSource and insertField both mark the designer as modified.
    QVERIFY(designer->isModified());
    designer->refreshPreview();
    QVERIFY(designer->previewError().isEmpty());

    // Save writes the exact editor text, clears the modified flag and shows no message.
    QTest::mouseClick(designer->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    QVERIFY(!designer->isModified());
    QCOMPARE(readFile(path), changed);
    QVERIFY(Messages::shown().isEmpty());

    // Opened again, the designer and the print read the saved text.
    auto again = createTemplateDesigner(db, "Personel Kart Listele", nullptr);
    QCOMPARE(again->source(), changed);
    auto preview = createPersonnelListPreview(db, nullptr);
    // In the rendered report, {{firma}} becomes the test company's name.
    QVERIFY(preview->report().html().contains("Özel başlık: Test_Firma ŞİRKETİ"));

    // "Varsayılana Dön" asks, then writes the shipped template back.
    Messages::script({ true });
    QTest::mouseClick(again->findChild<QPushButton*>("restoreButton"), Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(readFile(path), ReportTemplate::defaultSource("PerList"));
    QCOMPARE(again->source(), ReportTemplate::defaultSource("PerList"));

    // Closing with unsaved changes asks first; No keeps the window open.
    Messages::script({ false });
    again->setSource("<p>yarım</p>");
    // The window is shown first so that isVisible reflects the close button's effect.
    again->show();
    QTest::mouseClick(again->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
    QVERIFY(again->isVisible());
    QCOMPARE(readFile(path), ReportTemplate::defaultSource("PerList"));
}

// Menu items with no template return null silently and create no template folder. Every item that
// has a template opens on an empty company and previews without error.
void TestReportWindows::designerMenuItemsWithoutTemplateDoNothing()
{
    TestCompany company;
    for (const char* item : { "Aylık Fiş", "Cari List" })
        QVERIFY(!createTemplateDesigner(company.db(), QString::fromUtf8(item), nullptr));
    QVERIFY(Messages::shown().isEmpty());
    QVERIFY(!QFile::exists(ReportTemplate::folderFor(company.db())));
    for (const char* item : { "Günlük Fiş", "Günlük Rapor", "Hesap Raporu", "Aylık Rapor", "Borç/Alacak Raporu",
             "Personel Kart Listele", "KartEkstre" }) {
        auto designer = createTemplateDesigner(company.db(), QString::fromUtf8(item), nullptr);
        QVERIFY2(designer, item);
        QVERIFY2(designer->previewError().isEmpty(), item);
    }
}

// QTEST_MAIN creates the application and runs the slots in order. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
