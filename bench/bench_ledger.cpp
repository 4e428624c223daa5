// Ledger figures on a large company: the floor (a plain scan summing one
// money column), the customer list with its live balance, one customer's
// statement, a balance refresh.
// Usage: bench_ledger [ledger rows, default 1000000] [company file or server connection text to reuse]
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
    const qint64 busiestRows
        = db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE CariKod=:k", { { "k", busiest } }).toLongLong();
    bench::engineInfo(db, out);
    out << "INFO\tQt\t" << qVersion() << "\n";
    if (!db.dialect().isServer())
        out << "INFO\tjournal\t" << db.scalar("PRAGMA journal_mode").toString() << "\n";
    // The ledger in the cache (the page cache, or the server's buffers), as
    // for every figure after it.
    db.scalar("SELECT SUM(Borc) FROM TBLHesap");

    bench::result(out, "floor", "Taban: tüm defterde SUM(Borc) (düz tarama)",
        bench::timesMs(5, [&] { db.scalar("SELECT SUM(Borc) FROM TBLHesap"); }));
    bench::result(out, "customers", "Cari listesi, canlı bakiyeyle (tüm satırlar okunur)", bench::timesMs(5, [&] {
        QSqlQuery q = db.exec(LedgerService::customerListSql());
        while (q.next()) { }
    }));
    bench::result(out, "statement-service",
        QString("En yoğun carinin ekstresi, servis (%1 satırın hepsi okunur)").arg(busiestRows), bench::timesMs(5, [&] {
            QSqlQuery q = ledger.statement(busiest);
            while (q.next()) { }
        }));
    bench::result(out, "refresh", "CariBakiyeYenile, en yoğun cari (tam yeniden toplama)",
        bench::timesMs(5, [&] { ledger.CariBakiyeYenile(busiest); }));
    return 0;
}
