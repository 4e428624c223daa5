// Window figures on a large company, offscreen: the ledger list's first
// screen and the memory it holds after scrolling to its end, and one
// customer's statement shown when the customer is clicked in "Cari Kart"
// (the statement grid with its footer totals painted).
// Usage: bench_windows [ledger rows, default 1000000] [company file or server connection text to reuse]
#include "BenchWindow.h"
#include "accounts/gui/CariKartPenceresi.h"
#include "accounts/gui/HesapIslemListesi.h"
#include "ui/DataGrid.h"
#include "ui/GridView.h"

#include <QScrollBar>

using namespace savu;

int main(int argc, char** argv)
{
    bench::WindowBench bench(argc, argv);
    QTextStream& out = bench.out;
    const auto [rows, file] = bench.company;
    {
        Database db("bench-fill");
        bench::openCompany(db, file, rows, out);
    }
    Database& db = Database::shared();
    bench::open(db, file);
    db.scalar("SELECT SUM(Borc) FROM TBLHesap"); // the ledger in the cache

    // ---- the ledger list ----
    bench::result(out, "ledger-list", "Hesap hareketleri listesi, ilk ekran", bench::timesMs(5, [&] {
        HesapIslemListesi w;
        w.resize(1400, 900);
        w.show();
        QCoreApplication::processEvents();
        w.grab();
    }));
    {
        HesapIslemListesi w;
        w.resize(1400, 900);
        w.show();
        QCoreApplication::processEvents();
        QScrollBar* bar = w.grid()->view()->verticalScrollBar();
        // Dragged down the scroll bar to the end, a screen at each stop.
        for (int i = 0; i <= 100; ++i) {
            bar->setValue(int(qint64(bar->maximum()) * i / 100));
            w.grid()->view()->viewport()->grab();
        }
        bench::result(out, "ledger-memory", "Hesap hareketleri listesi, sona kaydırıldıktan sonra en yüksek bellek",
            { bench::peakMemoryMiB() }, QStringLiteral("MiB"));
    }

    // ---- one customer's statement in "Cari Kart" ----
    const QString busiest
        = db.scalar("SELECT CariKod FROM TBLHesap WHERE CariKod <> '' GROUP BY CariKod ORDER BY COUNT(*) DESC LIMIT 1")
              .toString();
    const qint64 rowsOfBusiest
        = db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE CariKod=:k", { { "k", busiest } }).toLongLong();
    CariKartPenceresi card;
    card.resize(1400, 900);
    card.show();
    QCoreApplication::processEvents();
    DataGrid* customers = card.customers();
    const int target
        = customers->model()->rowOfKey(db.scalar("SELECT Id FROM TBLCari WHERE CariKod=:k", { { "k", busiest } }));
    const int other = target == 0 ? 1 : 0;
    QList<double> times;
    for (int i = 0; i < 5; ++i) {
        customers->setCurrentRow(other);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        customers->setCurrentRow(target); // what a click on the row does
        QCoreApplication::processEvents();
        card.statement()->grab();
        times << t.nsecsElapsed() / 1e6;
    }
    if (qEnvironmentVariableIsSet("SAVU_BENCH_SQL")) {
        // The statements a click runs, each timed on its own.
        QStringList statements;
        db.setStatementHook([&](const QString& sql) { statements << sql; });
        customers->setCurrentRow(other);
        QCoreApplication::processEvents();
        statements.clear();
        customers->setCurrentRow(target);
        QCoreApplication::processEvents();
        card.statement()->grab();
        db.setStatementHook({});
        for (const QString& sql : statements)
            out << sql.left(300) << "\n";
    }
    bench::result(out, "statement-window",
        QString("En yoğun carinin ekstresi (%1 satır), pencerede tıklanınca: ilk ekran ve dip toplamları")
            .arg(rowsOfBusiest),
        times);
    out << "statement rows shown: " << card.statement()->rowCount()
        << ", footer Borç: " << card.statement()->model()->footerText(QStringLiteral("Borc")) << "\n";
    return 0;
}
