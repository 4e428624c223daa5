// What the benchmarks share: the large generated company, made on first use
// and reused afterwards (a file, or a database on a PostgreSQL server), the median of a set of timings, and
// the result lines `make bench` (bench/run.sh) gathers into bench/RESULTS.md:
//   RESULT<TAB>key<TAB>what was measured<TAB>median<TAB>min<TAB>max<TAB>unit
#pragma once

#include "db/Database.h"
#include "reports/DemoCompany.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace savu::bench {

// A company given as a server connection text ("host=... dbname=...")
// instead of a file: the same benchmark then runs on the server engine.
inline bool isServerCompany(const QString& company)
{
    return company.contains(QLatin1String("dbname="));
}

// Opens an existing company, a file or a database on a server.
inline void open(Database& db, const QString& company)
{
    if (isServerCompany(company))
        db.open(ConnectionSettings::fromConnInfo(company));
    else
        db.openFile(company);
}

inline void fill(Database& db, qint64 ledgerRows, QTextStream& out, const QElapsedTimer& t)
{
    DemoOptions o;
    o.ledgerRows = ledgerRows;
    DemoCompany::fill(db, o);
    out << "demo company, " << ledgerRows << " ledger rows: " << t.elapsed() << " ms\n";
}

// Opens the server company of `settings`; a missing one is made and filled
// with `ledgerRows` generated ledger rows first. The filling is one
// transaction of its own, so a company left empty by a stopped run is filled
// now rather than measured empty.
inline void openCompany(Database& db, const ConnectionSettings& settings, qint64 ledgerRows, QTextStream& out)
{
    QElapsedTimer t;
    t.start();
    try {
        db.open(settings);
    } catch (const Database::NotFound&) {
        Database::createCompany(settings);
        db.open(settings);
    }
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLHesap")).toLongLong() == 0)
        fill(db, ledgerRows, out, t);
}

// Opens `company` (a file, or a connection text) on `db`; a missing company
// is made and filled with `ledgerRows` generated ledger rows first, and the
// time that took is printed.
inline void openCompany(Database& db, const QString& company, qint64 ledgerRows, QTextStream& out)
{
    if (isServerCompany(company)) {
        openCompany(db, ConnectionSettings::fromConnInfo(company), ledgerRows, out);
        return;
    }
    if (QFileInfo::exists(company)) {
        db.openFile(company);
        return;
    }
    QElapsedTimer t;
    t.start();
    Database::createFile(company);
    db.openFile(company);
    fill(db, ledgerRows, out, t);
}

// The engine's name and version as an INFO line of the results.
inline void engineInfo(Database& db, QTextStream& out)
{
    if (db.dialect().isServer())
        out << "INFO\tPostgreSQL\t" << db.scalar(QStringLiteral("SELECT current_setting('server_version')")).toString()
            << "\n";
    else
        out << "INFO\tSQLite\t" << db.scalar(QStringLiteral("SELECT sqlite_version()")).toString() << "\n";
}

// The first two arguments of a company benchmark: ledger rows (default one
// million) and the company to reuse: a file, or a server connection text
// such as "host=/path/to/socket-folder port=5432 dbname=Bench user=me"
// (missing or empty: a new file in `dir`).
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

// The most memory a process has held so far (resident), in MiB.
inline double peakMemoryOfMiB(const QString& pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

inline double peakMemoryMiB() { return peakMemoryOfMiB(QStringLiteral("self")); }

} // namespace savu::bench
