// What the benchmarks share: the large generated company, made on first use
// and reused from its file afterwards, the median of a set of timings, and
// the result lines `make bench` (bench/run.sh) gathers into bench/RESULTS.md:
//   RESULT<TAB>key<TAB>what was measured<TAB>median<TAB>min<TAB>max<TAB>unit
#pragma once

#include "db/Database.h"
#include "db/DemoCompany.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace savu::bench {

// Opens `file` on `db`; a missing file is made and filled with `ledgerRows`
// generated ledger rows first, and the time that took is printed.
inline void openCompany(Database& db, const QString& file, qint64 ledgerRows, QTextStream& out)
{
    if (QFileInfo::exists(file)) {
        db.openFile(file);
        return;
    }
    QElapsedTimer t;
    t.start();
    Database::createFile(file);
    db.openFile(file);
    DemoOptions o;
    o.ledgerRows = ledgerRows;
    DemoCompany::fill(db, o);
    out << "demo company, " << ledgerRows << " ledger rows: " << t.elapsed() << " ms\n";
}

// The first two arguments of a company benchmark: ledger rows (default one
// million) and the company file to reuse (missing or empty: a new one in `dir`).
struct CompanyArgs {
    qint64 rows;
    QString file;
};

inline CompanyArgs companyArgs(int argc, char** argv, const QTemporaryDir& dir)
{
    CompanyArgs a { 1000000, dir.filePath(QStringLiteral("Bench.sqlite")) };
    if (argc > 1)
        a.rows = QByteArray(argv[1]).toLongLong();
    if (argc > 2 && argv[2][0])
        a.file = QString::fromLocal8Bit(argv[2]);
    return a;
}

inline double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The median time of `runs` calls of `f`, in milliseconds.
template <class F> double medianMs(int runs, F f)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

// The timings of `runs` calls of `f`, in milliseconds.
template <class F> QList<double> timesMs(int runs, F f)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times << t.nsecsElapsed() / 1e6;
    }
    return times;
}

// One line of the results table (median, least and most of `values`).
inline void result(QTextStream& out, const QString& key, const QString& what, QList<double> values,
    const QString& unit = QStringLiteral("ms"))
{
    std::sort(values.begin(), values.end());
    out << "RESULT\t" << key << '\t' << what << '\t' << median(values) << '\t' << values.first() << '\t'
        << values.last() << '\t' << unit << Qt::endl;
}

// The most memory the process has held so far (resident), in MiB.
inline double peakMemoryMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

} // namespace savu::bench
