// Every save that writes more than one row, killed at every statement: the
// save runs in a child process that kills itself (SIGKILL: no clean-up, no
// destructor, like a power cut for the program) before its k-th statement,
// for every k, and once more right after it returned. After each kill the
// company file must open, pass the engine's full integrity check and hold
// either the whole save or none of it: every row of every table equal to the
// state before or to the state after a clean run of the same save.
//
// On the server engine the same saves run against a fresh copy of the base
// company each time (a database made from it as a template): a desk killed
// mid-save must leave the whole save or none of it there too.
//
// ctest runs the saves in parts side by side, one program each (see
// inThisPart()); run by hand, the program kills every save on both engines.
//
// A new save is covered by one more line in saves().
#include "accounts/AracGiderService.h"
#include "accounts/CariKartlari.h"
#include "accounts/CokluHesapService.h"
#include "accounts/HesapIslemService.h"
#include "cards/KrediKartService.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "support/MoneyText.h"
#include "support/PgServer.h"
#include "trips/GunlukFisService.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace savu;

using savu::test::tl;
namespace {

// The rows the saves below start from; their keys are fixed by the order of
// writing into a fresh company.
struct Fixture {
    qint64 cari1 = 0; // ÇELİK TAŞIMA, code C1, with ledger rows
    qint64 fis = 0; // an approved voucher with two legs and fuel
    qint64 hesapSatiri = 0; // a "Cari Borç" row entered by hand for C1
    qint64 kart = 0;
    qint64 harcama = 0; // group key of a spending in three instalments
    qint64 odeme = 0; // a payment
};

GunlukFis::Bacak bacak(const QString& kod, const QString& unv, double miktar, double fiyat)
{
    GunlukFis::Bacak b;
    b.cariKod = kod;
    b.cariUnv = unv;
    b.basla = QStringLiteral("Gebze");
    b.hedef = QStringLiteral("Çorlu");
    b.miktar = miktar;
    b.fiyat = fiyat;
    b.kdvOran = 20;
    b.belgeNo = QStringLiteral("F-") + kod;
    return b;
}

GunlukFis voucher(bool approved)
{
    GunlukFis f = GunlukFis::yeni(QDate(2026, 3, 10), 20);
    f.plaka = QStringLiteral("34 ABC 123");
    f.onay = approved;
    f.dovizTipi = QStringLiteral("TL");
    f.bacaklar[0] = bacak(QStringLiteral("C1"), QStringLiteral("ÇELİK TAŞIMA"), 2, 1500);
    f.bacaklar[1] = bacak(QStringLiteral("C2"), QStringLiteral("ŞAHİN LOJİSTİK"), 1, 2750.5);
    f.bacaklar[2] = bacak(QStringLiteral("C1"), QStringLiteral("ÇELİK TAŞIMA"), 3, 410);
    f.yakit = tl("900");
    f.yakitCariKod = QStringLiteral("C2");
    f.yakitUnvan = QStringLiteral("ŞAHİN LOJİSTİK");
    f.harcirah = tl("250");
    f.komisyon = tl("75,25");
    f.diger = tl("40");
    return f;
}

HesapGirisi cariBorc(const QString& kod, const QString& unv, const char* tutar)
{
    HesapGirisi g = HesapIslemService::yeni(GirisTuru::CariBorc, QDate(2026, 3, 12));
    g.cariKod = kod;
    g.cariUnv = unv;
    g.plaka = QStringLiteral("34 ABC 123");
    g.islemTuru = QStringLiteral("NAKİT");
    g.aciklama = QStringLiteral("Taşıma bedeli");
    g.tutar = tl(tutar);
    return g;
}

KartHarcamasi spending(qint64 card, const char* amount, int count)
{
    KartHarcamasi h;
    h.kartId = card;
    h.tarih = QDate(2026, 3, 10);
    h.aciklama = QStringLiteral("Lastik");
    h.tutar = tl(amount);
    h.taksitSayisi = count;
    h.cariKod = QStringLiteral("C1");
    h.unvan = QStringLiteral("ÇELİK TAŞIMA");
    h.plaka = QStringLiteral("34 ABC 123");
    return h;
}

Fixture build(Database& db)
{
    Fixture f;
    f.cari1 = db.insert(
        QStringLiteral("TBLCari"), { { "CariKod", "C1" }, { "CariUnv", "ÇELİK TAŞIMA" }, { "CariDovizTipi", "TL" } });
    db.insert(
        QStringLiteral("TBLCari"), { { "CariKod", "C2" }, { "CariUnv", "ŞAHİN LOJİSTİK" }, { "CariDovizTipi", "TL" } });
    db.insert(QStringLiteral("TBLArac"), { { "ArcPlaka", "34 ABC 123" } });
    GunlukFis fis = voucher(true);
    GunlukFisService(db).kaydet(fis);
    f.fis = fis.id;
    f.hesapSatiri
        = HesapIslemService(db).kaydet(cariBorc(QStringLiteral("C1"), QStringLiteral("ÇELİK TAŞIMA"), "1250"));
    f.kart = db.insert(KrediKartService::KartTablosu,
        { { "KARTADI", "Bonus" }, { "KARTBANKA", "Garanti" }, { "KARTHESAPGUNU", 15 },
            { "KARTLIMIT", QVariant::fromValue(tl("50000")) } });
    KrediKartService cards(db);
    f.harcama = cards.harcamaKaydet(spending(f.kart, "1200", 3));
    f.odeme = cards.odemeKaydet({ 0, f.kart, QDate(2026, 3, 15), QStringLiteral("Ödeme"), tl("500") });
    return f;
}

struct Save {
    const char* name;
    std::function<void(Database&, const Fixture&)> run;
};

const QList<Save>& saves()
{
    static const QList<Save> all {
        { "fiş kaydı, onaylı",
            [](Database& db, const Fixture&) {
                GunlukFis f = voucher(true);
                GunlukFisService(db).kaydet(f);
            } },
        { "fiş kaydı, onaysız",
            [](Database& db, const Fixture&) {
                GunlukFis f = voucher(false);
                GunlukFisService(db).kaydet(f);
            } },
        { "fiş onayının kaldırılması",
            [](Database& db, const Fixture& x) {
                GunlukFisService s(db);
                GunlukFis f = s.oku(x.fis);
                f.onay = false;
                s.kaydet(f);
            } },
        { "fiş silme", [](Database& db, const Fixture& x) { GunlukFisService(db).sil(x.fis); } },
        { "cari kart, ünvan satırlara",
            [](Database& db, const Fixture& x) {
                CariKartlari(db).save(x.cari1, { { "CariKod", "C1" }, { "CariUnv", "ÇELİK TAŞIMA VE TİC. A.Ş." } });
            } },
        { "hesap girişi, yeni",
            [](Database& db, const Fixture&) {
                HesapIslemService(db).kaydet(cariBorc("C2", "ŞAHİN LOJİSTİK", "3400"));
            } },
        { "hesap girişi, başka cariye",
            [](Database& db, const Fixture& x) {
                HesapIslemService s(db);
                HesapGirisi g = s.oku(x.hesapSatiri);
                g.cariKod = "C2";
                g.cariUnv = "ŞAHİN LOJİSTİK";
                g.tutar = tl("1300");
                s.kaydet(g);
            } },
        { "hesap girişi silme", [](Database& db, const Fixture& x) { HesapIslemService(db).sil(x.hesapSatiri); } },
        { "kart harcaması",
            [](Database& db, const Fixture& x) { KrediKartService(db).harcamaKaydet(spending(x.kart, "2400", 4)); } },
        { "kart harcaması silme", [](Database& db, const Fixture& x) { KrediKartService(db).hareketSil(x.harcama); } },
        { "çoklu hesap girişi",
            [](Database& db, const Fixture&) {
                CokluHesapFisi f { QDate(2026, 3, 20), "ÇH-1", {} };
                f.satirlar << CokluHesapSatiri { "ÇELİK TAŞIMA", "34 ABC 123", "Tahsilat", "", "TL", "C1", Money(),
                    tl("500") };
                f.satirlar << CokluHesapSatiri { "ŞAHİN LOJİSTİK", "", "Fatura", "", "TL", "C2", tl("750"), Money() };
                f.satirlar << CokluHesapSatiri { "", "34 ABC 123", "Otoyol", "", "TL", "", Money(), tl("120") };
                CokluHesapService(db).kaydet(f);
            } },
        { "araç gideri",
            [](Database& db, const Fixture&) {
                AracGiderFisi f { QDate(2026, 3, 21), "34 ABC 123", "Lastik ve yağ", {} };
                f.satirlar << AracGiderSatiri { "LASTİK", tl("4000") } << AracGiderSatiri { "YAĞ", tl("850") };
                AracGiderService(db).kaydet(f);
            } },
        { "kart ödemesi değişikliği",
            [](Database& db, const Fixture& x) {
                KrediKartService(db).odemeKaydet(
                    { x.odeme, x.kart, QDate(2026, 3, 16), "Ödeme (düzeltme)", tl("650") });
            } },
    };
    return all;
}

// SAVU_CRASH_PART="i/n" takes the saves whose place in saves() leaves i when
// divided by n; without it, every save.
bool inThisPart(int index)
{
    const QStringList part = qEnvironmentVariable("SAVU_CRASH_PART").split(QLatin1Char('/'));
    if (part.size() != 2)
        return true;
    const int n = part[1].toInt();
    return n <= 0 || index % n == part[0].toInt();
}

// Every row of every table (the embedded engine's own sequence table too;
// the server's sequences are not rolled back by design and not compared),
// as text.
QString dump(Database& db)
{
    QString out;
    QSqlQuery tables = db.exec(db.dialect().isServer()
            ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                             "AND table_type = 'BASE TABLE' ORDER BY table_name")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    QStringList names;
    while (Database::nextRow(tables))
        names << tables.value(0).toString();
    for (const QString& table : names) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2")
                                  .arg(table, db.dialect().isServer() ? QStringLiteral("1") : QStringLiteral("rowid")));
        while (Database::nextRow(q)) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                // A history entry carries the moment it was written, and its
                // hash covers it: the same save run twice differs there only.
                const QString column = q.record().fieldName(i);
                if (table == QLatin1String("TBLGecmis")
                    && (column == QLatin1String("Zaman") || column == QLatin1String("Ozet")))
                    continue;
                values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            }
            out += table + QStringLiteral(": ") + values.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

