#include <QElapsedTimer>
// Saving an approved ten-leg trip voucher into a large company: the voucher
// row, its fifteen ledger rows and the stored balances of its customers, in
// one transaction, with its change history. Prints the median time of a new
// voucher's save, of a save again with every price changed and of one
// unchanged, how many statements each runs, and what the history adds. The
// vouchers are deleted at the end, so the company can be reused.
// Usage: bench_gunluk_kaydet [ledger rows, default 1000000] [company file or server connection text to reuse]
#include "BenchCompany.h"
#include "db/HistoryRecording.h"
#include "trips/GunlukFisService.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace savu;

namespace {

// The change history's share of a save: the same save with the recording
// off (measured only; the program never turns it off), and what a save adds
// to the company's size with it on, on the disk and as the entries' text.
void historyCost(Database& db, const std::function<void()>& saveNew, const std::function<void()>& saveChanged,
    QTextStream& out)
{
    auto statements = [&db](const std::function<void()>& save) {
        const qint64 before = db.statementCount();
        save();
        return db.statementCount() - before;
    };
    const qint64 with = statements(saveNew);
    const qint64 changedWith = statements(saveChanged);
    HistoryRecording::setOn(false);
    const qint64 without = statements(saveNew);
    const qint64 changedWithout = statements(saveChanged);
    const QList<double> off = bench::timesMs(5, saveNew);
    const QList<double> changedOff = bench::timesMs(5, saveChanged);
    HistoryRecording::setOn(true);
    bench::result(out, "save-no-history",
        QString("Yeni fişin kaydı, değişiklik geçmişi yazılmadan (yalnız karşılaştırma; %1 komut, geçmişle %2)")
            .arg(without)
            .arg(with),
        off);
    bench::result(out, "save-changed-no-history",
        QString("Fiyatları değişmiş yeniden kayıt, geçmiş yazılmadan (yalnız karşılaştırma; %1 komut, geçmişle %2)")
            .arg(changedWithout)
            .arg(changedWith),
        changedOff);

    constexpr int Saves = 20;
    auto size = [&db]() -> qint64 {
        if (db.dialect().isServer())
            return db.scalar("SELECT pg_database_size(current_database())").toLongLong();
        return db.scalar("PRAGMA page_count").toLongLong() * db.scalar("PRAGMA page_size").toLongLong();
    };
    // What the history keeps of a save, apart from the rows themselves:
    // the same saves measured with the recording off and on.
    auto added = [&](const std::function<void()>& save, const QString& key, const QString& what) {
        HistoryRecording::setOn(false);
        qint64 before = size();
        for (int i = 0; i < Saves; ++i)
            save();
        const qint64 plain = size() - before;
        HistoryRecording::setOn(true);
        const qint64 lastEntry = db.scalar("SELECT COALESCE(MAX(Id),0) FROM TBLGecmis").toLongLong();
        before = size();
        for (int i = 0; i < Saves; ++i)
            save();
        const qint64 withHistory = size() - before;
        const QVariantMap since { { "pNo", lastEntry } };
        const qint64 entries = db.scalar("SELECT COUNT(*) FROM TBLGecmis WHERE Id > :pNo", since).toLongLong();
        bench::result(out, key,
            QString("%1: dosyada, geçmişle (%2 kaydın ortalaması, %3 geçmiş kaydı/kayıt; geçmişsiz %4 B)")
                .arg(what)
                .arg(Saves)
                .arg(entries / Saves)
                .arg(plain / Saves),
            { double(withHistory) / Saves }, "B");
    };
    added(saveNew, "save-history-bytes", "Yeni fişin kaydının firmaya eklediği");
    added(saveChanged, "save-changed-history-bytes", "Fiyatları değişmiş yeniden kaydın firmaya eklediği");
}

// The floor of a new voucher's save: the very rows one save wrote (the
// voucher, its ledger rows, its history entries) written again, with the same
// customers' figures rewritten, through the engine's own interface with
// statements prepared once, in one transaction as durable as the program's.
// Whatever the save costs beyond this is the program's own work. The copies
// go when the floor does. Embedded engine only.
class SaveFloor {
    Q_DISABLE_COPY_MOVE(SaveFloor)

public:
    SaveFloor(Database& db, qint64 voucher, qint64 firstEntry, qint64 lastEntry)
        : m_db(db), m_voucher(voucher), m_first(firstEntry), m_last(lastEntry)
    {
        const QVariant v = db.connection().driver()->handle();
        m_h = *static_cast<sqlite3* const*>(v.data());
        const QString gunluk = columns("TBLGunluk", { "Id" });
        const QString hesap = columns("TBLHesap", { "Id", "KaynakId" });
        const QString gecmis = columns("TBLGecmis", { "Id" });
        const QStringList texts {
            "BEGIN IMMEDIATE",
            QString("INSERT INTO TBLGunluk (%1) SELECT %1 FROM TBLGunluk WHERE Id=?1").arg(gunluk),
            QString("INSERT INTO TBLHesap (%1,KaynakId) SELECT %1,?2 FROM TBLHesap WHERE KaynakAdi='GunlukHesap' "
                    "AND KaynakId=?1 ORDER BY Id")
                .arg(hesap),
            "UPDATE TBLCari SET CariBorc=CariBorc+0,CariAlacak=CariAlacak+0,CariBakiye=CariBakiye+0 WHERE CariKod IN "
            "(SELECT CariKod FROM TBLHesap WHERE KaynakAdi='GunlukHesap' AND KaynakId=?1)",
            QString("INSERT INTO TBLGecmis (%1) SELECT %1 FROM TBLGecmis WHERE Id BETWEEN ?3 AND ?4 ORDER BY Id")
                .arg(gecmis),
            "COMMIT",
        };
        for (const QString& text : texts) {
            sqlite3_stmt* st = nullptr;
            const QByteArray utf8 = text.toUtf8();
            if (sqlite3_prepare_v2(m_h, utf8.constData(), -1, &st, nullptr) != SQLITE_OK)
                qFatal("floor: %s", sqlite3_errmsg(m_h));
            m_statements << st;
        }
    }
    ~SaveFloor()
    {
        for (sqlite3_stmt* st : m_statements)
            sqlite3_finalize(st);
        // The copies go without entries of their own: they were never the program's.
        HistoryRecording::setOn(false);
        const qint64 copies = m_made.size() * (m_last - m_first + 1);
        m_db.exec("DELETE FROM TBLGecmis WHERE Id > (SELECT MAX(Id) FROM TBLGecmis) - :pKopya", { { "pKopya", copies } });
        for (qint64 id : m_made) {
            m_db.exec("DELETE FROM TBLHesap WHERE KaynakAdi='GunlukHesap' AND KaynakId=:pId", { { "pId", id } });
            m_db.exec("DELETE FROM TBLGunluk WHERE Id=:pId", { { "pId", id } });
        }
        HistoryRecording::setOn(true);
    }
    void operator()()
    {
        for (int i = 0; i < m_statements.size(); ++i) {
            sqlite3_stmt* st = m_statements[i];
            const int n = sqlite3_bind_parameter_count(st);
            if (n >= 1)
                sqlite3_bind_int64(st, 1, m_voucher);
            if (n >= 2)
                sqlite3_bind_int64(st, 2, m_made.isEmpty() ? 0 : m_made.last());
            if (n >= 3) {
                sqlite3_bind_int64(st, 3, m_first);
                sqlite3_bind_int64(st, 4, m_last);
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                qFatal("floor: %s", sqlite3_errmsg(m_h));
            sqlite3_reset(st);
            if (i == 1)
                m_made << sqlite3_last_insert_rowid(m_h);
        }
    }

private:
    QString columns(const QString& table, const QStringList& without)
    {
        QStringList cols;
        QSqlQuery q = m_db.exec(QString("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
        while (q.next())
            if (!without.contains(q.value(0).toString()))
                cols << QString("\"%1\"").arg(q.value(0).toString());
        return cols.join(',');
    }

    Database& m_db;
    qint64 m_voucher, m_first, m_last;
    sqlite3* m_h = nullptr;
    QList<sqlite3_stmt*> m_statements;
    QList<qint64> m_made;
};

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
    // Three saves: a new voucher (the usual one, and the goal's), the same
    // voucher saved again with every leg's price changed, and saved again
    // unchanged. Each is timed alone; the vouchers made go at the end.
    QList<qint64> made;
    auto saveNew = [&] {
        GunlukFis yeni = fis;
        yeni.id = 0;
        yeni.surum.clear();
        service.kaydet(yeni);
        made << yeni.id;
    };
    service.kaydet(fis);
    made << fis.id;
    int round = 0;
    auto saveChanged = [&] {
        ++round;
        for (GunlukFis::Bacak& b : fis.bacaklar)
            b.fiyat = 1234.5 + round;
        service.kaydet(fis);
    };
    auto saveSame = [&] { service.kaydet(fis); };
    if (qEnvironmentVariableIsSet("LOOPX")) {
        db.exec("PRAGMA synchronous=OFF");
        HistoryRecording::setOn(qEnvironmentVariable("LOOPH") != "0");
        const int loops = qEnvironmentVariableIntValue("LOOPX");
        QElapsedTimer t; t.start();
        for (int i = 0; i < loops; ++i) saveNew();
        out << "LOOP avg ms " << double(t.nsecsElapsed()) / 1e6 / loops << "\n";
        HistoryRecording::setOn(true);
        for (qint64 id : made) service.sil(id);
        return 0;
    }
    auto statementsOf = [&db](const std::function<void()>& save) {
        const qint64 before = db.statementCount();
        save();
        return db.statementCount() - before;
    };
    const qint64 lastEntry = db.scalar("SELECT COALESCE(MAX(Id),0) FROM TBLGecmis").toLongLong();
    const qint64 newStatements = statementsOf(saveNew);
    const QString newSave = QString("Onaylı on bacaklı yeni fişin kaydı (%1 komut)").arg(newStatements);
    if (db.dialect().isServer()) {
        // Trips to the server and back: what an office network multiplies.
        const qint64 trips = db.tripCount();
        saveNew();
        const QString serverSave = QString("Onaylı on bacaklı yeni fişin kaydı (%1 komut, %2 gidiş-dönüş)")
                                       .arg(newStatements)
                                       .arg(db.tripCount() - trips);
        bench::result(out, "save", serverSave, bench::timesMs(5, saveNew));
        db.setBatching(false);
        bench::result(out, "save-alone",
            QString("Aynı kayıt, her komut ayrı gidişle (yalnız karşılaştırma; %1 gidiş-dönüş)").arg(newStatements),
            bench::timesMs(5, saveNew));
        db.setBatching(true);
    } else {
        // The save and then its floor, so that both meet the disk alike
        // (not in turns: the copies go at the end, and the history's chain
        // must run on over the program's own entries).
        const qint64 entries = db.scalar("SELECT MAX(Id) FROM TBLGecmis").toLongLong() - lastEntry;
        const qint64 legs = db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE KaynakAdi='GunlukHesap' AND KaynakId=:pId",
                                   { { "pId", made.last() } })
                                .toLongLong();
        const qint64 source = made.last();
        const QList<double> saves = bench::timesMs(7, saveNew);
        QList<double> floors;
        {
            SaveFloor floor(db, source, lastEntry + 1, lastEntry + entries);
            floors = bench::timesMs(7, [&floor] { floor(); });
        }
        bench::result(out, "save", newSave, saves);
        bench::result(out, "save-floor",
            QString("Taban: aynı yeni fişin satırları (%1 hareket, %2 geçmiş kaydı), motorun kendi arayüzüyle, "
                    "aynı dayanıklı yazma")
                .arg(legs)
                .arg(entries),
            floors);
    }
    const qint64 changedStatements = statementsOf(saveChanged);
    bench::result(out, "save-changed",
        QString("Aynı fişin her bacağının fiyatı değişmiş yeniden kaydı (%1 komut)").arg(changedStatements),
        bench::timesMs(5, saveChanged));
    const qint64 sameStatements = statementsOf(saveSame);
    bench::result(out, "save-same", QString("Aynı fişin değişmeden yeniden kaydı (%1 komut)").arg(sameStatements),
        bench::timesMs(5, saveSame));
    historyCost(db, saveNew, saveChanged, out);

    const auto save = saveNew;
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
    // The company is reused by the next run: the vouchers go again.
    for (qint64 id : made)
        service.sil(id);
    return 0;
}
