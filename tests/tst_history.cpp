// The change history and what stands on it: one entry per row the program
// writes, in the same transaction; the tamper check finding what was changed
// behind the program's back (with plain SQL on the engine's own connection,
// as a database shell would); the baseline an older company gets on opening;
// the locked period refused in every writer; the CLI's verify, history and
// lock.
#include "db/AppError.h"
#include "db/FirmaAyarlari.h"
#include "db/History.h"
#include "db/HistoryRecording.h"
#include "db/LedgerService.h"
#include "db/Schema.h"
#include "support/Cli.h"
#include "support/TestCompany.h"
#include "trips/GunlukFisService.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

using namespace savu;
using savu::test::TestCompany;

namespace {

// Behind the program's back: the statement goes straight to the engine.
void raw(Database& db, const QString& sql)
{
    // Built on the bare connection, not on Database's insert, update or remove, so the program
    // records no history entry for the statement. The tamper and baseline tests depend on that to
    // make changes the program never saw.
    QSqlQuery q(db.connection());
    // The statement goes through the dialect's translate, so one SQL text serves whichever engine
    // the company uses. If the engine rejects it, the running test fails with the driver's error
    // text followed by the statement.
    if (!q.exec(db.dialect().translate(sql)))
        QFAIL(qPrintable(q.lastError().text() + " " + sql));
}

// The third argument times 100 is the Money count. For example, 10000 gives
// Money::fromCount(1000000), which the history later records as "100.0000".
QVariantMap ledgerRow(const QDate& tarih, const QString& cari, qint64 kuruslar, qint64 kaynakId = 0)
{
    QVariantMap row { { "Tarih", tarih }, { "CariKod", cari }, { "IslemTuru", "Nakit Tahsilat" },
        { "Borc", QVariant::fromValue(Money::fromCount(kuruslar * 100)) } };
    // A zero kaynakId means the row names no source. A nonzero one ties the posting to a
    // GunlukHesap voucher, and everyWriteLeavesOneChainedEntry expects that pair back as BelgeAdi
    // and BelgeId. removeBySource finds the row by the same pair.
    if (kaynakId != 0) {
        row.insert("KaynakAdi", "GunlukHesap");
        row.insert("KaynakId", kaynakId);
    }
    return row;
}

// Keeps only each problem's text from History::verify. Tests can then compare it with an empty
// list for sound books, or search it with filter for a phrase.
QStringList problemTexts(Database& db)
{
    QStringList out;
    for (const History::Problem& p : History::verify(db))
        out << p.text;
    return out;
}

} // namespace

// Each test builds its own TestCompany, so record Ids start fresh. The tamper rows rely on that
// when they name records 1, 2 and 3.
class TestHistory : public QObject {
    Q_OBJECT

    QString cli() const { return test::cli(); }
    int run(const QStringList& args, QString* output = nullptr) { return test::runCli(args, output); }

private slots:
    void everyWriteLeavesOneChainedEntry()
    {
        TestCompany c;
        Database& db = c.db();
        LedgerService defter(db);
        // The posting carries source Id 12, so its entries must name voucher 12, and
        // removeBySource("GunlukHesap", 12) finds it below.
        const qint64 id = defter.post(ledgerRow(QDate(2026, 3, 5), "C1", 10000, 12));
        // Count 2500000 becomes "250.0000". CariKod is passed with its old value, so it must not
        // show in the change (see the keys check below).
        db.update("TBLHesap", id, { { "Borc", QVariant::fromValue(Money::fromCount(2500000)) }, { "CariKod", "C1" } });
        db.update("TBLHesap", id, { { "CariKod", "C1" } }); // saved as it was: no entry
        // removeBySource returns how many rows it removed. Here that is the one posting, giving
        // the third and last entry.
        QCOMPARE(defter.removeBySource("GunlukHesap", 12), 1);

        // Ordering by Id reads the entries in the order they were written, which the Ekle,
        // Degistir, Sil comparison depends on.
        QSqlQuery q = db.exec("SELECT Islem,Tablo,KayitId,BelgeAdi,BelgeId,Onceki,Sonraki,Kullanici,Zaman "
                              "FROM TBLGecmis ORDER BY Id");
        QStringList islemler;
        QList<QJsonObject> onceki, sonraki;
        while (Database::nextRow(q)) {
            islemler << q.value(0).toString();
            QCOMPARE(q.value(1).toString(), QString("TBLHesap"));
            QCOMPARE(q.value(2).toLongLong(), id);
            QCOMPARE(q.value(3).toString(), QString("GunlukHesap")); // the voucher it belongs to
            QCOMPARE(q.value(4).toLongLong(), qint64(12));
            // Onceki and Sonraki hold JSON text. An empty or NULL value parses to an empty object,
            // which the insert's before and the deletion's after are checked against.
            onceki << QJsonDocument::fromJson(q.value(5).toString().toUtf8()).object();
            sonraki << QJsonDocument::fromJson(q.value(6).toString().toUtf8()).object();
            QVERIFY(!q.value(7).toString().isEmpty());
            // A trailing 'Z' is how the stored time shows it is UTC.
            QVERIFY(q.value(8).toString().endsWith('Z')); // UTC
        }
        QCOMPARE(islemler, QStringList({ History::Ekle, History::Degistir, History::Sil }));
        QVERIFY(onceki[0].isEmpty());
        QCOMPARE(sonraki[0].value("Borc").toString(), QString("100.0000"));
        // The change shows only what changed, and the key.
        QCOMPARE(QStringList(sonraki[1].keys()), QStringList({ "Borc", "Id" }));
        QCOMPARE(onceki[1].value("Borc").toString(), QString("100.0000"));
        QCOMPARE(sonraki[1].value("Borc").toString(), QString("250.0000"));
        // The deletion keeps the whole row, to bring it back.
        QCOMPARE(onceki[2].value("CariKod").toString(), QString("C1"));
        QVERIFY(sonraki[2].isEmpty());

        // After an insert, a change, a no-op and a deletion, the chain must still check clean.
        QCOMPARE(problemTexts(db), QStringList());
    }

