/*
 * Runs the command-line program as a separate process through test::cli and test::runCli, then
 * checks its exit codes, its messages and the files it leaves behind. Each test works in its own
 * QTemporaryDir. It usually creates a company with "init", opens the file directly through
 * Database to seed or inspect rows, and runs commands against it. Exit code 0 means success and 1
 * means a refused or failed operation. Code 2 is what rejected arguments give, such as --customers
 * 0 or a period of "Nisan".
 */
#include "cards/KrediKartService.h"
#include "db/Database.h"
#include "db/LedgerTerms.h"
#include "db/Schema.h"
#include "support/Cli.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace savu;

// Every test reaches the binary through these two helpers. run returns the exit code and can
// collect the program's text in output so messages can be searched.
class TestCli : public QObject {
    Q_OBJECT

    QString cli() const { return test::cli(); }
    int run(const QStringList& args, QString* output = nullptr) { return test::runCli(args, output); }

private slots:
    void initTestCase()
    {
        // An empty path means no binary was given, so the whole class is skipped instead of
        // failing test by test.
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
        // Checks each schema table's column count against Schema::tables(), so any table or column
        // that init creates differently from the schema description fails here.
        for (const Table& t : Schema::tables())
            QCOMPARE(db.connection().record(t.name).count(), int(t.columns.size()));
        // A card's security code has no place to be stored.
        QCOMPARE(db.connection().record("TBLKartBilgisi").indexOf("KARTCVC"), -1);
        // The firm can type its first collection and vehicle expense at once.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLCTanim").toInt(), 12);
        // Of the 12 seeded definitions, 6 are preselected with Secim = 1, and the lowest Id is
        // "EFT".
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLCTanim WHERE Secim = 1").toInt(), 6);
        QCOMPARE(db.scalar("SELECT CariIslem FROM TBLCTanim ORDER BY Id LIMIT 1").toString(), QString("EFT"));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLCTanim WHERE CariIslem = 'Otoyol/Köprü' AND Secim = 1").toInt(), 1);
        QString out;
        // A second init on the same file must exit 1 with text containing "zaten var".
        QCOMPARE(run({ "init", "--db", file }, &out), 1); // never over an existing company
        QVERIFY(out.contains("zaten var"));
    }