QString dumpOf(const QString& file)
{
    Database db(QStringLiteral("dump-") + QUuid::createUuid().toString(QUuid::Id128));
    db.openFile(file);
    return dump(db);
}

bool copy(const QString& from, const QString& to)
{
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-journal"));
    return QFile::copy(from, to);
}

// Runs the save in a child that kills itself before statement `killAt`
// (0: right after the save returned). Returns the child's wait status.
int runAndKill(const ConnectionSettings& company, const Save& save, const Fixture& fixture, qint64 killAt)
{
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            Database db(QStringLiteral("child"));
            db.open(company);
            qint64 seen = 0;
            db.setStatementHook([&](const QString&) {
                if (++seen == killAt)
                    ::kill(::getpid(), SIGKILL);
            });
            save.run(db, fixture);
            if (killAt == 0)
                ::kill(::getpid(), SIGKILL);
            code = 3; // the save ended before the statement it was to die at
        } catch (...) {
            code = 4;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// A clean run of the save: the state before, the state after, the statements.
struct CleanRun {
    QString before;
    QString after;
    qint64 statements = 0;
};

CleanRun cleanRun(const ConnectionSettings& company, const Save& save, const Fixture& fixture)
{
    CleanRun r;
    Database db(QStringLiteral("reference"));
    db.open(company);
    r.before = dump(db);
    db.setStatementHook([&](const QString&) { ++r.statements; });
    save.run(db, fixture);
    db.setStatementHook({});
    r.after = dump(db);
    return r;
}

ConnectionSettings fileCompany(const QString& file)
{
    ConnectionSettings s;
    s.companyName = QFileInfo(file).completeBaseName();
    s.dataFolder = QFileInfo(file).absolutePath();
    return s;
}

const QString AdminConnection = QStringLiteral("crash-admin");

// A statement on the server's maintenance database (making and dropping the
// copies), outside any transaction. The one session stays open for them all:
// a session of its own for each statement would be two more for every kill
// point. (A child forked meanwhile never touches it: it dies without a word
// on the connections it inherited.)
void serverAdmin(const QString& sql)
{
    if (!QSqlDatabase::contains(AdminConnection)) {
        const ConnectionSettings s = savu::test::PgServer::instance().settings(QStringLiteral("postgres"));
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), AdminConnection);
        admin.setHostName(s.server);
        admin.setPort(s.port);
        admin.setUserName(s.user);
        admin.setDatabaseName(s.companyName);
        if (!admin.open()) {
            const QString error = admin.lastError().text();
            admin = QSqlDatabase();
            QSqlDatabase::removeDatabase(AdminConnection);
            throw AppError(QStringLiteral("admin"), error);
        }
    }
    QSqlQuery q(QSqlDatabase::database(AdminConnection, false));
    if (!q.exec(sql))
        throw AppError(QStringLiteral("admin"), q.lastError().text() + QLatin1Char('\n') + sql);
}

