// Backups of the company file, putting one back, the daily safety copies and
// the command-line tool's backup and restore.
#include "db/CompanyBackup.h"
#include "db/Database.h"
#include "reports/DemoCompany.h"
#include "support/TestCompany.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace savu;
using savu::test::TestCompany;

namespace {

// Row counts of every table and the money sums of the ledger: what must
// come back unchanged from a backup.
QStringList fingerprint(Database& db)
{
    // One "table=count" entry for each schema table, then three ledger sums; the lists are
    // compared whole, so their order follows Schema::tables().
    QStringList out;
    for (const Table& t : Schema::tables())
        out << t.name + QLatin1Char('=') + db.scalar("SELECT COUNT(*) FROM " + t.name).toString();
    // COALESCE turns the sum of an empty ledger into 0 rather than null, so two empty ledgers
    // still compare equal.
    out << "Borc=" + db.scalar("SELECT COALESCE(SUM(Borc),0) FROM TBLHesap").toString();
    out << "Alacak=" + db.scalar("SELECT COALESCE(SUM(Alacak),0) FROM TBLHesap").toString();
    out << "KdvTutar=" + db.scalar("SELECT COALESCE(SUM(KdvTutar),0) FROM TBLHesap").toString();
    return out;
}

QStringList fingerprintOf(const QString& file)
{
    // The connection is named after the file, so fingerprints of differently named files open
    // under different connection names.
    Database db("fp-" + QFileInfo(file).fileName());
    db.openFile(file);
    return fingerprint(db);
}

QByteArray hashOf(const QString& file)
{
    // SHA-256 of the whole file, used to show that a file was left byte for byte unchanged.
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void fillDemo(Database& db, int rows = 800)
{
    // 40 customers in every demo; the ledger size is set per test, 800 unless given.
    DemoOptions o;
    o.ledgerRows = rows;
    o.customers = 40;
    DemoCompany::fill(db, o);
}

} // namespace

class TestCompanyBackup : public QObject {
    Q_OBJECT
private slots:
    void proposedNameHasDayAndMonthWithoutZeros()
    {
        // Day and month have no leading zeros: 7 March 2025 gives _7_3_2025, while 31 December
        // gives _31_12_2025.
        QCOMPARE(
            CompanyBackup::proposedName("Orvek_KovraDB", QDate(2025, 3, 7)), QString("Orvek_KovraDB_7_3_2025.BAK"));
        QCOMPARE(CompanyBackup::proposedName("Firma", QDate(2025, 12, 31)), QString("Firma_31_12_2025.BAK"));
    }