    void demoIsRealisticAndReproducible()
    {
        QTemporaryDir dir;
        QStringList sums;
        // Two files are built with identical arguments; the closing comparison of totals and
        // latest date across them proves generation is reproducible.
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
            // At least one customer title must contain Ş or İ, so Turkish letters survive
            // generation and storage.
            QVERIFY(
                db.scalar("SELECT COUNT(*) FROM TBLCari WHERE CariUnv LIKE '%Ş%' OR CariUnv LIKE '%İ%'").toInt() > 0);
            // One string per file joins total debit, total credit and latest date with '/', so any
            // difference in the generated ledger shows up as unequal strings.
            sums << db.scalar("SELECT SUM(Borc) || '/' || SUM(Alacak) || '/' || MAX(Tarih) FROM TBLHesap").toString();
        }
        QCOMPARE(sums.at(0), sums.at(1));
    }

    void demoTakesTheNumberOfCustomersAndVehicles()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Boyut.sqlite");
        // --customers and --vehicles set exact row counts, and every one of the 3 vehicles must
        // appear as a distinct non-empty plate in the ledger.
        QCOMPARE(run({ "demo", "--db", file, "--ledger-rows", "500", "--customers", "40", "--vehicles", "3" }), 0);
        {
            // Scoped so this Database object is destroyed before the program runs again on the
            // same folder.
            Database db("cli-demo-size");
            db.openFile(file);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLCari").toInt(), 40);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLArac").toInt(), 3);
            QCOMPARE(db.scalar("SELECT COUNT(DISTINCT Plaka) FROM TBLHesap WHERE Plaka<>''").toInt(), 3);
        }
        QString out;
        // --customers 0 is an argument error (exit 2). The output names the option, and no
        // database file is created at all.
        QCOMPARE(run({ "demo", "--db", dir.filePath("Sifir.sqlite"), "--customers", "0" }, &out), 2);
        QVERIFY2(out.contains("--customers"), qPrintable(out));
        QVERIFY(!QFile::exists(dir.filePath("Sifir.sqlite")));
    }

    void statementOfAMissingCardFails()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Kart.sqlite");
        QCOMPARE(run({ "init", "--db", file }), 0);
        // Only one card is inserted into a fresh company, so card + 1 names a card that does not
        // exist.
        qint64 card = 0;
        {
            Database db("cli-card");
            db.openFile(file);
            card = db.insert("TBLKartBilgisi", { { "KARTADI", "Bonus" }, { "KARTHESAPGUNU", 15 } });
        }
        const QString csv = dir.filePath("ekstre.csv");
        QString out;
        // An unknown card exits 1 with "kart bulunamadı" and writes no CSV, so the lookup comes
        // before the output file is made.
        QCOMPARE(
            run({ "report", "KartEkstre", "--db", file, "--csv", csv, "--id", QString::number(card + 1) }, &out), 1);
        QVERIFY2(out.contains("kart bulunamadı"), qPrintable(out));
        QVERIFY(!QFile::exists(csv));
        // Id 0 and a missing --id both fail with 1, the same as an unknown card, rather than as an
        // argument error.
        QCOMPARE(run({ "report", "KartEkstre", "--db", file, "--csv", csv, "--id", "0" }, &out), 1);
        QVERIFY(!QFile::exists(csv));
        QCOMPARE(run({ "report", "KartEkstre", "--db", file, "--csv", csv }, &out), 1);
        QVERIFY(!QFile::exists(csv));
        QCOMPARE(run({ "report", "KartEkstre", "--db", file, "--csv", csv, "--id", QString::number(card) }), 0);
        QVERIFY(QFile::exists(csv));
    }

    // An export, report or statement never lands on a company, a backup or a
    // journal, by whatever name it is reached; the company stays readable.
    void exportsNeverOverwriteACompany_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("target"); // $DB: the company, $DIR: its folder
        // Each row is a command ending in its output option, with the target path given after it.
        // Rows cover csv, pdf and xlsx written straight onto the company, a "../" path that
        // resolves to it, a hard link to it, its "-journal" file, the statement command, and a
        // second company.
        QTest::newRow("csv") << QStringList { "report", "HesapRap", "--csv" } << "$DB";
        QTest::newRow("pdf") << QStringList { "report", "HesapRap", "--pdf" } << "$DB";
        QTest::newRow("xlsx") << QStringList { "report", "BARap", "--xlsx" } << "$DB";
        QTest::newRow("../ yolu") << QStringList { "report", "HesapRap", "--csv" } << "$DIR/alt/../Firma.sqlite";
        // bag.csv is made a hard link to the company file in the test body, so only the file's
        // identity, not its name or path, reveals it.
        QTest::newRow("sabit bağ") << QStringList { "report", "HesapRap", "--csv" } << "$DIR/bag.csv";
        QTest::newRow("günlük dosyası") << QStringList { "report", "HesapRap", "--csv" } << "$DB-journal";
        QTest::newRow("ekstre") << QStringList { "statement", "--customer", "C1", "--csv" } << "$DB";
        QTest::newRow("başka firma") << QStringList { "report", "HesapRap", "--pdf" } << "$DIR/Diger.sqlite";
    }
    void exportsNeverOverwriteACompany()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, target);
        QTemporaryDir dir;
        // The "alt" folder must exist for "$DIR/alt/../Firma.sqlite" to resolve on POSIX systems.
        QVERIFY(QDir(dir.path()).mkdir("alt"));
        const QString file = dir.filePath("Firma.sqlite");
        QCOMPARE(run({ "init", "--db", file }), 0);
        QCOMPARE(run({ "init", "--db", dir.filePath("Diger.sqlite") }), 0);
        {
            Database db("cli-target");
            db.openFile(file);
            db.insert("TBLCari", { { "CariKod", "C1" }, { "CariUnv", "Bir" } });
        }
        // ::link comes from unistd.h and makes both names refer to the same file.
        QVERIFY(
            ::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("bag.csv")).constData()) == 0);
        // "$DB" is replaced before "$DIR". For example, "$DB-journal" becomes the company path
        // followed by "-journal".
        target.replace("$DB", file).replace("$DIR", dir.path());
        QFile before(file);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // The company's bytes are captured before the run, so any write, even a partial one, is
        // detected afterwards.
        const QByteArray bytes = before.readAll();
        before.close();
        QString out;
        QCOMPARE(run(QStringList { command.first() } + command.mid(1) + QStringList { target, "--db", file }, &out), 1);
        QVERIFY2(out.contains("firma veri tabanı ya da yedeği"), qPrintable(out));
        QVERIFY2(!out.contains("yazıldı"), qPrintable(out));
        QFile after(file);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
        // An empty result from Database::quickCheck is taken to mean the company still reads
        // correctly.
        QVERIFY(Database::quickCheck(file).isEmpty());
        // No rollback journal may be left beside the company.
        QVERIFY(!QFileInfo::exists(file + "-journal"));
    }

    // A list that cannot reach standard output is a failure, not a success
    // with nothing in it.
    void outputThatCannotBeWrittenFails_data()
    {
        QTest::addColumn<QStringList>("command");
        // "$DB" is replaced with a fresh company path in the test body; "schema" needs no
        // database.
        QTest::newRow("obligations") << QStringList { "obligations", "--db", "$DB" };
        QTest::newRow("schema") << QStringList { "schema" };
    }
    void outputThatCannotBeWrittenFails()
    {
        // Writes to /dev/full always fail, which only Linux-like systems provide.
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full");
        QFETCH(QStringList, command);
        QTemporaryDir dir;
        const QString file = dir.filePath("Firma.sqlite");
        QCOMPARE(run({ "init", "--db", file }), 0);
        command.replaceInStrings("$DB", file);
        QProcess p;
        // Every write to standard output fails, and the program must notice this. It exits 1 and
        // reports on standard error, not exit 0 with an empty list.
        p.setStandardOutputFile("/dev/full");
        p.start(cli(), command);
        QVERIFY(p.waitForFinished(60000));
        // NormalExit rules out a crash being counted as the expected failure.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("Standart çıkışa yazılamadı"));
    }

    // One statement period, as the card window's "Ekstre": the instalments
    // due on that period's statement day, not every movement of the card.
    void cardStatementIsOnePeriod()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Kart.sqlite");
        QCOMPARE(run({ "init", "--db", file }), 0);
        qint64 card = 0;
        {
            Database db("cli-card");
            db.openFile(file);
            card = db.insert("TBLKartBilgisi", { { "KARTADI", "Bonus" }, { "KARTHESAPGUNU", 15 } });
            KartHarcamasi h;
            h.kartId = card;
            h.tarih = QDate(2026, 3, 10);
            h.aciklama = "Lastik";
            // 1200 is spread over 3 instalments, bought on 10 March on a card whose KARTHESAPGUNU
            // is 15.
            h.tutar = Money::fromInt(1200);
            h.taksitSayisi = 3;
            KrediKartService(db).harcamaKaydet(h);
        }
        const QString csv = dir.filePath("ekstre.csv");
        // Keeps the CSV text before the first blank line, splits it into non-empty lines and drops
        // one for the header. A header plus one instalment gives 1.
        auto rows = [&] {
            QFile f(csv);
            f.open(QIODevice::ReadOnly);
            const QString text = QString::fromUtf8(f.readAll()).section("\r\n\r\n", 0, 0);
            return text.split("\r\n", Qt::SkipEmptyParts).size() - 1;
        };
        QCOMPARE(run({ "report", "KartEkstre", "--db", file, "--csv", csv, "--id", QString::number(card), "--period",
                     "2026-04" }),
            0);
        // The April statement holds the second instalment, so the first belongs to March and the
        // third to May.
        QCOMPARE(rows(), 1); // the second instalment
        QCOMPARE(run({ "report", "KartEkstre", "--db", file, "--csv", csv, "--id", QString::number(card), "--period",
                     "2026-07" }),
            0);
        // July lies after all three instalments, so the report still succeeds but has no data
        // rows.
        QCOMPARE(rows(), 0);
        QString out;
        // A period not written as year-month is an argument error, exit 2.
        QCOMPARE(run({ "report", "KartEkstre", "--db", file, "--csv", csv, "--id", QString::number(card), "--period",
                         "Nisan" },
                     &out),
            2);
    }
};

// Runs without a GUI application; every test only starts processes and reads files.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
