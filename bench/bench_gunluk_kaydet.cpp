// Saving an approved ten-leg trip voucher into a large company: the voucher
// row, removal of its earlier ledger rows, fifteen postings and the stored
// balances of its customers, in one transaction. Prints the median time of
// a save and how many statements one save runs. The voucher is deleted at
// the end, so the company can be reused.
// Usage: bench_gunluk_kaydet [ledger rows, default 1000000] [company file or server connection text to reuse]
#include "BenchCompany.h"
#include "db/HistoryRecording.h"
#include "trips/GunlukFisService.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace savu;

namespace {

// The change history's share of a save: the same save with the recording
// off (measured only; the program never turns it off), and what a save adds
// to the company's size with it on, on the disk and as the entries' text.
void historyCost(Database& db, const std::function<void()>& save, QTextStream& out)
{
    auto statements = [&db, &save] {
        const qint64 before = db.statementCount();
        save();
        return db.statementCount() - before;
    };
    const qint64 with = statements();
    HistoryRecording::setOn(false);
    const qint64 without = statements();
    const QList<double> off = bench::timesMs(5, save);
    HistoryRecording::setOn(true);
    bench::result(out, "save-no-history",
        QString("Aynı kayıt, değişiklik geçmişi yazılmadan (yalnız karşılaştırma; %1 komut, geçmişle %2)")
            .arg(without)
            .arg(with),
        off);

    constexpr int Saves = 20;
    auto size = [&db]() -> qint64 {
        if (db.dialect().isServer())
            return db.scalar("SELECT pg_database_size(current_database())").toLongLong();
        return db.scalar("PRAGMA page_count").toLongLong() * db.scalar("PRAGMA page_size").toLongLong();
    };
    const qint64 lastEntry = db.scalar("SELECT COALESCE(MAX(Id),0) FROM TBLGecmis").toLongLong();
    const qint64 before = size();
    for (int i = 0; i < Saves; ++i)
        save();
    const qint64 after = size();
    const QVariantMap since { { "pNo", lastEntry } };
    const qint64 entries = db.scalar("SELECT COUNT(*) FROM TBLGecmis WHERE Id > :pNo", since).toLongLong();
    const qint64 text = db.scalar("SELECT SUM(LENGTH(Zaman) + LENGTH(Kullanici) + LENGTH(Islem) + LENGTH(Tablo) "
                                  "+ LENGTH(BelgeAdi) + COALESCE(LENGTH(Onceki),0) + COALESCE(LENGTH(Sonraki),0) "
                                  "+ COALESCE(LENGTH(EskiOzet),0) + COALESCE(LENGTH(SatirOzet),0) + LENGTH(Ozet) + 24) "
                                  "FROM TBLGecmis WHERE Id > :pNo",
                              since)
                            .toLongLong();
    bench::result(out, "save-history-bytes",
        QString("Bir kaydın firmaya eklediği: dosyada (%1 kaydın ortalaması, %2 geçmiş kaydı/kayıt)")
            .arg(Saves)
            .arg(entries / Saves),
        { double(after - before) / Saves }, "B");
    bench::result(out, "save-history-text", "Bir kaydın geçmiş kayıtlarının kendi uzunluğu (metin ve sayılar)",
        { double(text) / Saves }, "B");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const auto [rows, file] = bench::companyArgs(argc, argv, dir);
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
    qint64 statements = 0;
    auto save = [&] {
        const qint64 before = db.statementCount();
        service.kaydet(fis); // the first save inserts, the others re-post
        statements = db.statementCount() - before;
    };
    const QList<double> first = bench::timesMs(1, save);
    const QList<double> times = bench::timesMs(5, save);
    bench::result(out, "save", QString("Onaylı on bacaklı fişin kaydı (%1 komut)").arg(statements), times);
    out << "first save (new voucher): " << first.first() << " ms\n";
    historyCost(db, save, out);

    const QString nosync = QStringLiteral("Aynı kayıt, diske yazılması beklenmeden (yalnız karşılaştırma)");
    if (db.dialect().isServer()) {
        // The save's own work: the commit not waiting for the server's log
        // to reach the disk (this connection only, measured only).
        db.exec("SET synchronous_commit = off");
        bench::result(out, "save-nosync", nosync, bench::timesMs(5, save));
        db.exec("RESET synchronous_commit");
    } else {
        // The commit's share: the same save with a write-ahead log instead of
        // the rollback journal (measured only; the company keeps its journal).
        const QString journal = db.scalar("PRAGMA journal_mode").toString();
        db.exec("PRAGMA journal_mode=WAL");
        bench::result(out, "save-wal", "Aynı kayıt, WAL günlüğüyle (yalnız karşılaştırma)", bench::timesMs(5, save));
        db.exec(QString("PRAGMA journal_mode=%1").arg(journal));
        // The save's own work: the same without waiting for the disk to confirm
        // the writes (measured only; the company keeps synchronous=FULL).
        const QString synchronous = db.scalar("PRAGMA synchronous").toString();
        db.exec("PRAGMA synchronous=OFF");
        bench::result(out, "save-nosync", nosync, bench::timesMs(5, save));
        db.exec(QString("PRAGMA synchronous=%1").arg(synchronous));
    }
    // The company is reused by the next run: the voucher goes again.
    service.sil(fis.id);
    return 0;
}
