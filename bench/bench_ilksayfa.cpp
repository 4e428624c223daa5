// One opening of the whole account report's preview up to its first page
// painted, and nothing after it: the work to count (valgrind --tool=callgrind
// --toggle-collect=ilkSayfa), where bench_onizleme times it and also waits
// for every page.
// Usage: bench_ilksayfa [ledger rows, default 1000000] [company file]
#include "BenchWindow.h"
#include "reports/RaporVerileri.h"
#include "reports/gui/ReportPageView.h"
#include "reports/gui/ReportPreviewDialog.h"

#include <QLayout>

using namespace savu;

// The report counted, its template filled, its first pages laid out and the
// first painted; the window is painted off the screen, the event loop never
// runs (nothing is laid out behind).
__attribute__((noinline)) int ilkSayfa(Database& db)
{
    const ReportDataset data = RaporVerileri::hesapRaporu(db);
    ReportPreviewDialog dialog(Report::withDefaultTemplate(db, QStringLiteral("HesapRap"), data));
    const auto* view = dialog.findChild<ReportPageView*>(QStringLiteral("previewWidget"));
    dialog.layout()->activate();
    dialog.grab();
    return view->paintedPages();
}

int main(int argc, char** argv)
{
    bench::WindowBench bench(argc, argv);
    QTextStream& out = bench.out;
    const auto [rows, file] = bench.company;
    Database db("bench-first-page");
    bench::openCompany(db, file, rows, out);
    db.scalar("SELECT SUM(Borc) FROM TBLHesap"); // the ledger in the cache
    QElapsedTimer t;
    t.start();
    const int painted = ilkSayfa(db);
    const double ms = t.nsecsElapsed() / 1e6;
    bench::result(out, QStringLiteral("preview-first-page-once"),
        QString("Önizlemede ilk sayfa, bir kez (%1 sayfa boyandı)").arg(painted), { ms });
    return painted > 0 ? 0 : 1;
}
