// The account report of a busy firm rendered to PDF: generated ledger rows,
// then each step a preview or an export goes through, timed on its own.
// Usage: bench_report [rows, default 10000] [output pdf]
#include "db/Database.h"
#include "db/DemoCompany.h"
#include "reports/RaporVerileri.h"
#include "reports/Report.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>

using namespace savu;

int main(int argc, char** argv)
{
    // Fonts and text layout need a platform; none is needed on screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10000;
    QTemporaryDir dir;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("HesapRap.pdf");

    QElapsedTimer t;
    auto phase = [&](const char* name) {
        out << Qt::left << qSetFieldWidth(34) << name << qSetFieldWidth(0) << Qt::right << t.nsecsElapsed() / 1e6
            << " ms\n";
        out.flush();
        t.restart();
    };

    t.start();
    Database db("bench");
    const QString file = dir.filePath("Bench.sqlite");
    Database::createFile(file);
    db.openFile(file);
    DemoOptions o;
    o.ledgerRows = rows;
    DemoCompany::fill(db, o);
    phase("demo company");

    const ReportDataset data = RaporVerileri::hesapRaporu(db);
    phase("dataset (hesapRaporu)");
    const Report report = Report::withDefaultTemplate(db, QStringLiteral("HesapRap"), data);
    const QString html = report.html();
    phase("template (html)");
    const ReportDocument document(html);
    QElapsedTimer total;
    total.start();
    int pageCount = 0;
    {
        // What ReportDocument::writePdf() does, a step at a time.
        QPdfWriter writer(pdf);
        writer.setPageLayout(document.pageLayout());
        t.restart();
        const std::unique_ptr<QTextDocument> text = document.parse();
        phase("read HTML (parse)");
        ReportDocument::layOut(*text, writer);
        phase("layout (layOut)");
        const QList<ReportPage> pages = ReportDocument::paginate(*text, ReportDocument::bodyHeight(writer));
        pageCount = int(pages.size());
        phase("page breaks (paginate)");
        ReportDocument::paintPages(writer, *text, pages);
        phase("painting (paintPages)");
    }
    phase("PDF file closed");
    out << Qt::left << qSetFieldWidth(34) << "PDF in all" << qSetFieldWidth(0) << Qt::right
        << total.nsecsElapsed() / 1e6 << " ms\n";
    out << data.rowCount() << " rows, " << pageCount << " pages, " << QFileInfo(pdf).size() / 1024 << " KiB\n";
    return 0;
}
