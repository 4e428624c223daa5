// Report figures on a large company: the monthly report of the busiest
// vehicle (one month) and the debt/receivable listing of every customer
// with a balance.
// Usage: bench_raporlar [ledger rows, default 1000000] [company file or server connection text to reuse]
#include "BenchCompany.h"
#include "reports/AylikRapor.h"
#include "reports/CariBARaporu.h"

#include <QCoreApplication>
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
    const QString plate
        = db.scalar("SELECT Plaka FROM TBLHesap WHERE Plaka <> '' GROUP BY Plaka ORDER BY COUNT(*) DESC LIMIT 1")
              .toString();
    const QDate last = db.readDateTime(db.scalar("SELECT MAX(Tarih) FROM TBLHesap")).date();
    const QDate from(last.year(), last.month(), 1);
    const QDate to = from.addMonths(1).addDays(-1);
    int lines = 0;
    bench::result(out, "monthly", QString("Aylık rapor, en yoğun araç (%1), bir ay").arg(plate),
        bench::timesMs(5, [&] { lines = int(AylikRapor::hesapla(db, plate, from, to).giderler.size()); }));
    int listed = 0;
    bench::result(out, "ba", "Borç/alacak listesi, bakiyesi olan bütün cariler",
        bench::timesMs(5, [&] { listed = CariBARaporu::liste(db, {}).rowCount(); }));
    out << "monthly report lines: " << lines << ", debt/receivable rows: " << listed << "\n";
    return 0;
}
