// The account report of a busy firm to PDF: generated ledger rows (1,000 and
// 10,000), then the whole way a PDF export goes: the dataset, the template
// filled, the pages laid out and written. Then the same report of about a
// thousand pages in the preview: from opening the dialog to its first page
// painted on the screen.
// Usage: bench_report [rows ...] (default 1000 10000) [--keep FOLDER] [--pg CONNECTION]
//                     [--preview-rows N] (default 27000, about 1,000 pages)
// With --pg each size's company is a database on that server, named after
// the connection's with "_Rapor_<rows>" added, made on the first run and
// kept: filling a server company takes much longer than a temporary file.
#include "BenchCompany.h"
#include "reports/RaporVerileri.h"
#include "reports/Report.h"
#include "reports/gui/ReportPageView.h"
#include "reports/gui/ReportPreviewDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace savu;

int main(int argc, char** argv)
{
    // Fonts and text layout need a platform; none is needed on screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QList<qint64> sizes;
    QString keep;
    QString server;
    qint64 previewRows = 27000;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--keep" && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else if (QByteArray(argv[i]) == "--preview-rows" && i + 1 < argc)
            previewRows = QByteArray(argv[++i]).toLongLong();
        else if (QByteArray(argv[i]) == "--pg" && i + 1 < argc)
            server = QString::fromLocal8Bit(argv[++i]);
        else
            sizes << QByteArray(argv[i]).toLongLong();
    }
    if (sizes.isEmpty())
        sizes = { 1000, 10000 };

    for (const qint64 rows : sizes) {
        QTemporaryDir dir;
        Database db("bench");
        if (server.isEmpty()) {
            const QString file = dir.filePath("Bench.sqlite");
            Database::createFile(file);
            db.openFile(file);
            DemoOptions o;
            o.ledgerRows = rows;
            DemoCompany::fill(db, o);
        } else {
            ConnectionSettings settings = ConnectionSettings::fromConnInfo(server);
            settings.companyName += QString("_Rapor_%1").arg(rows);
            bench::openCompany(db, settings, rows, out);
        }
        const QString pdf
            = keep.isEmpty() ? dir.filePath("HesapRap.pdf") : QDir(keep).filePath(QString("HesapRap-%1.pdf").arg(rows));
        double data = 0, html = 0;
        int pages = 0;
        const QList<double> times = bench::timesMs(5, [&] {
            QElapsedTimer t;
            t.start();
            const ReportDataset d = RaporVerileri::hesapRaporu(db);
            data = t.nsecsElapsed() / 1e6;
            const Report report = Report::withDefaultTemplate(db, QStringLiteral("HesapRap"), d);
            const ReportDocument document = report.document();
            html = t.nsecsElapsed() / 1e6 - data;
            QPdfWriter writer(pdf);
            pages = document.print(writer);
        });
        bench::result(out, QString("pdf-%1").arg(rows),
            QString("Hesap raporu PDF'e, %1 satır (%2 sayfa)").arg(rows).arg(pages), times);
        out << rows << " rows: dataset " << data << " ms, template " << html << " ms, " << QFileInfo(pdf).size() / 1024
            << " KiB\n";
    }

    // Laying out pages does not depend on the engine: measured once, with
    // the embedded company.
    if (server.isEmpty()) {
        QTemporaryDir dir;
        Database db("bench-preview");
        const QString file = dir.filePath("Bench.sqlite");
        Database::createFile(file);
        db.openFile(file);
        DemoOptions o;
        o.ledgerRows = previewRows;
        DemoCompany::fill(db, o);
        const Report report
            = Report::withDefaultTemplate(db, QStringLiteral("HesapRap"), RaporVerileri::hesapRaporu(db));
        int pages = 0;
        double laidOut = 0;
        const QList<double> times = bench::timesMs(5, [&] {
            QElapsedTimer t;
            t.start();
            ReportPreviewDialog dialog(report);
            laidOut = t.nsecsElapsed() / 1e6;
            const auto* view = dialog.findChild<ReportPageView*>(QStringLiteral("previewWidget"));
            dialog.show();
            while (view->paintedPages() == 0 && t.elapsed() < 60000)
                QCoreApplication::processEvents();
        });
        // The preview lays out its first pages only before painting.
        pages = report.document().pageCount();
        bench::result(out, QStringLiteral("preview-first-page"),
            QString("%1 sayfalık raporun önizlemesinde ilk sayfa (%2 satır)").arg(pages).arg(previewRows), times);
        out << "preview, " << pages << " pages: laid out in the dialog's constructor " << laidOut << " ms\n";
    }
    return 0;
}
