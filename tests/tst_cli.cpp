#include "db/Database.h"
#include "db/LedgerTerms.h"
#include "db/Schema.h"

#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace savu;

class TestCli : public QObject {
    Q_OBJECT

    QString cli() const { return qEnvironmentVariable("SAVU_CLI"); }

    int run(const QStringList& args, QString* output = nullptr)
    {
        QProcess p;
        p.start(cli(), args);
        if (!p.waitForFinished(120000))
            return -1;
        if (output)
            *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }

private slots:
    void initTestCase()
    {
        if (cli().isEmpty())
            QSKIP("SAVU_CLI is set by ctest");
    }

    void initCreatesTheWholeSchema()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Yeni.sqlite");
        QCOMPARE(run({ "init", "--db", file }), 0);
        Database db("cli-init");
        db.openFile(file);
        for (const Table& t : Schema::tables())
            QCOMPARE(db.connection().record(t.name).count(), int(t.columns.size()));
        // A card's security code has no place to be stored.
        QCOMPARE(db.connection().record("TBLKartBilgisi").indexOf("KARTCVC"), -1);
        // The firm can type its first collection and vehicle expense at once.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLCTanim").toInt(), 12);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLCTanim WHERE Secim = 1").toInt(), 6);
        QCOMPARE(db.scalar("SELECT CariIslem FROM TBLCTanim ORDER BY Id LIMIT 1").toString(), QString("EFT"));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLCTanim WHERE CariIslem = 'Otoyol/Köprü' AND Secim = 1").toInt(), 1);
        QString out;
        QCOMPARE(run({ "init", "--db", file }, &out), 1); // never over an existing company
        QVERIFY(out.contains("zaten var"));
    }

    void demoIsRealisticAndReproducible()
    {
        QTemporaryDir dir;
        QStringList sums;
        for (const QString name : { "a.sqlite", "b.sqlite" }) {
            const QString file = dir.filePath(name);
            QCOMPARE(run({ "demo", "--db", file, "--ledger-rows", "3000" }), 0);
            Database db("cli-demo-" + name);
            db.openFile(file);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLHesap").toInt(), 3000);
            // Every kind of row is there.
            for (const QString& tipi : { Ledger::Tipi::CariBorc, Ledger::Tipi::CariAlacak, Ledger::Tipi::PersBorc,
                     Ledger::Tipi::PersAlacak, Ledger::Tipi::MuhTahsilat, Ledger::Tipi::MuhTahsil,
                     Ledger::Tipi::MuhTediye, Ledger::Tipi::KrediKarti })
                QVERIFY2(db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE Tipi=:t", { { "t", tipi } }).toInt() > 0,
                    qPrintable(tipi));
            // Stored customer figures agree with the ledger.
            QCOMPARE(db.scalar("SELECT SUM(CariBakiye) FROM TBLCari").toLongLong(),
                db.scalar("SELECT SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)) FROM TBLHesap H "
                          "WHERE H.CariKod IN (SELECT CariKod FROM TBLCari)")
                    .toLongLong());
            QVERIFY(
                db.scalar("SELECT COUNT(*) FROM TBLCari WHERE CariUnv LIKE '%Ş%' OR CariUnv LIKE '%İ%'").toInt() > 0);
            sums << db.scalar("SELECT SUM(Borc) || '/' || SUM(Alacak) || '/' || MAX(Tarih) FROM TBLHesap").toString();
        }
        QCOMPARE(sums.at(0), sums.at(1));
    }

    void demoTakesTheNumberOfCustomersAndVehicles()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Boyut.sqlite");
        QCOMPARE(run({ "demo", "--db", file, "--ledger-rows", "500", "--customers", "40", "--vehicles", "3" }), 0);
        {
            Database db("cli-demo-size");
            db.openFile(file);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLCari").toInt(), 40);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLArac").toInt(), 3);
            QCOMPARE(db.scalar("SELECT COUNT(DISTINCT Plaka) FROM TBLHesap").toInt(), 3);
        }
        QString out;
        QCOMPARE(run({ "demo", "--db", dir.filePath("Sifir.sqlite"), "--customers", "0" }, &out), 2);
        QVERIFY2(out.contains("--customers"), qPrintable(out));
        QVERIFY(!QFile::exists(dir.filePath("Sifir.sqlite")));
    }

    void statementOfAMissingCardFails()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Kart.sqlite");
        QCOMPARE(run({ "init", "--db", file }), 0);
        qint64 card = 0;
        {
            Database db("cli-card");
            db.openFile(file);
            card = db.insert("TBLKartBilgisi", { { "KARTADI", "Bonus" }, { "KARTHESAPGUNU", 15 } });
        }
        const QString csv = dir.filePath("ekstre.csv");
        QString out;
        QCOMPARE(
            run({ "report", "KartEkstre", "--db", file, "--csv", csv, "--id", QString::number(card + 1) }, &out), 1);
        QVERIFY2(out.contains("kart bulunamadı"), qPrintable(out));
        QVERIFY(!QFile::exists(csv));
        QCOMPARE(run({ "report", "KartEkstre", "--db", file, "--csv", csv, "--id", QString::number(card) }), 0);
        QVERIFY(QFile::exists(csv));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