void closeServerAdmin()
{
    if (!QSqlDatabase::contains(AdminConnection))
        return;
    QSqlDatabase::database(AdminConnection, false).close();
    QSqlDatabase::removeDatabase(AdminConnection);
}

} // namespace

class TestCrashSave : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_base;
    Fixture m_fixture;
    int m_killPoints = 0;
    int m_partial = 0;
    bool m_serverBase = false;
    int m_serverKillPoints = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_base = m_dir.filePath(QStringLiteral("Base.sqlite"));
        Database::createFile(m_base);
        Database db(QStringLiteral("base"));
        db.openFile(m_base);
        m_fixture = build(db);
    }

    void everyKillLeavesAllOrNothing_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < saves().size(); ++i)
            if (inThisPart(i))
                QTest::newRow(saves()[i].name) << i;
    }

    void everyKillLeavesAllOrNothing()
    {
        QFETCH(int, index);
        const Save& save = saves()[index];
        const QString reference = m_dir.filePath(QStringLiteral("Reference.sqlite"));
        const QString work = m_dir.filePath(QStringLiteral("Work.sqlite"));

        // A clean run: the state before, the state after, the statements.
        QVERIFY(copy(m_base, reference));
        const auto [before, after, statements] = cleanRun(fileCompany(reference), save, m_fixture);
        QVERIFY2(before != after, "the save changed nothing");
        QVERIFY(statements >= 2);

        for (qint64 k = 0; k <= statements; ++k) {
            QVERIFY(copy(m_base, work));
            const int status = runAndKill(fileCompany(work), save, m_fixture, k);
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
                qPrintable(QStringLiteral("the child was not killed at statement %1 (status %2)").arg(k).arg(status)));
            ++m_killPoints;
            // Opening rolls an interrupted save back from its journal.
            QString state;
            try {
                state = dumpOf(work);
            } catch (const AppError& e) {
                QFAIL(qPrintable(QStringLiteral("kill at %1: the file does not open: %2").arg(k).arg(e.fullText())));
            }
            const QString problems = Database::integrityCheck(work);
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("kill at %1: %2").arg(k).arg(problems)));
            const bool whole = state == after;
            const bool none = state == before;
            if (!whole && !none)
                ++m_partial;
            QVERIFY2(whole || none,
                qPrintable(QStringLiteral("kill at statement %1 of %2 left a partial save").arg(k).arg(statements)));
            // Killed after it returned, the save is all there.
            if (k == 0)
                QVERIFY2(whole, "a save that returned is not in the file");
        }
    }

    void everyKillOnTheServerLeavesAllOrNothing_data() { everyKillLeavesAllOrNothing_data(); }

    void everyKillOnTheServerLeavesAllOrNothing()
    {
        if (!savu::test::PgServer::installed())
            QSKIP("PostgreSQL sunucu programları kurulu değil.");
        QFETCH(int, index);
        const Save& save = saves()[index];
        auto& server = savu::test::PgServer::instance();
        if (!m_serverBase) {
            serverAdmin(QStringLiteral("DROP DATABASE IF EXISTS \"CrashBase\" WITH (FORCE)"));
            Database::createCompany(server.settings(QStringLiteral("CrashBase")));
            Database db(QStringLiteral("server-base"));
            db.open(server.settings(QStringLiteral("CrashBase")));
            // The same keys as on the embedded engine: the saves name them.
            const Fixture f = build(db);
            QCOMPARE(QList<qint64>({ f.cari1, f.fis, f.hesapSatiri, f.kart, f.harcama, f.odeme }),
                QList<qint64>({ m_fixture.cari1, m_fixture.fis, m_fixture.hesapSatiri, m_fixture.kart,
                    m_fixture.harcama, m_fixture.odeme }));
            m_serverBase = true;
        }
        const ConnectionSettings work = server.settings(QStringLiteral("CrashWork"));
        auto fresh = [&] {
            serverAdmin(QStringLiteral("DROP DATABASE IF EXISTS \"CrashWork\" WITH (FORCE)"));
            serverAdmin(QStringLiteral("CREATE DATABASE \"CrashWork\" TEMPLATE \"CrashBase\""));
        };
        fresh();
        const auto [before, after, statements] = cleanRun(work, save, m_fixture);
        QVERIFY2(before != after, "the save changed nothing");
        for (qint64 k = 0; k <= statements; ++k) {
            fresh();
            const int status = runAndKill(work, save, m_fixture, k);
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
                qPrintable(QStringLiteral("the child was not killed at statement %1 (status %2)").arg(k).arg(status)));
            ++m_serverKillPoints;
            QString state;
            {
                // The server ends the killed desk's session and rolls back
                // what it had not committed; a new session sees the result.
                Database db(QStringLiteral("server-state"));
                db.open(work);
                state = dump(db);
            }
            const bool whole = state == after;
            QVERIFY2(whole || state == before,
                qPrintable(QStringLiteral("kill at statement %1 of %2 left a partial save").arg(k).arg(statements)));
            if (k == 0)
                QVERIFY2(whole, "a save that returned is not on the server");
        }
    }

    void cleanupTestCase()
    {
        closeServerAdmin();
        if (m_serverKillPoints > 0)
            qInfo("server: %d kill points", m_serverKillPoints);
        int count = 0;
        for (int i = 0; i < saves().size(); ++i)
            count += inThisPart(i) ? 1 : 0;
        qInfo("%d saves, %d kill points, %d partial states", count, m_killPoints, m_partial);
    }
};

QTEST_GUILESS_MAIN(TestCrashSave)
#include "tst_crashsave.moc"
