// The whole account report (every ledger row with its running balance) in
// the preview, on the large company: from "Ön İzleme" (the report's rows
// read, the template filled, the pages laid out) to the first page painted,
// and the most memory the process held meanwhile.
// Usage: bench_onizleme [ledger rows, default 1000000] [company file or server connection text to reuse]
#include "BenchCompany.h"
#include "reports/RaporVerileri.h"
#include "reports/gui/ReportPageView.h"
#include "reports/gui/ReportPreviewDialog.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace savu;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const auto [rows, file] = bench::companyArgs(argc, argv, dir);
    Database db("bench-preview");
    bench::openCompany(db, file, rows, out);
    db.scalar("SELECT SUM(Borc) FROM TBLHesap"); // the ledger in the cache

    int pages = 0;
    qint64 lines = 0;
    const QList<double> times = bench::timesMs(3, [&] {
        QElapsedTimer t;
        t.start();
        const ReportDataset data = RaporVerileri::hesapRaporu(db);
        lines = data.streamedRowCount();
        ReportPreviewDialog dialog(Report::withDefaultTemplate(db, QStringLiteral("HesapRap"), data));
        pages = dialog.pageCount();
        const auto* view = dialog.findChild<ReportPageView*>(QStringLiteral("previewWidget"));
        dialog.show();
        while (view->paintedPages() == 0 && t.elapsed() < 600000)
            QCoreApplication::processEvents();
    });
    bench::result(out, QStringLiteral("preview-whole-first-page"),
        QString("Tüm hesap raporunun önizlemesinde ilk sayfa (%1 satır, %2 sayfa)").arg(lines).arg(pages), times);
    bench::result(out, QStringLiteral("preview-whole-memory"), QStringLiteral("Aynı önizlemede en yüksek bellek"),
        { bench::peakMemoryMiB() }, QStringLiteral("MiB"));
    return 0;
}
