// The account report on a big ledger, as the window uses it: the first
// screen with its balances, the count and totals, a jump to the last screen,
// and scrolling through every row, with the memory held afterwards. Each
// figure is the median of five runs, printed beside the floor: one plain
// scan summing Borc over the ledger, which no whole-ledger figure can beat.
//
// The unfiltered report's first and last screens are also result lines of
// `make bench`.
//
// Usage: bench_hesaprap [rows, default 1000000] [company file or server connection text to reuse]
// Without a file a company is generated (about half a minute per million
// rows); pass the same file again to skip that.
#include "BenchCompany.h"

#include "db/Schema.h"
#include "reports/HesapRaporu.h"

#include <QCoreApplication>
#include <QFile>

using namespace savu;
using namespace savu::bench;

namespace {

// Resident and peak memory of this process, in MiB.
QPair<double, double> memoryMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    double rss = 0, peak = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2)
                continue;
            if (parts[0] == "VmRSS:")
                rss = parts[1].toDouble() / 1024;
            else if (parts[0] == "VmHWM:")
                peak = parts[1].toDouble() / 1024;
        }
    return { rss, peak };
}

// What the first screen of the grid reads: 40 rows, every column.
void firstScreen(HesapRaporu& r)
{
    r.ac();
    for (int row = 0; row < qMin(40, r.ilkSayfaSatiri()); ++row)
        for (int c = 0; c < HesapRaporu::sutunlar().size(); ++c)
            r.deger(row, c);
}

void lastScreen(HesapRaporu& r)
{
    const qint64 n = r.toplamlar().satir;
    for (qint64 row = qMax<qint64>(0, n - 40); row < n; ++row)
        for (int c = 0; c < HesapRaporu::sutunlar().size(); ++c)
            r.deger(row, c);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const CompanyArgs args = companyArgs(argc, argv, dir);
    Database db(QStringLiteral("bench"));
    openCompany(db, args.file, args.rows, out);
    {
        // A company made before the report's index gets it now, once.
        QElapsedTimer t;
        t.start();
        for (const QString& s : db.dialect().upgradeScript(Schema::Version))
            db.exec(s);
        if (t.elapsed() > 50)
            out << "indexes brought up to date: " << t.elapsed() << " ms\n";
    }
    const qint64 ledger = db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLHesap")).toLongLong();
    const double floor = medianMs(5, [&] { db.scalar(QStringLiteral("SELECT SUM(Borc) FROM TBLHesap")); });
    out << ledger << " ledger rows; floor (SUM(Borc) over the ledger): " << floor << " ms\n\n";

    auto line = [&](const QString& what, double ms, const QString& target = {}) {
        out << Qt::left << qSetFieldWidth(44) << what << qSetFieldWidth(0) << Qt::right << qSetFieldWidth(10) << ms
            << qSetFieldWidth(0) << " ms   (floor " << floor << " ms, x" << QString::number(ms / floor, 'f', 2) << ")"
            << (target.isEmpty() ? QString() : QStringLiteral("  target ") + target) << "\n";
        out.flush();
    };

    HesapRaporFiltresi cari;
    cari.tipi = QStringLiteral("Cari");
    HesapRaporFiltresi year;
    year.bas = QDate(2025, 1, 1);
    year.bit = QDate(2025, 12, 31);
    const QList<QPair<QString, HesapRaporFiltresi>> cases { { QStringLiteral("no filters"), {} },
        { QStringLiteral("İşlem: Cari"), cari }, { QStringLiteral("one year"), year } };

    QList<double> firstTimes, lastTimes; // of the unfiltered report
    for (const auto& [name, filtre] : cases) {
        out << "-- " << name << " --\n";
        const QList<double> first = timesMs(5, [&] {
            HesapRaporu r(db, filtre);
            firstScreen(r);
        });
        line(QStringLiteral("first screen with balances"), median(first), QStringLiteral("<= 50 ms"));
        line(QStringLiteral("count and totals"), medianMs(5, [&] {
            HesapRaporu r(db, filtre);
            r.toplamlar();
        }));
        const QList<double> toLast = timesMs(5, [&] {
            HesapRaporu r(db, filtre);
            firstScreen(r);
            lastScreen(r);
        });
        line(QStringLiteral("report to last screen (first+totals+last)"), median(toLast), QStringLiteral("<= 1000 ms"));
        if (firstTimes.isEmpty()) {
            firstTimes = first;
            lastTimes = toLast;
        }
        line(QStringLiteral("every row with balance, 1 run (export)"), medianMs(1, [&] {
            Money last;
            HesapRaporu(db, filtre).herSatir([&](const QVariantList& row) { last = row.last().value<Money>(); });
        }));

        // Scrolling through every row, page by page, as the grid does.
        HesapRaporu r(db, filtre);
        QElapsedTimer t;
        t.start();
        firstScreen(r);
        const HesapRaporToplami& tot = r.toplamlar();
        const int bakiye = HesapRaporu::sutun(QStringLiteral("Bakiye"));
        Money last;
        // Every line, the "Devreden" one included when a from-date filters:
        // the last balance is what was brought forward plus the rows' net.
        const qint64 lines = r.satirSayisi();
        for (qint64 row = 0; row < lines; ++row)
            last = r.deger(row, bakiye).value<Money>();
        const double scrolled = t.nsecsElapsed() / 1e6;
        line(QStringLiteral("scrolled through all ") + QString::number(tot.satir) + QStringLiteral(" rows"), scrolled);
        const Money expected = r.devreden() + tot.bakiye();
        if (last != expected)
            out << "!! last balance " << last.toString() << " differs from the totals " << expected.toString() << "\n";
        const auto [rss, peak] = memoryMiB();
        out << "memory after scrolling: " << rss << " MiB resident, peak " << peak << " MiB (target <= 200 MB); "
            << r.cachedPages() << " pages held\n\n";
    }
    result(out, QStringLiteral("hesaprap-first"),
        QStringLiteral("Hesap raporu penceresi, süzgeçsiz: ilk ekran, bakiyeleriyle"), firstTimes);
    result(out, QStringLiteral("hesaprap-last"),
        QStringLiteral("Hesap raporu penceresi, süzgeçsiz: ilk ekran, toplamlar ve son ekran"), lastTimes);
    return 0;
}
