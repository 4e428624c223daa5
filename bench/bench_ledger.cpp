// Ledger figures on a large company: the customer list with its live
// balance, one customer's statement, a balance refresh, a whole-ledger sum.
// Usage: bench_ledger [ledger rows, default 1000000] [company file to reuse]
#include "BenchCompany.h"
#include "db/LedgerService.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace savu;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const auto [rows, file] = bench::companyArgs(argc, argv, dir);
    Database db("bench");
    bench::openCompany(db, file, rows, out);
    LedgerService ledger(db);
    const QString busiest
        = db.scalar("SELECT CariKod FROM TBLHesap WHERE CariKod <> '' GROUP BY CariKod ORDER BY COUNT(*) DESC LIMIT 1")
              .toString();

    out << "customer list with live balance (all rows read): " << bench::medianMs(5, [&] {
        QSqlQuery q = db.exec(LedgerService::customerListSql());
        while (q.next()) { }
    }) << " ms\n";
    out << "statement of the busiest customer (" << busiest << "): " << bench::medianMs(5, [&] {
        QSqlQuery q = ledger.statement(busiest);
        while (q.next()) { }
    }) << " ms\n";
    out << "CariBakiyeYenile of that customer: " << bench::medianMs(5, [&] { ledger.CariBakiyeYenile(busiest); })
        << " ms\n";
    out << "whole-ledger sum: "
        << bench::medianMs(5, [&] { db.scalar("SELECT SUM(Borc) - SUM(Alacak) FROM TBLHesap"); }) << " ms\n";
    out << "ledger row count: " << bench::medianMs(5, [&] { db.scalar("SELECT COUNT(*) FROM TBLHesap"); }) << " ms\n";
    return 0;
}