    void aVoucherAndItsPostingsAreOneDocument()
    {
        TestCompany c;
        Database& db = c.db();
        GunlukFisService s(db);
        GunlukFis f = s.yeni();
        f.tarih = QDate(2026, 5, 4);
        f.onay = true;
        f.plaka = "34 ABC 123";
        // Each of the BacakSayisi legs gets its own customer, which is added before the leg refers
        // to it. Leg n has quantity n + 1 and the same price.
        for (int n = 0; n < GunlukFis::BacakSayisi; ++n) {
            c.addCustomer(QString("C%1").arg(n), QString("Cari %1").arg(n));
            GunlukFis::Bacak& b = f.bacaklar[n];
            b.cariKod = QString("C%1").arg(n);
            b.cariUnv = QString("Cari %1").arg(n);
            b.miktar = n + 1;
            b.fiyat = 1234.5;
        }
        s.kaydet(f);
        // The highest history Id after the first save. Everything compared below is the second
        // save's entries only.
        const qint64 first = db.scalar("SELECT MAX(Id) FROM TBLGecmis").toLongLong();
        // Only leg 3's price changes, so only one posting's values differ between the two saves.
        f.bacaklar[3].fiyat = 1000.0;
        s.kaydet(f); // the approved voucher saved again with one leg's price changed
        const QVariantMap doc { { "pAdi", "GunlukHesap" }, { "pId", f.id }, { "pIlk", first } };
        // Every entry written by the second save must belong to this voucher's document.
        QCOMPARE(
            db.scalar(
                  "SELECT COUNT(*) FROM TBLGecmis WHERE Id > :pIlk AND NOT (BelgeAdi = :pAdi AND BelgeId = :pId)", doc)
                .toInt(),
            0);
        const int entries = db.scalar("SELECT COUNT(*) FROM TBLGecmis WHERE Id > :pIlk", { { "pIlk", first } }).toInt();
        const int postings = int(c.count("TBLHesap", "KaynakId = :p", { { "p", f.id } }));
        // At least one posting per leg exists. The history still gets only the changed one,
        // because unchanged postings leave no entry.
        QVERIFY(postings >= GunlukFis::BacakSayisi);
        QCOMPARE(entries, 2); // the voucher and the one posting that changed, in place
        // A rough size figure. It sums the text columns' lengths plus a fixed 24 per entry and is
        // only logged, never asserted. COALESCE is there because a NULL Onceki or Sonraki would
        // make that entry's whole sum NULL, and SUM would drop it.
        const qint64 bytes
            = db.scalar("SELECT SUM(LENGTH(Zaman) + LENGTH(Kullanici) + LENGTH(Islem) + LENGTH(Tablo) + "
                        "LENGTH(BelgeAdi) + COALESCE(LENGTH(Onceki),0) + COALESCE(LENGTH(Sonraki),0) + "
                        "COALESCE(LENGTH(EskiOzet),0) + COALESCE(LENGTH(SatirOzet),0) + LENGTH(Ozet) + 24) "
                        "FROM TBLGecmis WHERE Id > :pIlk",
                    { { "pIlk", first } })
                  .toLongLong();
        qInfo("ten-leg voucher saved again, one price changed: %d history entries, about %lld bytes", entries, bytes);
        QCOMPARE(problemTexts(db), QStringList());
    }

