// The server engine itself: its schema, Turkish comparison where the
// embedded engine's tests cannot reach (trailing blanks, the fallback without
// ICU), two desks on two connections, backup and restore through the
// client programs, and moving a company from a file to the server. Skips
// when the PostgreSQL server programs are not installed.
#include "db/CompanyBackup.h"
#include "db/CompanyCopy.h"
#include "db/History.h"
#include "db/LedgerService.h"
#include "support/TestCompany.h"
#include "trips/GunlukFisService.h"

#include "db/TurkishText.h"

#include <QDir>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <atomic>
#include <limits>
#include <thread>

using namespace savu;
using savu::test::Engine;
using savu::test::PgServer;
using savu::test::TestCompany;

namespace {

GunlukFis fis()
{
    GunlukFis f = GunlukFis::yeni(QDate(2026, 12, 1), 18);
    f.plaka = "34 ABC 123";
    f.onay = true;
    f.dovizTipi = "TL";
    for (int i = 0; i < 3; ++i) {
        GunlukFis::Bacak& b = f.bacaklar[i];
        b.cariKod = i == 1 ? "C2" : "C1";
        b.cariUnv = i == 1 ? "ÇELİK TAŞIMA" : "ARAS LOJİSTİK";
        b.basla = "Bolu";
        b.hedef = "Düzce";
        b.miktar = 1;
        b.fiyat = 100 + i;
        b.kdvOran = 18;
    }
    return f;
}

QStringList column(Database& db, const QString& sql, const QVariantMap& params = {})
{
    QStringList out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Runs `work` on its own connection to the same company, in another thread.
std::thread desk(const ConnectionSettings& settings, std::function<void(Database&)> work, std::atomic<int>& failures)
{
    return std::thread([settings, work, &failures] {
        try {
            Database db(QStringLiteral("desk-") + QUuid::createUuid().toString(QUuid::Id128));
            db.open(settings);
            work(db);
        } catch (const AppError& e) {
            qWarning("%s", qPrintable(e.fullText()));
            ++failures;
        }
    });
}

} // namespace

class TestPostgres : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!PgServer::installed())
            QSKIP("PostgreSQL sunucu programları kurulu değil.");
    }

    void schemaCreatesWithExactMoneyAndTurkishTexts()
    {
        TestCompany c(Engine::Postgres);
        QCOMPARE(c.db().schemaVersion(), Schema::Version);
        QVERIFY(c.db().dialect().isServer());
        auto type = [&](const QString& table, const QString& col) {
            return c.db()
                .scalar("SELECT data_type || COALESCE(':' || collation_name, '') FROM information_schema.columns "
                        "WHERE table_name = :t AND column_name = :c",
                    { { "t", table }, { "c", col } })
                .toString();
        };
        QCOMPARE(type("TBLHesap", "Borc"), QString("bigint"));
        QCOMPARE(type("TBLHesap", "CariKod"), QString("character varying:tr_ci"));
        QCOMPARE(type("TBLHesap", "Tarih"), QString("timestamp without time zone"));
        // Every index of the embedded engine is there.
        QCOMPARE(c.db()
                     .scalar("SELECT COUNT(*) FROM pg_indexes WHERE indexname LIKE 'IX\\_%' OR indexname LIKE 'UX\\_%'")
                     .toLongLong(),
            qint64(Schema::indexes().size()));
        // Keys are filled by the server, each above the last.
        const qint64 a = c.addCustomer("1", "Bir");
        const qint64 b = c.addCustomer("2", "İki");
        QVERIFY(a > 0 && b > a);
        // A sum beyond any double's exactness stays exact.
        const Money big = Money::fromCount(4'000'000'000'000'000'001LL);
        c.db().insert("TBLHesap", { { "CariKod", "1" }, { "Borc", QVariant::fromValue(big) } });
        c.db().insert("TBLHesap", { { "CariKod", "1" }, { "Borc", QVariant::fromValue(Money::fromCount(2)) } });
        QCOMPARE(Money::fromVariant(c.db().scalar("SELECT SUM(Borc) FROM TBLHesap")).count(),
            qint64(4'000'000'000'000'000'003LL));
    }

    // A row's key is never empty: sorted by it alone, the server walks the
    // primary key's index (the newest history entry, read by every save, is
    // one step of it, not a sort of every entry); after other columns it
    // keeps the embedded engine's order of empty values, as the indexes
    // ending in it have it.
    void keyOrderWalksThePrimaryKey()
    {
        TestCompany c(Engine::Postgres);
        const Dialect& d = c.db().dialect();
        QVERIFY(d.translate("SELECT Ozet FROM TBLGecmis ORDER BY Id DESC LIMIT 1").contains("ORDER BY \"Id\" DESC LIMIT"));
        QCOMPARE(d.translate("SELECT Id FROM TBLHesap h ORDER BY Tarih DESC, BelgeNo, h.Id"),
            QString("SELECT \"Id\" FROM \"TBLHesap\" h ORDER BY \"Tarih\" DESC NULLS LAST, \"BelgeNo\" NULLS FIRST, "
                    "h.\"Id\" NULLS FIRST"));
        QCOMPARE(d.translate("SELECT Id FROM TBLGecmis WHERE Tablo = :t ORDER BY Id LIMIT :n"),
            QString("SELECT \"Id\" FROM \"TBLGecmis\" WHERE \"Tablo\" = :t ORDER BY \"Id\" LIMIT :n"));
        QStringList plan;
        QSqlQuery q = c.db().exec("EXPLAIN SELECT Ozet FROM TBLGecmis ORDER BY Id DESC LIMIT 1");
        while (q.next())
            plan << q.value(0).toString();
        QVERIFY2(plan.join('\n').contains("Index Scan Backward"), qPrintable(plan.join('\n')));
    }

    // The embedded engine's comparison ignores trailing blanks; the server
    // gets texts without them.
    void trailingBlanksDoNotCount()
    {
        TestCompany c(Engine::Postgres);
        c.addCustomer("K1 ", "ılık  ");
        QCOMPARE(
            column(c.db(), "SELECT CariKod FROM TBLCari WHERE CariKod = :k", { { "k", "k1" } }), QStringList { "K1" });
        QCOMPARE(column(c.db(), "SELECT CariUnv FROM TBLCari WHERE CariUnv = :k", { { "k", "ILIK   " } }),
            QStringList { "ılık" });
        QCOMPARE(column(c.db(), "SELECT CariUnv FROM TBLCari WHERE CariUnv = :k", { { "k", "ilik" } }), QStringList {});
        QCOMPARE(LedgerService(c.db()).liveBalance("K1 "), std::nullopt);
    }

    // A server without ICU: citext under the database's own locale.
    void withoutIcuTextsStillCompareWithoutCase()
    {
        const ConnectionSettings s = PgServer::instance().settings("Citext_Firma");
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QPSQL", "raw");
            raw.setHostName(s.server);
            raw.setPort(s.port);
            raw.setUserName(s.user);
            raw.setDatabaseName("postgres");
            QVERIFY(raw.open());
            QSqlQuery create(raw);
            QVERIFY(create.exec("CREATE DATABASE \"Citext_Firma\" TEMPLATE template0 ENCODING 'UTF8'"));
            raw.close();
            raw.setDatabaseName(s.companyName);
            QVERIFY(raw.open());
            PostgresDialect d;
            d.setTextMode(PostgresDialect::TextMode::Citext);
            for (const QString& statement : d.schemaScript()) {
                QSqlQuery q(raw);
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
            }
            raw.close();
        }
        QSqlDatabase::removeDatabase("raw");
        Database db("citext");
        db.open(s);
        QCOMPARE(static_cast<const PostgresDialect&>(db.dialect()).textMode(), PostgresDialect::TextMode::Citext);
        db.insert("TBLCari", { { "CariKod", "ABC" }, { "CariUnv", "İSTANBUL O'Neil %50" } });
        db.insert("TBLCari", { { "CariKod", "abd" }, { "CariUnv", "Ankara" } });
        QCOMPARE(
            column(db, "SELECT CariKod FROM TBLCari WHERE CariKod = :k", { { "k", "abc" } }), QStringList { "ABC" });
        QCOMPARE(column(db, "SELECT CariKod FROM TBLCari ORDER BY CariKod"), (QStringList { "ABC", "abd" }));
        QCOMPARE(column(db, "SELECT CariKod FROM TBLCari WHERE CariUnv LIKE :p ESCAPE '\\'",
                     { { "p", TurkishText::likePrefix("istanbul o'neil %5") } }),
            QStringList { "ABC" });
        QCOMPARE(column(db, "SELECT CariKod FROM TBLCari WHERE CariUnv LIKE :p ESCAPE '\\'",
                     { { "p", TurkishText::likePrefix("istanbul o'neil _5") } }),
            QStringList {});
    }

    // Another desk's save shows on a refresh; two saves of one voucher at
    // once leave one set of ledger rows and balances that agree with them.
    void twoDesksSaveTheSameVoucher()
    {
        TestCompany c(Engine::Postgres);
        c.addCustomer("C1", "ARAS LOJİSTİK");
        c.addCustomer("C2", "ÇELİK TAŞIMA");
        GunlukFis f = fis();
        GunlukFisService(c.db()).kaydet(f);

        Database other("other");
        other.open(c.settings());
        QCOMPARE(other.scalar("SELECT COUNT(*) FROM TBLHesap WHERE KaynakId=:id", { { "id", f.id } }).toLongLong(),
            qint64(3));

        std::atomic<int> failures = 0;
        std::vector<std::thread> desks;
        for (int d = 0; d < 2; ++d)
            desks.push_back(desk(
                c.settings(),
                [f, d](Database& db) {
                    GunlukFisService s(db);
                    for (int i = 0; i < 15; ++i) {
                        // Read, change, save, as a desk does; a save the
                        // other desk got in first is refused and done again.
                        for (;;) {
                            GunlukFis g = s.oku(f.id);
                            g.bacaklar[0].fiyat = 200 + d * 100 + i;
                            try {
                                s.kaydet(g);
                                break;
                            } catch (const ChangedElsewhere&) {
                            }
                        }
                    }
                },
                failures));
        for (auto& t : desks)
            t.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='GunlukHesap' AND KaynakId=:id", { { "id", f.id } }), qint64(3));
        LedgerService l(c.db());
        for (const char* kod : { "C1", "C2" })
            QCOMPARE(
                Money::fromVariant(c.db().scalar("SELECT CariBakiye FROM TBLCari WHERE CariKod=:k", { { "k", kod } })),
                *l.liveBalance(kod));
        QCOMPARE(Money::fromVariant(other.scalar("SELECT SUM(Borc) FROM TBLHesap")),
            Money::fromVariant(c.db().scalar("SELECT SUM(Borc) FROM TBLHesap")));
    }

    void concurrentPostingsLoseNoStoredBalance()
    {
        TestCompany c(Engine::Postgres);
        c.addCustomer("C1", "ARAS LOJİSTİK");
        std::atomic<int> failures = 0;
        std::vector<std::thread> desks;
        for (int d = 0; d < 2; ++d)
            desks.push_back(desk(
                c.settings(),
                [d](Database& db) {
                    LedgerService l(db);
                    // Two months, in the other order on the other desk: the
                    // report's month sums never make them wait for each other
                    // the wrong way round.
                    const QDate first(2025, 1 + d, 5);
                    const QDate second(2025, 2 - d, 5);
                    for (int i = 0; i < 25; ++i) {
                        Transaction tx(db);
                        for (const QDate& day : { first, second })
                            l.post({ { "CariKod", "C1" }, { "Tarih", day },
                                { "Borc", QVariant::fromValue(Money::fromInt(1)) } });
                        l.CariBakiyeYenile("C1");
                        tx.commit();
                    }
                },
                failures));
        for (auto& t : desks)
            t.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(
            Money::fromVariant(c.db().scalar("SELECT CariBakiye FROM TBLCari WHERE CariKod='C1'")), Money::fromInt(100));
        QCOMPARE(c.db().monthTotalsOff(), QList<int>());
        QCOMPARE(Money::fromVariant(c.db().scalar("SELECT \"Borc\" FROM \"TBLHesapAy\" WHERE \"Ay\" = 202502")),
            Money::fromInt(50));
    }

    // A creation stopped before its tables were committed leaves a database
    // without any table of ours: it counts as no company, and a new init
    // fills it instead of refusing it for good.
    void databaseWithoutOurTablesIsNoCompany()
    {
        const ConnectionSettings s = PgServer::instance().settings("Yarim_Firma");
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QPSQL", "raw-empty");
            raw.setHostName(s.server);
            raw.setPort(s.port);
            raw.setUserName(s.user);
            raw.setDatabaseName("postgres");
            QVERIFY(raw.open());
            QSqlQuery create(raw);
            QVERIFY(create.exec("CREATE DATABASE \"Yarim_Firma\" TEMPLATE template0 ENCODING 'UTF8'"));
            raw.close();
        }
        QSqlDatabase::removeDatabase("raw-empty");
        Database db("yarim");
        QVERIFY_THROWS_EXCEPTION(Database::NotFound, db.open(s));
        Database::createCompany(s);
        db.open(s);
        QCOMPARE(db.schemaVersion(), Schema::Version);
        db.close();
        try {
            Database::createCompany(s);
            QFAIL("a second init over a company");
        } catch (const AppError& e) {
            QVERIFY(e.message().contains("zaten var"));
        }
    }

    // A copy whose sums cannot be taken (they leave the money range) leaves
    // the server company empty: a retry after mending the file works.
    void failedCopyLeavesTheServerCompanyEmpty()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Tasan.sqlite");
        Database::createFile(file);
        Database from("tasan");
        from.openFile(file);
        for (int i = 0; i < 2; ++i) // in two months: one month's own sum stays in range
            from.exec("INSERT INTO TBLHesap (CariKod, Tarih, Borc) VALUES ('X', :pT, 5000000000000000000)",
                { { "pT", QDate(2025, 1 + i, 1) } });
        const ConnectionSettings s = PgServer::instance().settings("Tasan_Firma");
        Database::createCompany(s);
        Database to("tasan-to");
        to.open(s);
        QVERIFY_THROWS_EXCEPTION(AppError, CompanyCopy::copy(from, to));
        QCOMPARE(to.scalar("SELECT COUNT(*) FROM TBLHesap").toLongLong(), qint64(0));
        from.exec("UPDATE TBLHesap SET Borc = 1");
        for (const TableComparison& t : CompanyCopy::copy(from, to))
            QVERIFY2(t.matches(), qPrintable(t.table));
        QCOMPARE(to.scalar("SELECT COUNT(*) FROM TBLHesap").toLongLong(), qint64(2));
    }

    // The server restarted or the connection dropped: the action that meets
    // it is told so (nothing written), the next one reconnects.
    void lostConnectionIsToldThenMended()
    {
        TestCompany c(Engine::Postgres);
        const qint64 pid = c.db().scalar("SELECT pg_backend_pid()").toLongLong();
        {
            Database other("terminator");
            other.open(c.settings());
            other.scalar("SELECT pg_terminate_backend(:p)", { { "p", pid } });
        }
        try {
            c.addCustomer("K1", "Bir");
            QFAIL("a statement on a lost connection");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("bağlantı kesildi"), qPrintable(e.fullText()));
        }
        c.addCustomer("K1", "Bir");
        QCOMPARE(c.count("TBLCari"), qint64(1));
        const qint64 second = c.db().scalar("SELECT pg_backend_pid()").toLongLong();
        QVERIFY(second != pid);

        // Lost while a save's changes wait to go with its COMMIT: told the
        // same way, nothing written, the next action reconnects.
        try {
            Transaction tx(c.db());
            c.db().changeLater("UPDATE TBLCari SET CariUnv=:pUnv WHERE CariKod=:pKod", { { "pUnv", "YARIM" }, { "pKod", "K1" } });
            {
                Database other("terminator2");
                other.open(c.settings());
                other.scalar("SELECT pg_terminate_backend(:p)", { { "p", second } });
            }
            tx.commit();
            QFAIL("a commit on a lost connection");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("bağlantı kesildi"), qPrintable(e.fullText()));
        }
        QCOMPARE(c.db().scalar("SELECT CariUnv FROM TBLCari WHERE CariKod='K1'").toString(), QString("Bir"));
    }

    // The row changes whose outcome nothing reads (customers' figures,
    // updates, deletions, history entries) go to the server together, at
    // the latest with the COMMIT: what they write is what each would have
    // written alone, a read in between sees them, a rolled-back level drops
    // them, and one failing among them rolls the whole save back with its
    // own reason.
    void rowChangesTravelTogether()
    {
        TestCompany c(Engine::Postgres);
        Database& db = c.db();
        const qint64 c1 = c.addCustomer("C1", "ARAS LOJİSTİK");
        c.addCustomer("C2", "ÇELİK TAŞIMA");
        GunlukFisService service(db);
        GunlukFis f = fis();
        service.kaydet(f);
        auto storedMatchesLedger = [&] {
            const qint64 stored = db.scalar("SELECT SUM(CariBakiye) FROM TBLCari").toLongLong();
            const qint64 ledger = db.scalar("SELECT SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)) FROM TBLHesap "
                                            "WHERE CariKod <> ''")
                                      .toLongLong();
            return stored == ledger && stored != 0;
        };
        QVERIFY(storedMatchesLedger());

        struct Cost {
            qint64 statements, trips;
        };
        auto costOf = [&](bool batching) {
            db.setBatching(batching);
            for (GunlukFis::Bacak& b : f.bacaklar)
                if (b.fiyat)
                    b.fiyat = *b.fiyat + 10;
            const qint64 s = db.statementCount(), t = db.tripCount();
            service.kaydet(f);
            db.setBatching(true);
            return Cost { db.statementCount() - s, db.tripCount() - t };
        };
        costOf(true); // its statements prepared on the server once
        const Cost alone = costOf(false);
        const Cost together = costOf(true);
        QCOMPARE(together.statements, alone.statements);
        QCOMPARE(alone.trips, alone.statements);
        // The three legs' ledger rows, the two cards' figures and the
        // entries go with the COMMIT.
        qInfo("statements %lld, trips %lld alone, %lld together", alone.statements, alone.trips, together.trips);
        QVERIFY(together.trips <= alone.trips - 4);
        QVERIFY(storedMatchesLedger());
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLGecmis WHERE Islem='Değişiklik' AND Tablo='TBLHesap'").toLongLong(),
            qint64(9));
        QVERIFY(History::verify(db).isEmpty());

        const QString unvan = "UPDATE TBLCari SET CariUnv=:pUnv WHERE Id=:pId";
        const QString readUnvan = "SELECT CariUnv FROM TBLCari WHERE Id=:pId";
        {
            Transaction tx(db);
            db.changeLater(unvan, { { "pUnv", "YENİ ÜNVAN" }, { "pId", c1 } });
            QCOMPARE(db.scalar(readUnvan, { { "pId", c1 } }).toString(), QString("YENİ ÜNVAN"));
            {
                Transaction inner(db);
                db.changeLater(unvan, { { "pUnv", "GERİ ALINAN" }, { "pId", c1 } });
            }
            {
                Transaction inner(db);
                db.changeLater(unvan, { { "pUnv", "OKUNUP GERİ ALINAN" }, { "pId", c1 } });
                QCOMPARE(db.scalar(readUnvan, { { "pId", c1 } }).toString(), QString("OKUNUP GERİ ALINAN"));
                db.changeLater(unvan, { { "pUnv", "GÖNDERİLMEYEN" }, { "pId", c1 } });
            }
            QCOMPARE(db.scalar(readUnvan, { { "pId", c1 } }).toString(), QString("YENİ ÜNVAN"));
            tx.commit();
        }
        QCOMPARE(db.scalar(readUnvan, { { "pId", c1 } }).toString(), QString("YENİ ÜNVAN"));

        const qint64 before = db.scalar("SELECT CariBorc FROM TBLCari WHERE Id=:pId", { { "pId", c1 } }).toLongLong();
        try {
            Transaction tx(db);
            db.changeLater(unvan, { { "pUnv", "YARIM" }, { "pId", c1 } });
            db.changeLater("UPDATE TBLCari SET CariBorc=CariBorc+:pEk WHERE Id=:pId",
                { { "pEk", std::numeric_limits<qint64>::max() }, { "pId", c1 } });
            db.changeLater(unvan, { { "pUnv", "SONRAKİ" }, { "pId", c1 } });
            tx.commit();
            QFAIL("an overflowing change committed");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("en büyük tutarı aştı"), qPrintable(e.fullText()));
            QVERIFY2(e.detail().contains("CariBorc+"), qPrintable(e.fullText()));
        }
        QCOMPARE(db.scalar(readUnvan, { { "pId", c1 } }).toString(), QString("YENİ ÜNVAN"));
        QCOMPARE(db.scalar("SELECT CariBorc FROM TBLCari WHERE Id=:pId", { { "pId", c1 } }).toLongLong(), before);
        // The connection goes on.
        service.kaydet(f);
        QVERIFY(storedMatchesLedger());
    }

    void backupAndRestoreThroughTheClientPrograms()
    {
        if (PostgresDialect::findTool("pg_dump").isEmpty() || PostgresDialect::findTool("pg_restore").isEmpty())
            QSKIP("pg_dump / pg_restore kurulu değil.");
        TestCompany c(Engine::Postgres);
        c.addCustomer("1", "İlk");
        LedgerService(c.db()).post({ { "CariKod", "1" }, { "Tarih", QDate(2025, 4, 1) },
            { "Borc", QVariant::fromValue(Money::fromInt(70)) } });
        QTemporaryDir dir;
        const QString file = dir.filePath("yedek.dump");
        QSqlDatabase conn = c.db().connection();
        CompanyBackup::backupServer(c.db().dialect(), conn, file);
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
        // Only the finished file is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "yedek.dump" });
        c.addCustomer("2", "Sonraki");
        c.db().exec("DELETE FROM TBLCari WHERE CariKod='1'");
        LedgerService(c.db()).post({ { "CariKod", "2" }, { "Tarih", QDate(2025, 4, 2) },
            { "Borc", QVariant::fromValue(Money::fromInt(5)) } });
        CompanyBackup::restoreServer(c.db().dialect(), conn, file);
        QCOMPARE(column(c.db(), "SELECT CariKod FROM TBLCari ORDER BY CariKod"), QStringList { "1" });
        // The report's month sums come back with the rows, and keep following them.
        QCOMPARE(c.db().monthTotalsOff(), QList<int>());
        QCOMPARE(Money::fromVariant(c.db().scalar("SELECT \"Borc\" FROM \"TBLHesapAy\" WHERE \"Ay\" = 202504")),
            Money::fromInt(70));
        // A connection that prepared its statements before (another desk's)
        // is told once, with nothing written; then it prepares them again.
        const QVariantMap row { { "CariKod", "1" }, { "Tarih", QDate(2025, 4, 3) },
            { "Borc", QVariant::fromValue(Money::fromInt(1)) } };
        const qint64 rows = c.count("TBLHesap");
        try {
            LedgerService(c.db()).post(row);
            QFAIL("a statement prepared before the restore ran");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("yedekten yeniden yüklenmiş"), qPrintable(e.fullText()));
        }
        QCOMPARE(c.count("TBLHesap"), rows);
        LedgerService(c.db()).post(row);
        QCOMPARE(c.db().monthTotalsOff(), QList<int>());
        // The desk that restored forgets its statements itself: no error at all.
        CompanyBackup::restoreServer(c.db().dialect(), conn, file);
        c.db().forgetPreparedStatements();
        LedgerService(c.db()).post(row);
        QCOMPARE(c.db().monthTotalsOff(), QList<int>());
        // The restored company takes new rows and keeps comparing the Turkish way.
        c.addCustomer("3", "ırmak");
        QCOMPARE(column(c.db(), "SELECT CariKod FROM TBLCari WHERE CariUnv = 'IRMAK'"), QStringList { "3" });
        // A file that is not a backup leaves the company as it was.
        QFile junk(dir.filePath("bozuk.dump"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("bozuk");
        junk.close();
        QVERIFY_THROWS_EXCEPTION(AppError, CompanyBackup::restoreServer(c.db().dialect(), conn, junk.fileName()));
        QCOMPARE(c.count("TBLCari"), qint64(2));
    }

    // savu-cli copy: a company from the embedded file onto the server, its
    // counts and money sums compared table by table.
    void copyMovesACompanyToTheServer()
    {
        const QString cli = qEnvironmentVariable("SAVU_CLI");
        if (cli.isEmpty())
            QSKIP("SAVU_CLI verilmedi.");
        QTemporaryDir dir;
        const QString file = dir.filePath("Kaynak.sqlite");
        QProcess demo;
        demo.start(cli, { "demo", "--db", file, "--ledger-rows", "300" });
        QVERIFY(demo.waitForFinished(60000));
        QCOMPARE(demo.exitCode(), 0);

        const ConnectionSettings s = PgServer::instance().settings("Aktarilan");
        const QString conninfo
            = QString("host=%1 port=%2 dbname=%3 user=%4").arg(s.server).arg(s.port).arg(s.companyName, s.user);
        QProcess copy;
        copy.start(cli, { "copy", "--from", file, "--to-pg", conninfo });
        QVERIFY(copy.waitForFinished(60000));
        const QString output = QString::fromUtf8(copy.readAllStandardOutput());
        QVERIFY2(copy.exitCode() == 0, qPrintable(output + copy.readAllStandardError()));
        QVERIFY(output.contains("TBLHesap:"));
        QVERIFY(!output.contains("FARKLI"));

        Database from("from");
        from.openFile(file);
        Database to("to");
        to.open(s);
        for (const TableComparison& t : CompanyCopy::compare(from, to))
            QVERIFY2(t.matches() && t.sourceRows == t.targetRows, qPrintable(t.table));
        QVERIFY(to.scalar("SELECT COUNT(*) FROM TBLHesap").toLongLong() >= 300);
        // The report's month sums made on the server as the rows arrived.
        QVERIFY(to.scalar("SELECT COUNT(*) FROM \"TBLHesapAy\"").toLongLong() > 0);
        QCOMPARE(to.monthTotalsOff(), QList<int>());
        // New rows continue after the copied keys.
        const qint64 last = to.scalar("SELECT MAX(Id) FROM TBLHesap").toLongLong();
        QVERIFY(to.insert("TBLHesap", { { "CariKod", "X" } }) > last);

        // Copying again onto a company that has rows is refused.
        QProcess again;
        again.start(cli, { "copy", "--from", file, "--to-pg", conninfo });
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitCode(), 1);
        // And the other commands take --pg too.
        QProcess report;
        report.start(cli, { "report", "BARap", "--pg", conninfo, "--csv", dir.filePath("ba.csv") });
        QVERIFY(report.waitForFinished(60000));
        QVERIFY2(report.exitCode() == 0, report.readAllStandardError().constData());
        QVERIFY(QFileInfo(dir.filePath("ba.csv")).size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestPostgres)
#include "tst_postgres.moc"
