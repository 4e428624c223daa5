// Ledger figures on a large company: the customer list with its live
// balance, one customer's statement, a balance refresh, a whole-ledger sum.
// Usage: bench_ledger [ledger rows, default 1000000] [company file to reuse]
#include "db/Database.h"
#include "db/DemoCompany.h"
#include "db/LedgerService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

using namespace savu;

namespace {

template <class F>
double medianMs(int runs, F f)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    QTemporaryDir dir;
    QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("Bench.sqlite");
    Database db("bench");
    if (!QFileInfo::exists(file)) {
        QElapsedTimer t;
        t.start();
        Database::createFile(file);
        db.openFile(file);
        DemoOptions o;
        o.ledgerRows = rows;
        DemoCompany::fill(db, o);
        out << "demo company, " << rows << " ledger rows: " << t.elapsed() << " ms\n";
    } else {
        db.openFile(file);
    }
    LedgerService ledger(db);
    const QString busiest =
        db.scalar("SELECT CariKod FROM TBLHesap WHERE CariKod <> '' GROUP BY CariKod ORDER BY COUNT(*) DESC LIMIT 1").toString();

    out << "customer list with live balance (all rows read): "
        << medianMs(5, [&] {
               QSqlQuery q = db.exec(LedgerService::customerListSql());
               while (q.next()) {
               }
           })
        << " ms\n";
    out << "statement of the busiest customer (" << busiest << "): "
        << medianMs(5, [&] {
               QSqlQuery q = ledger.statement(busiest);
               while (q.next()) {
               }
           })
        << " ms\n";
    out << "CariBakiyeYenile of that customer: " << medianMs(5, [&] { ledger.CariBakiyeYenile(busiest); }) << " ms\n";
    out << "whole-ledger sum: "
        << medianMs(5, [&] { db.scalar("SELECT SUM(Borc) - SUM(Alacak) FROM TBLHesap"); }) << " ms\n";
    out << "ledger row count: " << medianMs(5, [&] { db.scalar("SELECT COUNT(*) FROM TBLHesap"); }) << " ms\n";
    return 0;
}