    void aFailedSaveLeavesNoEntry()
    {
        TestCompany c;
        Database& db = c.db();
        try {
            // The throw leaves this scope before any commit, so the Transaction is destroyed
            // during unwinding. The counts below expect both the posting and its history entry to
            // be gone, which shows they share one transaction.
            Transaction tx(db);
            LedgerService(db).post(ledgerRow(QDate(2026, 3, 5), "C1", 100));
            throw AppError("kesildi");
        } catch (const AppError&) {
        }
        QCOMPARE(c.count("TBLGecmis"), qint64(0));
        QCOMPARE(c.count("TBLHesap"), qint64(0));
        // And the next entry chains to what is really there.
        LedgerService(db).post(ledgerRow(QDate(2026, 3, 5), "C1", 100));
        QCOMPARE(problemTexts(db), QStringList());
    }

    void tamperingIsFound_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected"); // part of a problem's text
        // Id 2 is the second posting made in tamperingIsFound. Adding 10000 to its count changes
        // the row without an entry.
        QTest::newRow("amount changed") << "UPDATE TBLHesap SET Borc = Borc + 10000 WHERE Id = 2"
                                        << "2 numaralı kayıt program dışında değiştirilmiş";
        QTest::newRow("row deleted") << "DELETE FROM TBLHesap WHERE Id = 1"
                                     << "1 numaralı kayıt program dışında silinmiş";
        // The inserted row takes the next identity, 3. It has no Ekle entry, so verify reports it
        // as added from outside.
        QTest::newRow("row added") << "INSERT INTO TBLHesap (Tarih, CariKod, Borc) VALUES ('2026-04-01 00:00:00', "
                                      "'C1', 5000000)"
                                   << "3 numaralı kayıt program dışında eklenmiş";
        QTest::newRow("entry edited") << "UPDATE TBLGecmis SET Kullanici = 'biri@baska' WHERE Id = 1"
                                      << "1 numaralı geçmiş kaydı program dışında değiştirilmiş";
        // Deleting entry 1 is reported against entry 2. Entry 2's link to the entry before it no
        // longer matches, and the text allows either cause.
        QTest::newRow("entry removed") << "DELETE FROM TBLGecmis WHERE Id = 1"
                                       << "2 numaralı geçmiş kaydı program dışında değiştirilmiş ya da ondan hemen "
                                          "önceki geçmiş kaydı silinmiş";
        // An empty expected text means verify must report nothing. Setting TBLCari's CariBakiye
        // with plain SQL is not treated as tampering.
        QTest::newRow("derived figure refreshed") << "UPDATE TBLCari SET CariBakiye = 0"
                                                  << "";
    }

    void tamperingIsFound()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        TestCompany c;
        Database& db = c.db();
        LedgerService defter(db);
        // These two postings become records 1 and 2, the Ids the data rows change and delete.
        defter.post(ledgerRow(QDate(2026, 3, 5), "C1", 100));
        defter.post(ledgerRow(QDate(2026, 3, 6), "C1", 200));
        // The customer row is added so the CariBakiye update has a TBLCari row to hit.
        c.addCustomer("C1", "Birinci Nakliyat");
        // The company must check clean before the statement, so any problem found after it comes
        // from that statement alone.
        QCOMPARE(problemTexts(db), QStringList());

        raw(db, sql);
        const QStringList problems = problemTexts(db);
        if (expected.isEmpty()) {
            QCOMPARE(problems, QStringList());
            return;
        }
        // filter matches on part of a text, so the expected phrase can sit anywhere in any one
        // problem.
        QVERIFY2(!problems.filter(expected).isEmpty(), qPrintable(problems.join('\n')));

        // savu-cli says the same and exits 1.
        if (cli().isEmpty())
            return;
        QString output;
        // With problems present, the CLI's verify must exit with 1 and print the same phrase.
        QCOMPARE(run(QStringList { "verify" } + c.cliArgs(), &output), 1);
        QVERIFY2(output.contains(expected), qPrintable(output));
    }

    void anOlderCompanyStartsItsHistoryWithABaseline()
    {
        TestCompany c;
        {
            Database& db = c.db();
            // These rows and the steps below bypass the program. The result looks like a company
            // from before history: rows with no entries, no TBLGecmis, and a stored schema version
            // of 3.
            raw(db, "INSERT INTO TBLHesap (Tarih, CariKod, Borc) VALUES ('2025-01-01 00:00:00', 'C1', 1000000)");
            raw(db, "INSERT INTO TBLHesap (Tarih, CariKod, Borc) VALUES ('2025-01-02 00:00:00', 'C2', 2000000)");
            raw(db, "DROP TABLE TBLGecmis");
            raw(db, "DELETE FROM TBLSurum");
            raw(db, "INSERT INTO TBLSurum (Surum) VALUES (3)");
        }
        // A second Database with its own connection name is opened on the same settings. Opening
        // it brings the schema to Schema::Version and writes the baseline.
        Database db("history-upgrade");
        db.open(c.settings());
        QCOMPARE(db.schemaVersion(), Schema::Version);
        // The baseline writes one Baslangic entry for each audited table.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLGecmis WHERE Islem = :p", { { "p", History::Baslangic } }).toInt(),
            int(History::auditedTables().size()));
        QCOMPARE(problemTexts(db), QStringList());

        // A row the program never touched, changed behind its back.
        raw(db, "UPDATE TBLHesap SET Borc = 1 WHERE CariKod = 'C2'");
        const QStringList problems = problemTexts(db);
        // The changed row has no entry of its own, so the mismatch is reported once, against the
        // table's baseline rather than a record.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(
            problems.first().startsWith("TBLHesap tablosunda geçmiş başladığından beri"), qPrintable(problems.first()));
        // Putting the original value back makes the table match its baseline again before the
        // program's own writes.
        raw(db, "UPDATE TBLHesap SET Borc = 2000000 WHERE CariKod = 'C2'");
        // Changed by the program, it is covered by its entries from then on.
        db.update("TBLHesap", 2, { { "Borc", QVariant::fromValue(Money::fromCount(30000)) } });
        db.remove("TBLHesap", 1);
        QCOMPARE(problemTexts(db), QStringList());
    }

    // The check reads every row's hash from the engine's values directly;
    // what the program recorded was hashed from the decoded row. Awkward
    // values must come out the same both ways, or sound books would show
    // as changed: written by the program and checked, and read into a
    // baseline and then changed by the program.
    void awkwardValuesHashAlikeBothWays()
    {
        const QStringList texts { "tırnak \" ve \\ ters bölü", "satır\nsonu\tsekme", "ŞĞÜÖÇİ ıüğ €", "😀 yüz",
            QString(QChar(0x7f)), "", "  boşluklu  " };
        const QList<double> numbers { 0.1, 1e21, -2.5, 3.0, 0.0, 123456.789, 1.0 / 3 };
        const QList<QDateTime> moments { QDateTime(QDate(2026, 3, 5), QTime(0, 0)),
            QDateTime(QDate(2015, 3, 29), QTime(3, 30)), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)) };
        // Inside this lambda, raw is the bool parameter and shadows the raw() helper. When true,
        // recording is switched off around the insert, so the row lands without an entry, as data
        // from before history would.
        auto write = [&](Database& db, bool raw) {
            for (int i = 0; i < texts.size(); ++i) {
                // Moments and numbers cycle by modulo, and Miktar is a typed null on odd i. Each
                // row therefore mixes text, date, float, null, money and integer values.
                const QVariantMap row { { "Tarih", moments[i % moments.size()] }, { "CariKod", "C" + texts[i] },
                    { "Aciklama", texts[i] }, { "Fiyat", numbers[i % numbers.size()] },
                    { "Miktar", i % 2 ? QVariant(QMetaType::fromType<double>()) : QVariant(numbers[i]) },
                    { "Borc", QVariant::fromValue(Money::fromCount(i * 12345)) }, { "KdvOran", i } };
                if (raw) {
                    HistoryRecording::setOn(false);
                    db.insert("TBLHesap", row);
                    HistoryRecording::setOn(true);
                } else {
                    db.insert("TBLHesap", row);
                }
            }
        };
        {
            // First path: the program writes and records each row, and the check must agree with
            // what was recorded.
            TestCompany c;
            write(c.db(), false);
            QCOMPARE(problemTexts(c.db()), QStringList());
        }
        // Second path: rows are written without entries and the stored version is set back to 4.
        // The reopen below then builds a baseline from the engine's values.
        TestCompany c;
        {
            Database& db = c.db();
            write(db, true);
            raw(db, "DROP TABLE TBLGecmis");
            raw(db, "DELETE FROM TBLSurum");
            raw(db, "INSERT INTO TBLSurum (Surum) VALUES (4)");
        }
        Database db("history-awkward");
        db.open(c.settings());
        QCOMPARE(problemTexts(db), QStringList());
        QSqlQuery q = db.exec("SELECT Id FROM TBLHesap");
        QList<qint64> ids;
        while (Database::nextRow(q))
            ids << q.value(0).toLongLong();
        // Each program update writes an entry hashed from the decoded row. The check after it
        // confirms that this agrees with the engine-side reading.
        for (qint64 id : ids)
            db.update("TBLHesap", id, { { "BelgeNo", "B" } });
        QCOMPARE(problemTexts(db), QStringList());
    }

    // A save writes each row's entry value by value; the bytes must be the
    // JSON writer's own (the chain and the check hash them), for every kind
    // of column and awkward value, and so must what a change shows.
    void rowTextIsWhatTheJsonWriterWrites()
    {
        // A fixed seed makes every run draw the same rows and changes.
        QRandomGenerator random(20261214);
        const QStringList texts { "tırnak \" ve \\ ters bölü", "satır\nsonu", "ŞĞÜÖÇİ ıüğ €", "😀 yüz",
            QString(QChar(0x7f)), "", "  boşluklu  ", "ARSLAN", "a/b <c> & 'd'" };
        const QList<QVariant> numbers { 0.1, 1e21, -2.5, 3.0, 0.0, -0.0, 123456.789, 1.0 / 3, 9007199254740993.0 };
        const QList<QVariant> moments { QDateTime(QDate(2026, 3, 5), QTime(0, 0)),
            QDateTime(QDate(2015, 3, 29), QTime(3, 30)), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
            QDate(2024, 2, 29), QDateTime(QDate(999, 1, 1), QTime(0, 0)) };
        auto value = [&](const Column& c) -> QVariant {
            // About one value in six is null, so each column type is also tried empty.
            if (random.bounded(6) == 0)
                return QVariant();
            switch (c.type) {
            case ColumnType::Identity:
            case ColumnType::Int:
                return QList<qlonglong> { 0, -5, 7, 123456789012LL }[random.bounded(4)];
            case ColumnType::Money:
            case ColumnType::Decimal:
                return QVariant::fromValue(Money::fromCount(
                    QList<qint64> { 0, 1, -1, 123456789, -98765432100LL, 9'000'000'000'000'000'000LL }[random.bounded(6)]));
            case ColumnType::Float:
                return numbers[random.bounded(numbers.size())];
            case ColumnType::Bit:
                return bool(random.bounded(2));
            case ColumnType::DateTime:
                return moments[random.bounded(moments.size())];
            case ColumnType::Image:
                return random.bounded(2) ? QVariant() : QVariant(QByteArray("\x89PNG"));
            case ColumnType::Text:
                return texts[random.bounded(texts.size())];
            }
            return {};
        };
        int written = 0;
        for (const QString& name : History::auditedTables()) {
            const Table& t = Schema::table(name);
            for (int n = 0; n < 300; ++n) {
                QVariantMap row, changed;
                for (const Column& c : t.columns) {
                    row.insert(c.name, value(c));
                    // With bounded(4), three times in four the changed row keeps the value.
                    // Otherwise it draws a fresh one, which may still equal the old.
                    changed.insert(c.name, random.bounded(4) ? row.value(c.name) : value(c));
                }
                // The identity is copied so that row and changed describe the same record, as a
                // real change would.
                changed.insert(t.identity()->name, row.value(t.identity()->name));
                const auto text = History::RowText::of(t, row);
                const auto other = History::RowText::of(t, changed);
                // Rows that RowText::of declines are skipped and not counted in written.
                if (!text || !other)
                    continue; // the long way
                ++written;
                const QJsonObject json = History::rowJson(t, row);
                // The fast path's bytes must equal QJsonDocument's compact output for the same
                // row, byte for byte.
                QCOMPARE(text->json(), QJsonDocument(json).toJson(QJsonDocument::Compact));
                QCOMPARE(text->hash(), History::rowHash(t, json));
                // What a change shows: the columns that differ, and the key.
                const QJsonObject after = History::rowJson(t, changed);
                QJsonObject shownBefore, shownAfter;
                for (const Column& c : t.columns)
                    if (json.value(c.name) != after.value(c.name) || c.name == t.identity()->name) {
                        shownBefore.insert(c.name, json.value(c.name));
                        shownAfter.insert(c.name, after.value(c.name));
                    }
                const QList<int> columns = other->changedFrom(*text);
                // changedFrom is empty exactly when the shown set would hold only the key, that
                // is, when nothing differs.
                QCOMPARE(columns.isEmpty(), shownAfter.size() == 1);
                if (!columns.isEmpty()) {
                    QCOMPARE(text->json(columns), QJsonDocument(shownBefore).toJson(QJsonDocument::Compact));
                    QCOMPARE(other->json(columns), QJsonDocument(shownAfter).toJson(QJsonDocument::Compact));
                }
            }
        }
        // More than 100 of the rows must have taken the fast path, or the comparisons above proved
        // little.
        QVERIFY2(written > 100, qPrintable(QString::number(written)));
    }

    void aLockedPeriodRefusesEveryWrite()
    {
        TestCompany c;
        Database& db = c.db();
        LedgerService defter(db);
        // One posting falls on the lock's last day and one on the day after. The lock set below
        // covers only the first.
        const qint64 march = defter.post(ledgerRow(QDate(2026, 3, 31), "C1", 100));
        const qint64 april = defter.post(ledgerRow(QDate(2026, 4, 1), "C1", 100));
        FirmaAyarlari(db).setKilitliDonemSonu(QDate(2026, 3, 31));
        QCOMPARE(FirmaAyarlari(db).kilitliDonemSonu(), QDate(2026, 3, 31));

        const qint64 before = c.count("TBLGecmis");
        // Four writes the lock must refuse: a new posting inside the period, a change to the
        // in-period row, an April row moved into the period, and deleting the in-period row.
        const QList<std::function<void()>> writes {
            [&] { defter.post(ledgerRow(QDate(2026, 3, 10), "C1", 5)); },
            [&] {
                db.update("TBLHesap", march, { { "Aciklama", "düzeltme" } });
            },
            [&] {
                db.update("TBLHesap", april, { { "Tarih", QDate(2026, 3, 1) } });
            }, // moved into it
            [&] { db.remove("TBLHesap", march); },
        };
        // Each write must throw AppError naming the lock's end date. If one returns instead, the
        // test fails at once.
        for (const auto& write : writes) {
            try {
                write();
                QFAIL("a write in the locked period went through");
            } catch (const AppError& e) {
                QVERIFY2(e.message().startsWith("Dönem kilitli: 31.03.2026 tarihine kadar"), qPrintable(e.message()));
            }
        }
        // A refused write leaves neither a history entry nor a row behind.
        QCOMPARE(c.count("TBLGecmis"), before);
        QCOMPARE(c.count("TBLHesap"), qint64(2));

        db.update("TBLHesap", april, { { "Aciklama", "açık dönem" } }); // after it: allowed
        // An empty QDate lifts the lock, after which the March row can be deleted.
        FirmaAyarlari(db).setKilitliDonemSonu({});
        db.remove("TBLHesap", march);
        // Locking and lifting are entries of their own.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLGecmis WHERE Tablo = 'TBLAyar'").toInt(), 2);
        QCOMPARE(problemTexts(db), QStringList());
    }

    void cliLocksAndWritesTheHistory()
    {
        if (cli().isEmpty())
            QSKIP("SAVU_CLI is set by ctest");
        TestCompany c;
        LedgerService(c.db()).post(ledgerRow(QDate(2026, 3, 5), "C1", 100));
        // The connection is closed before the CLI runs as its own process against the same
        // company.
        c.db().close();
        QString output;
        // lock exits 0 and prints the given date in dd.MM.yyyy form.
        QCOMPARE(run(QStringList { "lock", "--until", "2026-03-31" } + c.cliArgs(), &output), 0);
        QVERIFY2(output.contains("31.03.2026"), qPrintable(output));
        QCOMPARE(run(QStringList { "verify" } + c.cliArgs(), &output), 0);

        const QString csv = c.folder() + "/gecmis.csv";
        QCOMPARE(run(QStringList { "history", "--table", "TBLHesap", "--csv", csv } + c.cliArgs(), &output), 0);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The CSV ends its lines with CRLF, so it is split on "\r\n".
        const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2); // header and the one ledger entry; the lock is TBLAyar's
        QVERIFY2(lines[1].contains("Ekleme") && lines[1].contains("TBLHesap"), qPrintable(lines[1]));
    }
};

// A QCoreApplication-based main: these tests open no windows.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