    void backupAndRestoreRoundTrip()
    {
        TestCompany c;
        fillDemo(c.db());
        const QStringList before = fingerprint(c.db());
        QTemporaryDir out;
        const QString bak = out.filePath("Test_Firma_1_2_2026.BAK");
        // Taken while the company is open on another connection.
        CompanyBackup::backup(c.file(), bak);
        QVERIFY(QFileInfo(bak).size() > 0);
        // Hidden files are listed too, so a dot-named temporary left behind would make the count
        // 2.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left

        // Later work that the restore takes back.
        c.db().exec("DELETE FROM TBLHesap WHERE Id % 3 = 0");
        c.db().exec("DELETE FROM TBLCari WHERE Id > 10");
        QVERIFY(fingerprint(c.db()) != before);
        const QStringList later = fingerprint(c.db());
        // The company is closed before the restore replaces it.
        c.db().close();

        // Restored carries keptCopy, the path where the pre-restore data was saved.
        const CompanyBackup::Restored r = CompanyBackup::restore(c.file(), bak);
        QCOMPARE(fingerprintOf(c.file()), before);
        // The data of before the restore is kept beside the company.
        QVERIFY(QFileInfo(r.keptCopy).isFile());
        QCOMPARE(QFileInfo(r.keptCopy).absolutePath(), QFileInfo(c.file()).absolutePath());
        QVERIFY(QFileInfo(r.keptCopy).fileName().startsWith("Test_Firma_GeriYuklemeOncesi_"));
        QCOMPARE(fingerprintOf(r.keptCopy), later);
        // A copy of its own, not a second name of the company file.
        struct stat kept {
        }, live {};
        // A different inode and a link count of 1 show the kept copy is a file of its own, not a
        // hard link to the company file.
        QCOMPARE(::stat(QFile::encodeName(r.keptCopy).constData(), &kept), 0);
        QCOMPARE(::stat(QFile::encodeName(c.file()).constData(), &live), 0);
        QVERIFY(kept.st_ino != live.st_ino);
        QCOMPARE(int(kept.st_nlink), 1);
        // The backup itself is not touched.
        QCOMPARE(fingerprintOf(bak), before);
        // Nothing temporary is left beside the company.
        for (const QString& f : QDir(c.folder()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!f.startsWith('.'), qPrintable(f));
    }

    void backupFromAnotherComputerRestoresUnderAnotherName()
    {
        // Another machine: another folder, another company name; nothing in
        // the file ties it to where it was taken.
        TestCompany source;
        fillDemo(source.db(), 200);
        const QStringList before = fingerprint(source.db());
        QTemporaryDir usb;
        const QString bak = usb.filePath("Orvek_KovraDB_3_1_2026.BAK");
        CompanyBackup::backup(source.file(), bak);

        QTemporaryDir here;
        // Neither the company file nor its "sub" folder exists yet, so the restore has to create
        // both.
        const QString company = here.filePath("sub/Merkez.sqlite");
        const CompanyBackup::Restored r = CompanyBackup::restore(company, bak);
        QVERIFY(r.keptCopy.isEmpty()); // there was no company here yet
        QCOMPARE(fingerprintOf(company), before);
    }

    void olderVersionIsBroughtUpToDate()
    {
        TestCompany c;
        c.addCustomer("C1", "Çağlar Nakliyat");
        // The file is made to look like version 1: the settings table is dropped and TBLSurum
        // holds only 1; the restore must bring it to Schema::Version and keep the customer.
        c.db().exec("DROP TABLE TBLAyar");
        c.db().exec("DELETE FROM TBLSurum");
        c.db().exec("INSERT INTO TBLSurum (Surum) VALUES (1)");
        c.db().close();
        QTemporaryDir here;
        const QString company = here.filePath("Firma.sqlite");
        // The company file itself serves as the backup being restored.
        CompanyBackup::restore(company, c.file());
        Database db("older");
        db.openFile(company);
        QCOMPARE(db.schemaVersion(), Schema::Version);
        QCOMPARE(db.scalar("SELECT CariUnv FROM TBLCari").toString(), QString("Çağlar Nakliyat"));
    }

    void badBackupsAreRefusedAndTheCompanyIsUntouched_data()
    {
        // Each row gives the kind of bad file to build and a piece of the Turkish message the
        // refusal must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "empty"
                               << "boş";
        QTest::newRow("not a database") << "text"
                                        << "değil";
        QTest::newRow("foreign database") << "foreign"
                                          << "değil";
        QTest::newRow("newer version") << "newer"
                                       << "daha yeni";
        QTest::newRow("truncated") << "truncated"
                                   << "bozuk";
        QTest::newRow("damaged pages") << "damaged"
                                       << "bozuk";
        QTest::newRow("missing") << "missing"
                                 << "bulunamadı";
    }

    void badBackupsAreRefusedAndTheCompanyIsUntouched()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestCompany c;
        fillDemo(c.db(), 300);
        const QStringList before = fingerprint(c.db());
        c.db().close();
        // Hashed after close, so the file is stable when the hash is taken.
        const QByteArray hash = hashOf(c.file());

        QTemporaryDir dir;
        const QString bad = dir.filePath("bad.BAK");
        // empty: a file of zero bytes.
        if (kind == "empty") {
            QFile f(bad);
            f.open(QIODevice::WriteOnly);
        } else if (kind == "text") {
            QFile f(bad);
            f.open(QIODevice::WriteOnly);
            f.write("Bu bir yedek değil, bir alışveriş listesi.\n");
        } else if (kind == "foreign") {
            // foreign: a valid SQLite database that holds none of the company tables.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            other.setDatabaseName(bad);
            QVERIFY(other.open());
            QSqlQuery(other).exec("CREATE TABLE musteri (ad TEXT)");
            QSqlQuery(other).exec("INSERT INTO musteri VALUES ('x')");
            other.close();
            // The last handle is dropped before removeDatabase, so the connection is no longer in
            // use when it is removed.
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase("foreign");
        } else if (kind == "newer") {
            CompanyBackup::backup(c.file(), bad);
            Database db("newer");
            db.openFile(bad);
            // newer: a real backup with a version row of 99 added to TBLSurum.
            db.exec("INSERT INTO TBLSurum (Surum) VALUES (99)");
            db.close();
        } else if (kind == "truncated" || kind == "damaged") {
            CompanyBackup::backup(c.file(), bad);
            QFile f(bad);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            if (kind == "truncated") {
                // truncated: only the first half of the file is kept.
                QVERIFY(f.resize(size / 2));
            } else {
                // Garbage over pages in the middle, the header left whole.
                for (qint64 at = 8192; at < size - 4096; at += 16384) {
                    f.seek(at + 100);
                    f.write(QByteArray(1500, '\x5a'));
                }
            }
        }

        // restore must throw AppError; if it returns, the test fails. The "missing" case builds no
        // file at all.
        try {
            CompanyBackup::restore(c.file(), bad);
            QFAIL("the bad backup was restored");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.fullText()));
        }
        // After a refusal the company is byte for byte the same, and the folder holds only the
        // company file, with no kept copy or temporary.
        QCOMPARE(hashOf(c.file()), hash);
        QCOMPARE(fingerprintOf(c.file()), before);
        const QStringList left = QDir(c.folder()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList { "Test_Firma.sqlite" });
    }

    void backupNeverOverwritesTheCompanyFile()
    {
        TestCompany c;
        try {
            // The company file itself and its journal are both refused as targets.
            CompanyBackup::backup(c.file(), c.file());
            QFAIL("backup onto the company file");
        } catch (const AppError& e) {
            QVERIFY(e.message().contains("üzerine yazılamaz"));
        }
        try {
            CompanyBackup::backup(c.file(), c.file() + "-journal");
            QFAIL("backup onto the journal");
        } catch (const AppError&) {
        }
        // The company still opens at the current version after the refused attempts.
        QCOMPARE(c.db().schemaVersion(), Schema::Version);
        // Another company of the folder is no backup target either; an
        // earlier backup of the day's name is.
        QTemporaryDir dir;
        const QString other = dir.filePath("Diger.sqlite");
        // A fresh company file elsewhere is refused as a target and keeps its hash.
        Database::createFile(other);
        const QByteArray hash = hashOf(other);
        try {
            CompanyBackup::backup(c.file(), other);
            QFAIL("backup onto another company");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("firma veri tabanı ya da yedeği"), qPrintable(e.message()));
        }
        QCOMPARE(hashOf(other), hash);
        const QString bak = dir.filePath("Gun.BAK");
        CompanyBackup::backup(c.file(), bak);
        // Writing the same .BAK name twice succeeds: an earlier backup may be overwritten.
        CompanyBackup::backup(c.file(), bak);
    }

    // What a killed backup or restore left (a hidden copy of the books) is
    // removed by the next one, unless its process still runs; folders made
    // for backups are the owner's only; a refused backup file is named as
    // the user chose it.
    void leftoversAreRemovedAndMessagesNameTheUsersFile()
    {
        TestCompany c;
        c.addCustomer("A", "Bir");
        QTemporaryDir dir;
        const QString bak = dir.filePath("Yedekler/alt/x.BAK");
        CompanyBackup::backup(c.file(), bak);
        // Both folders created for the backup path get mode 0700.
        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("Yedekler")).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("Yedekler/alt")).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);

        // A process that has ended: a child that exits at once.
        const pid_t gone = ::fork();
        if (gone == 0)
            ::_exit(0);
        ::waitpid(gone, nullptr, 0);
        const QString folder = QFileInfo(bak).absolutePath();
        // Leftover names carry the pid of the process that made them; the stale one uses the ended
        // child's pid and the live one this test's own pid.
        const QString stale = QString("%1/.x.BAK.%2-00ab.part").arg(folder).arg(gone);
        const QString live = QString("%1/.x.BAK.%2-00cd.part").arg(folder).arg(::getpid());
        const QString staleRestore
            = QString("%1/.%2.%3-00ef.restore").arg(c.folder(), QFileInfo(c.file()).fileName()).arg(gone);
        // Each leftover is created as an empty file, along with a journal of the stale one.
        for (const QString& f : { stale, live, staleRestore, stale + "-journal" }) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        CompanyBackup::backup(c.file(), bak);
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(!QFileInfo::exists(stale + "-journal"));
        // The file carrying this running process's pid is kept.
        QVERIFY(QFileInfo::exists(live));
        QFile::remove(live);

        const QString empty = dir.filePath("bos.BAK");
        {
            QFile f(empty);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        try {
            // The refusal names the path the user gave, in native separators, not the internal
            // .restore temporary.
            CompanyBackup::prepareRestore(c.file(), empty);
            QFAIL("an empty backup");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(empty)), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(".restore"), qPrintable(e.message()));
        }
        // A successful prepare also removes the stale .restore of an ended process; discardRestore
        // then drops the prepared copy.
        CompanyBackup::discardRestore(CompanyBackup::prepareRestore(c.file(), bak));
        QVERIFY(!QFileInfo::exists(staleRestore));
        try {
            // A folder given as the company path is refused with a message about a folder.
            CompanyBackup::prepareRestore(dir.path(), bak);
            QFAIL("a folder as the company");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("klasör"), qPrintable(e.message()));
        }
    }

    void failedBackupLeavesAnEarlierOneOfThatName()
    {
        TestCompany c;
        c.addCustomer("A", "Bir");
        QTemporaryDir dir;
        const QString bak = dir.filePath("x.BAK");
        CompanyBackup::backup(c.file(), bak);
        const QByteArray hash = hashOf(bak);
        try {
            // Backing up a missing company onto an existing name fails, and the earlier backup
            // keeps its hash.
            CompanyBackup::backup(dir.filePath("yok.sqlite"), bak);
            QFAIL("backup of a missing company");
        } catch (const AppError&) {
        }
        QCOMPARE(hashOf(bak), hash);
    }

    void safetyCopiesRotate()
    {
        TestCompany c;
        c.addCustomer("A", "Bir");
        const QDate first(2026, 3, 1);
        // Nine days from 1 March with seven kept: a copy is due each day before it is made and not
        // due again that day.
        for (int d = 0; d < 9; ++d) {
            const QDate day = first.addDays(d);
            QVERIFY(CompanyBackup::safetyCopyDue(c.file(), day, 7));
            CompanyBackup::makeSafetyCopy(c.file(), day, 7);
            QVERIFY(!CompanyBackup::safetyCopyDue(c.file(), day, 7)); // once a day
        }
        // Listed oldest first: the copies of the 1st and 2nd were removed, and the 3rd to the 9th
        // remain in Yedekler beside the company.
        const QStringList copies = CompanyBackup::safetyCopies(c.file());
        QCOMPARE(copies.size(), 7);
        QCOMPARE(QFileInfo(copies.first()).fileName(), QString("Test_Firma_2026-03-03.BAK"));
        QCOMPARE(QFileInfo(copies.last()).fileName(), QString("Test_Firma_2026-03-09.BAK"));
        QCOMPARE(QFileInfo(copies.first()).absolutePath(), QDir(c.folder()).filePath("Yedekler"));
        // verify must not throw for the newest copy.
        CompanyBackup::verify(copies.last());

        // Another company's copies in the same folder are left alone.
        QFile other(QDir(c.folder()).filePath("Yedekler/Test_Firma_Sube_2026-01-01.BAK"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        CompanyBackup::makeSafetyCopy(c.file(), first.addDays(9), 3);
        QCOMPARE(CompanyBackup::safetyCopies(c.file()).size(), 3);
        QVERIFY(other.exists());
        // Zero turns the copies off.
        QVERIFY(!CompanyBackup::safetyCopyDue(c.file(), first.addDays(30), 0));
    }

    void commandLineBackupAndRestore()
    {
        // The tool's path comes from the environment, and the test is skipped when it is not set.
        const QString cli = qEnvironmentVariable("SAVU_CLI");
        if (cli.isEmpty())
            QSKIP("SAVU_CLI is set by ctest");
        // Each run waits up to 60 s; stdout and stderr are joined into output, and the exit code
        // is returned.
        auto run = [&](const QStringList& args, QString* output = nullptr) {
            QProcess p;
            p.start(cli, args);
            p.waitForFinished(60000);
            if (output)
                *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitCode();
        };
        QTemporaryDir dir;
        const QString company = dir.filePath("Firma.sqlite");
        const QString bak = dir.filePath("Firma_1_1_2026.BAK");
        // demo builds a company with 300 ledger rows.
        QCOMPARE(run({ "demo", "--db", company, "--ledger-rows", "300" }), 0);
        const QStringList before = fingerprintOf(company);
        QString output;
        QCOMPARE(run({ "backup", "--db", company, "--out", bak }, &output), 0);
        QVERIFY2(output.contains("Yedekleme Tamamlandı"), qPrintable(output));
        {
            // The change is made in a block of its own, so this Database object is gone before the
            // tool restores over the file.
            Database db("cli-change");
            db.openFile(company);
            db.exec("DELETE FROM TBLHesap");
        }
        QCOMPARE(run({ "restore", "--db", company, "--from", bak }, &output), 0);
        QVERIFY2(output.contains("geri yüklendi"), qPrintable(output));
        QCOMPARE(fingerprintOf(company), before);

        // Failures: a Turkish message and a non-zero exit.
        QFile junk(dir.filePath("junk.BAK"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("xyz");
        junk.close();
        // Each refused case exits with 1 and prints its Turkish reason.
        QCOMPARE(run({ "restore", "--db", company, "--from", junk.fileName() }, &output), 1);
        QVERIFY2(output.contains("yedeği değil"), qPrintable(output));
        QCOMPARE(run({ "backup", "--db", company, "--out", company }, &output), 1);
        QVERIFY2(output.contains("üzerine yazılamaz"), qPrintable(output));
        QCOMPARE(run({ "backup", "--db", dir.filePath("yok.sqlite"), "--out", bak }, &output), 1);
        QVERIFY2(output.contains("bulunamadı"), qPrintable(output));
        // A backup with no --out is only checked for a non-zero exit.
        QVERIFY(run({ "backup", "--db", company }, &output) != 0);
        // None of the failed runs changed the company.
        QCOMPARE(fingerprintOf(company), before);
    }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCompanyBackup)
#include "tst_companybackup.moc"
