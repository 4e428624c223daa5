#include "db/Database.h"
#include "db/Dialect.h"
#include "db/Schema.h"
#include "db/TurkishText.h"
#include "support/TestCompany.h"
#include "ui/SqlPagedModel.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace savu;
using savu::test::TestCompany;

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void newCompanyHasEveryTableAndColumn()
    {
        TestCompany c;
        for (const Table& t : Schema::tables()) {
            const QSqlRecord rec = c.db().connection().record(t.name);
            QVERIFY2(!rec.isEmpty(), qPrintable(t.name));
            for (const Column& col : t.columns)
                QVERIFY2(rec.contains(col.name), qPrintable(t.name + "." + col.name));
        }
        QCOMPARE(c.db().schemaVersion(), Schema::Version);
        // The voucher has ten complete legs.
        QVERIFY(c.db().connection().record("TBLGunluk").contains("BelgeNo10"));
        QVERIFY(c.db().connection().record("TBLGunluk").contains("KdvDahil10"));
    }

    // A company of the previous release gets the ledger index that also
    // covers Miktar, made again once, its rows untouched.
    void olderCompanyGetsTheWiderLedgerIndex()
    {
        TestCompany c;
        const bool server = c.engine() == savu::test::Engine::Postgres;
        auto indexColumns = [server](Database& db) {
            if (server) {
                // "CREATE INDEX ... USING btree ("CariKod", "Borc", ...)"
                QString def = db.scalar("SELECT indexdef FROM pg_indexes WHERE indexname = 'IX_Hesap_Cari'").toString();
                def = def.mid(def.lastIndexOf('(') + 1);
                def.chop(1);
                return def.remove('"').remove(" NULLS FIRST").split(", ");
            }
            QStringList cols;
            QSqlQuery q = db.exec("PRAGMA index_info('IX_Hesap_Cari')");
            while (q.next())
                cols << q.value(2).toString();
            return cols;
        };
        {
            Database& db = c.db();
            db.exec("DROP INDEX \"IX_Hesap_Cari\"");
            db.exec("CREATE INDEX \"IX_Hesap_Cari\" ON \"TBLHesap\" (\"CariKod\", \"Borc\", \"Alacak\")");
            db.exec("DELETE FROM TBLSurum");
            db.exec("INSERT INTO TBLSurum (Surum) VALUES (2)");
            db.insert("TBLHesap", { { "CariKod", "C1" }, { "Borc", "12,5" }, { "Miktar", 3.0 } });
            QCOMPARE(indexColumns(db).size(), 3);
            db.close();
        }
        Database db("eski-indeks");
        db.open(c.settings());
        QCOMPARE(db.schemaVersion(), Schema::Version);
        QCOMPARE(indexColumns(db), QStringList({ "CariKod", "Borc", "Alacak", "Miktar" }));
        QCOMPARE(db.scalar("SELECT Borc FROM TBLHesap WHERE CariKod='C1'").toLongLong(), qlonglong(125000));
    }

    // The server finds a kind by its beginning ("Cari" of "Cari Borç")
    // through an index of its own, lower-cased the Turkish way; a company
    // of the previous release gets it when opened. The embedded engine's
    // LIKE is the program's function, which no index serves: none is made.
    void kindPrefixIndexOnTheServer()
    {
        TestCompany c;
        const bool server = c.engine() == savu::test::Engine::Postgres;
        {
            Database& db = c.db();
            db.exec("DROP INDEX IF EXISTS \"IX_Hesap_TipiOnEk\"");
            db.exec("DELETE FROM TBLSurum");
            db.exec("INSERT INTO TBLSurum (Surum) VALUES (5)");
            db.insert("TBLHesap", { { "Tipi", "Cari Borç" }, { "Borc", "10" } });
            db.insert("TBLHesap", { { "Tipi", "İade" }, { "Borc", "5" } });
            QVERIFY(!c.hasIndex("IX_Hesap_TipiOnEk"));
            db.close();
        }
        Database db("eski-tipi");
        db.open(c.settings());
        QCOMPARE(db.schemaVersion(), Schema::Version);
        const QString indexSql = server ? "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'IX_Hesap_TipiOnEk'"
                                        : "SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_Hesap_TipiOnEk'";
        QCOMPARE(db.scalar(indexSql).toLongLong(), qlonglong(server ? 1 : 0));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE Tipi LIKE :p ESCAPE '\\'",
                       { { "p", TurkishText::likePrefix("CARİ") } })
                     .toLongLong(),
            qlonglong(1));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE Tipi LIKE :p ESCAPE '\\'",
                       { { "p", TurkishText::likePrefix("iad") } })
                     .toLongLong(),
            qlonglong(1));
        if (!server)
            return;
        // The plan the server makes for the account report's filter.
        db.exec("SET enable_seqscan = off");
        QSqlQuery plan = db.exec("EXPLAIN SELECT Id FROM TBLHesap WHERE Tipi LIKE 'cari%'");
        QString text;
        while (plan.next())
            text += plan.value(0).toString() + '\n';
        QVERIFY2(text.contains("IX_Hesap_TipiOnEk") && text.contains("~>=~"), qPrintable(text));
    }

    // A list reads each page from the key of the page before it (or after
    // it, scrolling up): rows of one date across a page's edge come once
    // each and in order, empty dates first, and a row another desk adds
    // between two pages neither repeats nor hides one at the edge.
    void listPagesFollowTheirNeighboursKey_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("sql");
        QTest::newRow("date, then key") << "Tarih" << "Tarih, Id";
        QTest::newRow("date down") << "Tarih DESC" << "Tarih DESC, Id";
        QTest::newRow("title and date") << "CariUnv, Tarih DESC, Id" << "CariUnv, Tarih DESC, Id";
    }
    void listPagesFollowTheirNeighboursKey()
    {
        QFETCH(QString, order);
        QFETCH(QString, sql);
        TestCompany c;
        Database& db = c.db();
        {
            Transaction tx(db);
            const QStringList titles { "ılgaz", "Işık", "İnci", "ıLGAZ", "Çam", "" };
            for (int i = 0; i < 23; ++i) {
                QVariantMap row { { "CariUnv", titles[i % titles.size()] },
                    { "Borc", QVariant::fromValue(Money::fromInt(i + 1)) } };
                if (i % 7 != 3) // a few rows without a date
                    row.insert("Tarih", QDate(2026, 1, 1).addDays(i % 3));
                db.insert("TBLHesap", row);
            }
            tx.commit();
        }
        auto expected = [&] {
            QList<qint64> ids;
            QSqlQuery q = db.exec("SELECT Id FROM TBLHesap ORDER BY " + sql);
            while (q.next())
                ids << q.value(0).toLongLong();
            return ids;
        };
        const QList<qint64> all = expected();
        SqlPagedModel m;
        m.setDatabase(&db);
        m.setTable("TBLHesap");
        m.setColumns({ { "Id", "No", ColumnKind::RecordNo, 70 }, { "Borc", "Borç", ColumnKind::Money, 100, true } });
        m.setPageSize(4);
        m.setMaxCachedPages(3);
        m.setQuery("SELECT Id, Tarih, CariUnv, Borc FROM TBLHesap", {}, order);
        m.select();
        // The first page is there at once; the count and the totals follow.
        QVERIFY(m.countPending());
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.totalCount(), 23);
        QCOMPARE(m.rowCount(), 23);
        QCOMPARE(m.footerValue("Borc").value<Money>(), Money::fromInt(23 * 24 / 2));
        QList<qint64> down;
        for (int r = 0; r < 23; ++r)
            down << m.key(r).toLongLong();
        QCOMPARE(down, all);
        QCOMPARE(m.pagesReadByPosition(), qint64(0));
        // From the end upwards: the last page from the end, the others from
        // the key of the page below.
        m.select();
        QList<qint64> up;
        for (int r = 22; r >= 0; --r)
            up.prepend(m.key(r).toLongLong());
        QCOMPARE(up, all);
        QCOMPARE(m.pagesReadByPosition(), qint64(0));
        // The numbers of a row found by key follow the same order.
        QCOMPARE(m.rowOfKey(all[9]), 9);
        // Pages reached by a jump, away from any page read: counted from the
        // start in the first half, from the end in the second.
        for (const int r : { 5, 17, 13 }) {
            m.select();
            const qint64 before = m.pagesReadByPosition();
            QCOMPARE(m.key(r).toLongLong(), all[r]);
            if (r > 8) // no page near it read
                QCOMPARE(m.pagesReadByPosition(), before + 1);
            const int from = r / 4 * 4;
            for (int i = from; i < qMin(from + 4, 23); ++i)
                QCOMPARE(m.key(i).toLongLong(), all[i]);
        }

        // Another desk adds a row that sorts into the first page after it was read.
        m.select();
        QCOMPARE(m.key(0).toLongLong(), all[0]);
        Database other("öteki-masa");
        other.open(c.settings());
        other.insert("TBLHesap", { { "CariUnv", "" }, { "Borc", QVariant::fromValue(Money::fromInt(99)) } });
        QList<qint64> seen;
        for (int r = 0; r < 8; ++r)
            seen << m.key(r).toLongLong();
        QCOMPARE(seen, all.mid(0, 8));
    }

    void failedSchemaScriptLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Yarim.sqlite");
        // A statement in the middle of the script fails: nothing may remain.
        int n = 0;
        QVERIFY_THROWS_EXCEPTION(AppError, Database::createFile(file, [&](const QString&) {
            if (++n == 6)
                throw AppError("yapay hata");
        }));
        QVERIFY(n >= 6);
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(file + "-journal"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()); // nor a hidden part

        // An existing company is refused and never touched.
        Database::createFile(file);
        QVERIFY_THROWS_EXCEPTION(AppError, Database::createFile(file));
        QVERIFY(QFile::exists(file));
    }

    void turkishCollationAndLike()
    {
        TestCompany c;
        for (const char* title : { "İSTANBUL NAKLİYAT", "ILGAZ PETROL", "Cem Lojistik", "Çelik Taşımacılık",
                 "Demir Gıda", "ıslak zemin", "Işık Ltd", "İnce Tekstil", "Şahin", "Sarı" })
            c.addCustomer(QString::number(c.count("TBLCari") + 1), QString::fromUtf8(title));
        auto titles = [&](const QString& sql, const QVariantMap& p) {
            QStringList out;
            QSqlQuery q = c.db().exec(sql, p);
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        QCOMPARE(titles("SELECT CariUnv FROM TBLCari WHERE CariUnv LIKE :p", { { "p", "istanbul%" } }),
            QStringList { "İSTANBUL NAKLİYAT" });
        QCOMPARE(titles("SELECT CariUnv FROM TBLCari WHERE CariUnv LIKE :p", { { "p", "ılgaz%" } }),
            QStringList { "ILGAZ PETROL" });
        // Dotted and dotless i are different letters.
        QCOMPARE(titles("SELECT CariUnv FROM TBLCari WHERE CariUnv LIKE :p ORDER BY CariUnv", { { "p", "ı%" } }),
            (QStringList { "ILGAZ PETROL", "ıslak zemin", "Işık Ltd" }));
        QCOMPARE(titles("SELECT CariUnv FROM TBLCari WHERE CariUnv = :p", { { "p", "işık ltd" } }), QStringList {});
        QCOMPARE(titles("SELECT CariUnv FROM TBLCari WHERE CariUnv = :p", { { "p", "ışık ltd" } }),
            QStringList { "Işık Ltd" });
        const QStringList ordered = titles("SELECT CariUnv FROM TBLCari WHERE CariUnv LIKE 'c%' OR CariUnv LIKE 'ç%' "
                                           "OR CariUnv LIKE 'd%' OR CariUnv LIKE 's%' OR CariUnv LIKE 'ş%' "
                                           "ORDER BY CariUnv",
            {});
        QCOMPARE(ordered, (QStringList { "Cem Lojistik", "Çelik Taşımacılık", "Demir Gıda", "Sarı", "Şahin" }));
        // Texts with quotes and wildcards are data, not syntax.
        c.addCustomer("99", "O'Neil %50 İndirim_Ltd");
        QCOMPARE(titles("SELECT CariUnv FROM TBLCari WHERE CariUnv LIKE :p ESCAPE '\\'",
                     { { "p", TurkishText::likePrefix("o'neil %50") } }),
            QStringList { "O'Neil %50 İndirim_Ltd" });
        QCOMPARE(titles("SELECT CariUnv FROM TBLCari WHERE CariUnv LIKE :p ESCAPE '\\'",
                     { { "p", TurkishText::likePrefix("o'neil %5_") } }),
            QStringList {});
        QCOMPARE(TurkishText::upper(u"istanbul ılgaz"), QString("İSTANBUL ILGAZ"));
        QCOMPARE(TurkishText::lower(u"İSTANBUL ILGAZ"), QString("istanbul ılgaz"));
    }

    void moneyIsExactOverManyRows()
    {
        TestCompany c;
        Transaction tx(c.db());
        QSqlQuery ins = c.db().prepare("INSERT INTO TBLHesap (CariKod, Borc, Alacak) VALUES ('1', :b, :a)");
        // 0.1 and 0.7 are not exact in binary floating point. The server
        // engine takes a round trip per row: fewer rows there.
        const int n = c.engine() == savu::test::Engine::Postgres ? 20000 : 200000;
        for (int i = 0; i < n; ++i)
            c.db().execPrepared(ins,
                { { "b", QVariant::fromValue(Money::fromDouble(0.1)) },
                    { "a", QVariant::fromValue(Money::fromDouble(i % 2 ? 0.7 : 0.0001)) } });
        tx.commit();
        const Money borc = Money::fromVariant(c.db().scalar("SELECT SUM(Borc) FROM TBLHesap"));
        const Money alacak = Money::fromVariant(c.db().scalar("SELECT SUM(Alacak) FROM TBLHesap"));
        QCOMPARE(borc.count(), qint64(n) * 1000);
        QCOMPARE(alacak.count(), qint64(n / 2) * 7000 + qint64(n / 2) * 1);
        QCOMPARE((borc - alacak).toString(4), n == 200000 ? QString("-50.010,0000") : QString("-5.001,0000"));
    }

    void valuesRoundTripThroughTheSchema()
    {
        TestCompany c;
        const qint64 id = c.db().insert("TBLGunluk",
            { { "Tarih", QDate(2026, 3, 7) }, { "Plaka", "34 ABC 1234" }, { "Basla1", "Ankara    " },
                { "Miktar1", QVariant::fromValue(Money::fromDouble(2.5)) }, { "Fiyat1", 59.123456 },
                { "Tutar1", QVariant::fromValue(Money::fromDouble(147.8086)) }, { "Onay", true } });
        const QVariantMap row = c.db().fetch("TBLGunluk", id);
        QCOMPARE(row["Plaka"].toString(), QString("34 ABC 1234"));
        QCOMPARE(row["Basla1"].toString(), QString("Ankara")); // no padding blanks
        QCOMPARE(row["Miktar1"].value<Money>(), Money::fromDouble(2.5));
        QCOMPARE(row["Fiyat1"].toDouble(), 59.123456);
        QCOMPARE(row["Tutar1"].value<Money>().count(), qint64(1478086));
        QCOMPARE(row["Tarih"].toDateTime(), QDate(2026, 3, 7).startOfDay());
        QCOMPARE(row["Onay"].toBool(), true);
        QVERIFY(row["Yakit"].isNull());
        // A date written as a date and one written with midnight time are the same day.
        QCOMPARE(c.count("TBLGunluk", "Tarih = :d", { { "d", QDate(2026, 3, 7) } }), qint64(1));
        QCOMPARE(c.count("TBLGunluk", "Tarih = :d", { { "d", QDateTime(QDate(2026, 3, 7), QTime(0, 0)) } }), qint64(1));
        // decimal(18,2) keeps two decimals.
        const qint64 k
            = c.db().insert("TBLKartHareket", { { "Tutar", QVariant::fromValue(Money::fromDouble(10.005)) } });
        QCOMPARE(c.db().fetch("TBLKartHareket", k)["Tutar"].value<Money>(), Money::fromDouble(10.01));
    }

    // Stored dates are read by a hand parser; every text must come back as
    // the general parser reads it, the odd ones included.
    void storedDateTextsReadAsTheGeneralParser_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* t : { "2026-03-07 14:05:09", "1753-01-01 00:00:00", "9999-12-31 23:59:59",
                 "2024-02-29 12:00:00", "2026-02-29 12:00:00", "2026-13-01 00:00:00", "2026-03-07 24:00:00",
                 "2026-03-07 14:05:60", "2026-3-07 14:05:09", "2026-03-07T14:05:09", "2026-03-07", "20x6-03-07 14:05:09",
                 "2026-03-07 14:05:09.5", "", "2016-03-27 03:30:00" })
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void storedDateTextsReadAsTheGeneralParser()
    {
        QFETCH(QString, text);
        QDateTime general = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
        if (!general.isValid())
            general = QDateTime::fromString(text, Qt::ISODate);
        if (!general.isValid())
            general = QDate::fromString(text, Qt::ISODate).startOfDay();
        const QDateTime read = SqliteDialect().decodeDateTime(text);
        QCOMPARE(read.isValid(), general.isValid());
        QCOMPARE(read, general);
        QCOMPARE(read.timeSpec(), general.timeSpec());
    }

    void badInputIsRefusedAndNothingWritten_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        // The whole text the user sees: the field as the window labels it,
        // never the column's name beside it.
        QTest::newRow("long title") << "TBLCari"
                                    << "CariUnv" << QVariant(QString(201, u'Ş'))
                                    << "\"Ünvan\" alanı en fazla 200 karakter olabilir (girilen: 201 karakter).";
        QTest::newRow("long driver") << "TBLArac"
                                     << "ArcSurucu" << QVariant(QString(51, 'x'))
                                     << "\"Sürücü\" alanı en fazla 50 karakter olabilir (girilen: 51 karakter).";
        QTest::newRow("long tax no") << "TBLCari"
                                     << "CariVN" << QVariant(QString(16, '1'))
                                     << "\"V.No\" alanı en fazla 15 karakter olabilir (girilen: 16 karakter).";
        QTest::newRow("bad amount") << "TBLCari"
                                    << "CariBorc" << QVariant("on iki") << "\"Borç\" alanına geçerli bir tutar girin.";
        QTest::newRow("bad number") << "TBLArac"
                                    << "ArcYagKM" << QVariant("çok")
                                    << "\"Bakım KM\" alanına geçerli bir tam sayı girin.";
        QTest::newRow("bad date") << "TBLPersonel"
                                  << "GirisTar" << QVariant("31.02.2026")
                                  << "\"Giriş Tarihi\" alanına geçerli bir tarih girin.";
    }
    void badInputIsRefusedAndNothingWritten()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        TestCompany c;
        try {
            c.db().insert(table, { { column, value } });
            QFAIL("accepted");
        } catch (const AppError& e) {
            QCOMPARE(e.fullText(), message);
        }
        QCOMPARE(c.count(table), qint64(0));
    }

    void plateOfElevenCharactersPosts()
    {
        TestCompany c;
        c.db().insert("TBLHesap", { { "Plaka", "34 ABC 1234" }, { "Borc", QVariant::fromValue(Money::fromInt(5)) } });
        QCOMPARE(c.count("TBLHesap", "Plaka = :p", { { "p", "34 abc 1234" } }), qint64(1));
    }

    void engineErrorsReachTheCaller()
    {
        TestCompany c;
        try {
            c.db().exec("SELECT NoSuchColumn FROM TBLCari");
            QFAIL("no error");
        } catch (const AppError& e) {
            // The user reads a sentence; the engine's words and the statement
            // are kept for the log and the details.
            QCOMPARE(e.message(), QString("Veri tabanı işlemi yapılamadı."));
            QVERIFY2(e.detail().contains("NoSuchColumn"), qPrintable(e.detail()));
        }
        // The check constraint guards writes that bypass the data layer too.
        QVERIFY_THROWS_EXCEPTION(
            AppError, c.db().exec("INSERT INTO TBLCari (CariVN) VALUES (:v)", { { "v", QString(16, '9') } }));
    }

    void transactionRollsBackEverything()
    {
        TestCompany c;
        c.db().setStatementHook([](const QString& sql) {
            if (sql.contains("TBLArac"))
                throw AppError("yapay hata");
        });
        try {
            Transaction tx(c.db());
            c.addCustomer("1", "A");
            {
                Transaction inner(c.db());
                c.addCustomer("2", "B");
                inner.commit();
            }
            c.db().insert("TBLArac", { { "ArcPlaka", "06 A 1" } });
            tx.commit();
            QFAIL("no error");
        } catch (const AppError&) {
        }
        c.db().setStatementHook({});
        QCOMPARE(c.count("TBLCari"), qint64(0));
        QCOMPARE(c.db().transactionDepth(), 0);
    }

    void openMissingCompanyIsNotFound()
    {
        QTemporaryDir dir;
        ConnectionSettings s;
        s.dataFolder = dir.path();
        s.companyName = "Yok";
        Database db("missing");
        QVERIFY_THROWS_EXCEPTION(Database::NotFound, db.open(s));
        QVERIFY(!QFile::exists(s.sqliteFile())); // opening never creates a file
        Database::createCompany(s);
        db.open(s);
        QVERIFY(db.isOpen());
        QCOMPARE(db.companyName(), QString("Yok"));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
