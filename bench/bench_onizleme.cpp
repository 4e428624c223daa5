// The whole account report (every ledger row with its running balance) in
// the preview, on the large company: from "Ön İzleme" (the report counted,
// the template filled, the first pages laid out) to the first page painted;
// then to every page laid out (done between the user's keys); and the most
// memory the process held meanwhile.
// Usage: bench_onizleme [ledger rows, default 1000000] [company file or server connection text to reuse]
#include "BenchWindow.h"
#include "reports/RaporVerileri.h"
#include "reports/gui/ReportPageView.h"
#include "reports/gui/ReportPreviewDialog.h"


using namespace savu;

int main(int argc, char** argv)
{
    bench::WindowBench bench(argc, argv);
    QTextStream& out = bench.out;
    const auto [rows, file] = bench.company;
    Database db("bench-preview");
    bench::openCompany(db, file, rows, out);
    db.scalar("SELECT SUM(Borc) FROM TBLHesap"); // the ledger in the cache

    int pages = 0;
    qint64 lines = 0;
    QList<double> times, whole;
    bench::timesMs(3, [&] {
        QElapsedTimer t;
        t.start();
        const ReportDataset data = RaporVerileri::hesapRaporu(db);
        lines = data.streamedRowCount();
        ReportPreviewDialog dialog(Report::withDefaultTemplate(db, QStringLiteral("HesapRap"), data));
        const auto* view = dialog.findChild<ReportPageView*>(QStringLiteral("previewWidget"));
        // The first page is painted in the event loop, the rest of the pages
        // laid out after it, letting the loop run between slices: the time
        // is taken when the page is painted, not when the loop gives back.
        double first = -1;
        QObject::connect(view, &ReportPageView::pagePainted, &dialog, [&] {
            if (first < 0)
                first = t.nsecsElapsed() / 1e6;
        });
        dialog.show();
        while ((first < 0 || !dialog.isComplete()) && t.elapsed() < 600000)
            QCoreApplication::processEvents();
        pages = dialog.pageCount();
        times << first;
        whole << t.nsecsElapsed() / 1e6;
    });
    bench::result(out, QStringLiteral("preview-whole-first-page"),
        QString("Tüm hesap raporunun önizlemesinde ilk sayfa (%1 satır)").arg(lines), times);
    bench::result(out, QStringLiteral("preview-whole-all-pages"),
        QString("Aynı önizlemede sayfa sayısı belli (%1 sayfa; pencere bu arada tuşlara açık)").arg(pages), whole);
    bench::result(out, QStringLiteral("preview-whole-memory"), QStringLiteral("Aynı önizlemede en yüksek bellek"),
        { bench::peakMemoryMiB() }, QStringLiteral("MiB"));
    return 0;
}
