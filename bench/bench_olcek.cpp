// What must not grow with the ledger, measured on one company so that runs
// on companies of several sizes (bench/scaling.sh) make a scaling table:
// the saves (a ten-leg voucher, a ledger entry, a vehicle-expense sheet),
// the ledger list's first screen, one customer's statement on screen; and
// what is linear by nature, for its slope: the list's count and footer
// totals (now after the first screen), and a plain scan of the ledger. On
// the server engine the peak memory of the server process serving the
// connection is reported too. Everything written is removed at the end.
//
// A company with fewer ledger rows than asked for is grown to that many
// by copying its own rows (the demo's rows once more, each customer's share
// growing with the ledger): `savu-cli demo` makes a million rows only slowly
// on a busy machine.
// Usage: bench_olcek [ledger rows] [company file or server connection text]
#include "BenchWindow.h"
#include "accounts/AracGiderService.h"
#include "accounts/HesapIslemService.h"
#include "accounts/gui/HesapIslemListesi.h"
#include "db/LedgerService.h"
#include "db/LedgerTerms.h"
#include "trips/GunlukFisService.h"
#include "ui/DataGrid.h"
#include "ui/GridView.h"
#include "ui/SqlPagedModel.h"

#include <QSqlQuery>

using namespace savu;

int main(int argc, char** argv)
{
    bench::WindowBench bench(argc, argv);
    QTextStream& out = bench.out;
    const auto [rows, file] = bench.company;
    {
        Database fill("bench-fill");
        bench::openCompany(fill, file, rows, out);
        qint64 have = fill.scalar("SELECT COUNT(*) FROM TBLHesap").toLongLong();
        if (have < rows) {
            QStringList cols = Schema::table("TBLHesap").columnNames();
            cols.removeAll("Id");
            const QString list = cols.join(',');
            QElapsedTimer t;
            t.start();
            while (have < rows) {
                Transaction tx(fill);
                fill.exec(QString("INSERT INTO TBLHesap (%1) SELECT %1 FROM TBLHesap ORDER BY Id LIMIT %2")
                              .arg(list)
                              .arg(qMin(have, rows - have)));
                tx.commit();
                have = fill.scalar("SELECT COUNT(*) FROM TBLHesap").toLongLong();
            }
            fill.exec(fill.dialect().isServer() ? "VACUUM ANALYZE" : "ANALYZE");
            out << "grown to " << have << " ledger rows: " << t.elapsed() << " ms\n";
        }
    }
    Database& db = Database::shared();
    bench::open(db, file);
    bench::engineInfo(db, out);
    const qint64 ledgerRows = db.scalar("SELECT COUNT(*) FROM TBLHesap").toLongLong();
    out << "INFO\tledger rows\t" << ledgerRows << "\n";
    const bool server = db.dialect().isServer();
    const qint64 backend = server ? db.scalar("SELECT pg_backend_pid()").toLongLong() : 0;

    // Linear by nature: a plain scan, the floor of any whole-ledger figure.
    bench::result(out, "scan", "Düz tarama: tüm defterde SUM(Borc)",
        bench::timesMs(5, [&] { db.scalar("SELECT SUM(Borc) FROM TBLHesap"); }));

    // ---- the saves ----
    QStringList busiest;
    QStringList titles;
    {
        QSqlQuery q = db.exec("SELECT CariKod, MAX(CariUnv) FROM TBLHesap WHERE CariKod <> '' GROUP BY CariKod "
                              "ORDER BY COUNT(*) DESC LIMIT 11");
        while (q.next()) {
            busiest << q.value(0).toString();
            titles << q.value(1).toString();
        }
    }
    const QString plaka = db.scalar("SELECT ArcPlaka FROM TBLArac ORDER BY Id LIMIT 1").toString();
    GunlukFisService vouchers(db);
    GunlukFis fis = vouchers.yeni();
    fis.onay = true;
    fis.plaka = plaka;
    for (int n = 0; n < GunlukFis::BacakSayisi && n < busiest.size(); ++n) {
        GunlukFis::Bacak& b = fis.bacaklar[n];
        b.cariKod = busiest[n];
        b.cariUnv = titles[n];
        b.basla = "Ankara";
        b.hedef = "İzmir";
        b.miktar = n + 1;
        b.fiyat = 1234.5;
        b.belgeNo = QString("O-%1").arg(n);
    }
    fis.yakit = Money::fromInt(3500);
    fis.harcirah = Money::fromInt(400);
    vouchers.kaydet(fis); // the new voucher; the figures re-post it
    qint64 statements = 0;
    const QList<double> voucherTimes = bench::timesMs(5, [&] {
        const qint64 before = db.statementCount();
        vouchers.kaydet(fis);
        statements = db.statementCount() - before;
    });
    bench::result(
        out, "save-voucher", QString("Onaylı on bacaklı fişin kaydı (%1 komut)").arg(statements), voucherTimes);
    vouchers.sil(fis.id);

    HesapIslemService entries(db);
    QList<qint64> entryIds;
    bench::result(out, "save-entry", "Hesap hareketi kaydı (Cari Borç, en yoğun cari)", bench::timesMs(5, [&] {
        HesapGirisi g = HesapIslemService::yeni(GirisTuru::CariBorc, QDate(2026, 12, 1));
        g.cariKod = busiest.value(0);
        g.tutar = Money::fromInt(125);
        g.aciklama = "ölçüm";
        entryIds << entries.kaydet(g);
    }));
    for (qint64 id : entryIds)
        entries.sil(id);

    AracGiderService expenses(db);
    AracGiderFisi sheet;
    sheet.tarih = QDate(2026, 12, 1);
    sheet.plaka = plaka;
    sheet.satirlar = { { "OTOYOL", Money::fromInt(90) }, { "YIKAMA", Money::fromInt(40) },
        { "LASTİK", Money::fromInt(2200) } };
    QList<qint64> sheets;
    bench::result(out, "save-expense", "Araç gider fişi kaydı (üç gider)",
        bench::timesMs(5, [&] { sheets << expenses.kaydet(sheet); }));
    for (qint64 id : sheets)
        LedgerService(db).removeBySource(Ledger::Kaynak::AracGider, id);

    // ---- the ledger list ----
    // The first screen: the window shown and its rows painted; the count
    // and the footer totals follow on the next turn of the event loop.
    QList<double> firstScreen, countAndTotals;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        HesapIslemListesi w;
        w.resize(1400, 900);
        w.show();
        w.grid()->view()->viewport()->grab();
        firstScreen << t.nsecsElapsed() / 1e6;
        t.restart();
        w.grid()->model()->totalCount();
        QCoreApplication::processEvents();
        countAndTotals << t.nsecsElapsed() / 1e6;
    }
    if (qEnvironmentVariableIsSet("SAVU_BENCH_SQL")) {
        // The statements of the first screen, each with the time since the
        // one before it.
        QElapsedTimer t;
        QList<std::pair<qint64, QString>> seen;
        db.setStatementHook([&](const QString& sql) { seen << std::make_pair(t.nsecsElapsed(), sql); });
        t.start();
        HesapIslemListesi w;
        w.resize(1400, 900);
        w.show();
        w.grid()->view()->viewport()->grab();
        seen << std::make_pair(t.nsecsElapsed(), QStringLiteral("(painted)"));
        db.setStatementHook({});
        for (int i = 0; i < seen.size(); ++i)
            out << QString::number((seen[i].first - (i ? seen[i - 1].first : 0)) / 1e6, 'f', 1) << " ms before: "
                << seen[i].second.left(200) << "\n";
    }
    bench::result(out, "list-first", "Hesap hareketleri listesi: ilk ekran", firstScreen);
    bench::result(out, "list-count", "Hesap hareketleri listesi: satır sayısı ve dip toplamları (ilk ekrandan sonra)",
        countAndTotals);
    {
        // A scroll step deep in the list: the page after one already read.
        SqlPagedModel m;
        m.setDatabase(&db);
        m.setTable("TBLHesap");
        m.setColumns({ { "Id", "No", ColumnKind::RecordNo, 70 }, { "Borc", "Borç", ColumnKind::Money, 100 } });
        m.setQuery("SELECT Id, Tarih, CariKod, Borc, Alacak FROM TBLHesap", {}, "Tarih, Id");
        m.select();
        const int last = m.totalCount() - 1;
        m.value(last, "Id"); // the last page, read from the end
        int row = last - 100;
        bench::result(out, "list-scroll", "Hesap hareketleri listesi: sonda bir sayfa yukarı kaydırma",
            bench::timesMs(5, [&] {
                m.value(row, "Id");
                row -= 100;
            }));
        // The scroll bar dragged to three quarters of the list: a page with
        // no page read near it, found by its position (linear by nature).
        QList<double> jump;
        for (int i = 0; i < 5; ++i) {
            m.select();
            m.totalCount();
            QElapsedTimer t;
            t.start();
            m.value(last / 4 * 3 - i * 1000, "Id");
            jump << t.nsecsElapsed() / 1e6;
        }
        bench::result(out, "list-jump", "Hesap hareketleri listesi: kaydırma çubuğuyla dörtte üçüne atlama", jump);
    }

    // ---- one customer's statement on screen ----
    {
        SqlPagedModel m;
        m.setDatabase(&db);
        m.setTable("TBLHesap");
        m.setColumns({ { "Id", "No", ColumnKind::RecordNo, 70 }, { "Borc", "Borç", ColumnKind::Money, 100, true },
            { "Alacak", "Alacak", ColumnKind::Money, 100, true } });
        const QString kod = busiest.value(0);
        const qint64 own = db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE CariKod=:k", { { "k", kod } }).toLongLong();
        QList<double> first, all;
        for (int i = 0; i < 5; ++i) {
            m.setQuery(QString(), {});
            QElapsedTimer t;
            t.start();
            m.setQuery(LedgerService::statementSql(), { { "pKod", kod } }, "Tarih, BelgeNo, Id");
            m.select();
            m.value(0, "Id");
            first << t.nsecsElapsed() / 1e6;
            m.footerValue("Borc");
            all << t.nsecsElapsed() / 1e6;
        }
        bench::result(out, "statement-first", QString("En yoğun carinin ekstresi (%1 satır): ilk ekran").arg(own), first);
        bench::result(out, "statement-all",
            QString("En yoğun carinin ekstresi (%1 satır): ilk ekran, satır sayısı ve dip toplamları").arg(own), all);
    }

    bench::result(out, "client-memory", "Programın en yüksek belleği", { bench::peakMemoryMiB() }, "MiB");
    if (server)
        bench::result(out, "server-memory", "Sunucu sürecinin (bu bağlantının) en yüksek belleği",
            { bench::peakMemoryOfMiB(QString::number(backend)) }, "MiB");
    return 0;
}
