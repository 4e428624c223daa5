// Saving an approved ten-leg trip voucher into a large company: the voucher
// row, removal of its earlier ledger rows, fifteen postings and the stored
// balances of its customers, in one transaction. Prints the median time of
// a save and how many statements one save runs.
// Usage: bench_gunluk_kaydet [ledger rows, default 1000000] [company file to reuse] [saves, default 50]
#include "BenchCompany.h"
#include "trips/GunlukFisService.h"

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
    const int saves = argc > 3 ? qMax(1, QByteArray(argv[3]).toInt()) : 50;
    Database db("bench");
    bench::openCompany(db, file, rows, out);
    out << "ledger rows: " << db.scalar("SELECT COUNT(*) FROM TBLHesap").toLongLong() << "\n";

    // The ten customers with the most rows: their balance refresh costs most.
    GunlukFis fis = GunlukFisService(db).yeni();
    fis.onay = true;
    fis.plaka = db.scalar("SELECT ArcPlaka FROM TBLArac ORDER BY Id LIMIT 1").toString();
    QSqlQuery q = db.exec("SELECT CariKod, MAX(CariUnv) FROM TBLHesap WHERE CariKod <> '' GROUP BY CariKod "
                          "ORDER BY COUNT(*) DESC LIMIT 11");
    int n = 0;
    while (q.next()) {
        if (n < GunlukFis::BacakSayisi) {
            GunlukFis::Bacak& b = fis.bacaklar[n];
            b.cariKod = q.value(0).toString();
            b.cariUnv = q.value(1).toString();
            b.basla = "Ankara";
            b.hedef = "İzmir";
            b.miktar = n + 1;
            b.fiyat = 1234.5;
            b.kdvDahil = n % 2;
            b.belgeNo = QString("A-%1").arg(n);
        } else {
            fis.yakitCariKod = q.value(0).toString();
            fis.yakitUnvan = q.value(1).toString();
        }
        ++n;
    }
    fis.yakit = Money::fromInt(3500);
    fis.yakit2 = Money::fromInt(1200);
    fis.harcirah = Money::fromInt(400);
    fis.komisyon = Money::fromInt(250);
    fis.diger = Money::fromInt(75);

    GunlukFisService service(db);
    QList<double> times;
    qint64 statements = 0;
    for (int i = 0; i < saves; ++i) {
        const qint64 before = db.statementCount();
        QElapsedTimer t;
        t.start();
        service.kaydet(fis); // the first save inserts, the others re-post
        times << t.nsecsElapsed() / 1e6;
        statements = db.statementCount() - before;
    }
    out << "first save (new voucher): " << times.first() << " ms\n";
    out << "save of an approved ten-leg voucher, median of " << saves << ": " << bench::median(times) << " ms (max "
        << *std::max_element(times.cbegin(), times.cend()) << " ms)\n";
    out << "statements per save: " << statements << "\n";
    // The floor: one single-row write committed, as every save ends with a commit.
    QList<double> floor;
    for (int i = 0; i < saves; ++i) {
        QElapsedTimer t;
        t.start();
        Transaction tx(db);
        db.exec("UPDATE TBLGunluk SET Nots=:n WHERE Id=:id", { { "n", QString::number(i) }, { "id", fis.id } });
        tx.commit();
        floor << t.nsecsElapsed() / 1e6;
    }
    out << "one committed single-row update, median: " << bench::median(floor) << " ms\n";
    out << "ledger rows of the voucher: "
        << db.scalar(
                 "SELECT COUNT(*) FROM TBLHesap WHERE KaynakAdi='GunlukHesap' AND KaynakId=:id", { { "id", fis.id } })
               .toLongLong()
        << "\n";
    return 0;
}
