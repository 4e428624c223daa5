// What the program does when things go wrong underneath it: a read that the
// engine cuts short, a creator stopped half-way or racing another, a second
// writer, a damaged or foreign file, a full disk, a target that cannot be
// written. Each case: a clear Turkish message or the documented fallback,
// and nothing half-written.
#include "accounts/HesapIslemService.h"
#include "app/gui/AppConfig.h"
#include "db/Database.h"
#include "db/ErrorLog.h"
#include "db/LedgerService.h"
#include "reports/RaporVerileri.h"
#include "reports/Report.h"
#include "reports/ReportExport.h"
#include "reports/ReportTemplate.h"
#include "support/TestCompany.h"
#include "ui/Messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace savu;
using savu::test::TestCompany;

namespace {

// Reads the command-line program's path from SAVU_CLI. It is empty when the variable is not set,
// and every test that runs the program skips in that case.
QString cli()
{
    return qEnvironmentVariable("SAVU_CLI");
}

// Runs the command-line program and waits up to 120 seconds. It returns -1 when the wait fails,
// which covers a start that never happened as well as a timeout; output and millis are then left
// untouched. It returns -2 when the process did not end normally, and otherwise the exit code.
// Standard output comes first in `output`, then standard error.
int runCli(const QStringList& args, QString* output = nullptr, qint64* millis = nullptr)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(cli(), args);
    if (!p.waitForFinished(120000))
        return -1;
    if (millis)
        *millis = t.elapsed();
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // A crashed or killed program maps to -2, so it cannot pass for exit code 0 or 1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

// Returns only the permission bits of `path`, so a regular file with st_mode 0100600 gives 0600.
// Returns -1 when stat fails, for example when the path does not exist.
int mode(const QString& path)
{
    struct stat st { };
    // encodeName turns the name into the local file-system encoding, so names such as
    // "Yarış.sqlite" reach stat intact.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Ledger rows with long descriptions, so that the ledger fills most pages
// of the file.
void addLedgerRows(Database& db, int n)
{
    // All n inserts share one transaction, so they are committed once and not row by row.
    Transaction tx(db);
    // The statement is prepared once and run n times. Every row belongs to customer 'C1'.
    QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO TBLHesap (Tarih, CariKod, CariUnv, Aciklama, Borc, Alacak, "
                                            "Tipi) VALUES (:t, 'C1', 'ÇELİK', :a, :b, 0, 'Cari Borç')"));
    // Dates cycle through 700 days starting at 2025-01-01, so i = 700 falls on 2025-01-01 again.
    // Each description is "Taşıma bedeli <i> " repeated six times. Borc is 1000000 + i, so no two
    // amounts are equal.
    for (int i = 0; i < n; ++i)
        db.execPrepared(q,
            { { "t", QDate(2025, 1, 1).addDays(i % 700) },
                { "a", QStringLiteral("Taşıma bedeli %1 ").arg(i).repeated(6) }, { "b", qlonglong(1000000 + i) } });
    tx.commit();
}

// Overwrites one page of the file in the middle of the leaves of `btree`
// (the ledger's rows unless told).
void damageLedgerPage(const QString& file, const QString& btree = QStringLiteral("TBLHesap"))
{
    // dbstat lists the file's pages. Page numbers start at 1, and 0 means nothing has been found
    // yet.
    int page = 0, pageSize = 0;
    {
        Database db(QStringLiteral("damage"));
        db.openFile(file);
        // Selects the leaf pages of the named table or index, in file order.
        QSqlQuery q = db.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name=:n AND pagetype='leaf' "
                                             "ORDER BY pageno"),
            { { "n", btree } });
        QList<int> pages;
        while (Database::nextRow(q))
            pages << q.value(0).toInt();
        // More than ten leaves are required, so the page chosen below lies well inside the tree
        // and is never its first or last leaf.
        QVERIFY(pages.size() > 10);
        // Takes the middle leaf: with 40 leaves, index 20.
        page = pages.at(pages.size() / 2);
        // The page size is read while the connection is still open. The block ends before the raw
        // write, so no connection holds the file while its bytes change.
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Page p starts at (p-1)·pageSize bytes. For example, page 50 with 4096-byte pages starts at
    // byte 200704.
    QVERIFY(f.seek(qint64(page - 1) * pageSize));
    // The whole page is overwritten with one repeated byte. The QFile closes and flushes when the
    // function returns.
    f.write(QByteArray(pageSize, '\xA5'));
}

} // namespace

// Each slot builds its own company in a temporary place. Cases that need a killed process, a
// file-size limit or a second writer run that part in a forked child, and the parent checks what
// the child left behind.
class TestReliability : public QObject {
    Q_OBJECT

private slots:
    // Test mode makes QStandardPaths return test locations, so files placed under the standard
    // paths stay away from the user's own. The application name set below chooses those locations.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("savu-reliability-test"));
    }

    // ---- reads that end early ------------------------------------------------

    void overflowingBalanceFailsTheReport()
    {
        TestCompany c;
        Database& db = c.db();
        // Three rows of 4·10^18 each fall in three different months, so each month's own sum fits
        // in a qint64. The running balance is 8·10^18 after the second row and 1.2·10^19 after the
        // third, which is past the qint64 maximum of about 9.22·10^18.
        for (int i = 0; i < 3; ++i)
            db.exec(QStringLiteral("INSERT INTO TBLHesap (Tarih, CariUnv, Borc, Alacak) VALUES (:t, 'X', :b, 0)"),
                { { "t", QDate(2026, 1 + i, 1) }, { "b", qlonglong(4000000000000000000LL) } });
        try {
            RaporVerileri::hesapRaporu(db);
            QFAIL("a running balance past the range gave a shorter report");
        } catch (const AppError& e) {
            // The user sees a Turkish message. The engine's word "overflow" appears only in the
            // detail.
            QVERIFY2(e.message().contains(QStringLiteral("aş")), qPrintable(e.message())); // "aştı", "aşıyor"
            QVERIFY(!e.message().contains(QStringLiteral("overflow")));
            QVERIFY(e.detail().contains(QStringLiteral("overflow")));
        }
    }

    void damagedPageFailsTheReportAndLeavesNoFile()
    {
        if (cli().isEmpty())
            QSKIP("SAVU_CLI is set by ctest");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Hasarli.sqlite"));
        Database::createFile(file);
        {
            Database db(QStringLiteral("fill"));
            db.openFile(file);
            // 3000 long rows spread the ledger over many leaf pages, enough for the more-than-ten
            // check in damageLedgerPage.
            addLedgerRows(db, 3000);
        }
        damageLedgerPage(file);
        {
            Database db(QStringLiteral("read"));
            // Opening the damaged file still succeeds. The error appears only once rows are
            // actually read.
            db.openFile(file);
            // The rows are read as they are written out, and fail there.
            QVERIFY_THROWS_EXCEPTION(
                AppError, RaporVerileri::hesapRaporu(db).forEachRow([](const QVariantList&) { }));
        }
        // quickCheck returns the problems it found, and empty text for a sound file.
        QVERIFY(!Database::quickCheck(file).isEmpty());
        const QString csv = dir.filePath(QStringLiteral("rapor.csv"));
        const QString pdf = dir.filePath(QStringLiteral("rapor.pdf"));
        QString out;
        // Asks for both a CSV and a PDF. The program must exit with 1, say "bozuk", print neither
        // the success word nor any SQL text, and create neither file.
        QCOMPARE(runCli({ "report", "HesapRap", "--db", file, "--csv", csv, "--pdf", pdf }, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("bozuk")), qPrintable(out));
        QVERIFY(!out.contains(QStringLiteral("yazıldı")));
        QVERIFY(!out.contains(QStringLiteral("SELECT")));
        // No partly written export is left behind.
        QVERIFY(!QFileInfo::exists(csv));
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // A damaged page the report itself never reads (an index of the ledger
    // under the debt/receivable report) gave a report that looked whole.
    // The quick check runs first, once per change of the file: a sound
    // file's result is remembered beside it.
    void damageTheReportDoesNotReadStillFailsIt()
    {
        if (cli().isEmpty())
            QSKIP("SAVU_CLI is set by ctest");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Hasarli.sqlite"));
        Database::createFile(file);
        {
            Database db(QStringLiteral("fill"));
            db.openFile(file);
            // One customer with a refreshed stored balance gives the debt/receivable report
            // something to show.
            db.insert("TBLCari", { { "CariKod", "C1" }, { "CariUnv", "ÇELİK" } });
            addLedgerRows(db, 3000);
            LedgerService(db).CariBakiyeYenile("C1");
        }
        const QString csv = dir.filePath(QStringLiteral("ba.csv"));
        QString out;
        // On the sound file the report succeeds. It leaves a memo file beside the database with
        // the owner-only mode 0600.
        QCOMPARE(runCli({ "report", "BARap", "--db", file, "--csv", csv }, &out), 0);
        const QString memo = dir.filePath(QStringLiteral(".Hasarli.sqlite.denetim"));
        QVERIFY(QFileInfo::exists(memo));
        QCOMPARE(mode(memo), 0600);
        // The export is removed, so the absence checks below prove something.
        QFile::remove(csv);
        // Damages the index IX_Hesap_PlakaTarih instead of the ledger table.
        damageLedgerPage(file, QStringLiteral("IX_Hesap_PlakaTarih"));
        QVERIFY(!Database::quickCheck(file).isEmpty());
        // Runs twice, so that neither the first nor a later run reuses the result remembered for
        // the sound file.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(runCli({ "report", "BARap", "--db", file, "--csv", csv }, &out), 1);
            QVERIFY2(out.contains(QStringLiteral("bozuk")), qPrintable(out));
            QVERIFY(!QFileInfo::exists(csv));
        }
        // Another command on the same damaged file is refused as well.
        QCOMPARE(runCli({ "obligations", "--db", file }, &out), 1);
    }

    // ---- creating a company ----------------------------------------------------

    void killedCreatorLeavesNoCompany_data()
    {
        // "init" kills the creator at the fifth call of the step callback. "demo" kills it inside
        // the fill callback, after it has inserted a customer.
        QTest::addColumn<bool>("demo");
        QTest::newRow("init") << false;
        QTest::newRow("demo") << true;
    }

    void killedCreatorLeavesNoCompany()
    {
        QFETCH(bool, demo);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Yeni.sqlite"));
        // The creator runs in a forked child, so SIGKILL ends only that child and the parent can
        // look at what is left.
        const pid_t pid = fork();
        if (pid == 0) {
            int n = 0;
            try {
                // The first callback is called with a string at each step, and the second is given
                // the open database. A SIGKILL cannot be caught, so no cleanup code in createFile
                // runs.
                Database::createFile(
                    file,
                    [&](const QString&) {
                        if (!demo && ++n == 5)
                            ::kill(::getpid(), SIGKILL);
                    },
                    [&](Database& db) {
                        if (demo) {
                            db.insert(QStringLiteral("TBLCari"), { { "CariKod", "1" }, { "CariUnv", "A" } });
                            ::kill(::getpid(), SIGKILL);
                        }
                    });
            } catch (...) {
            }
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The child must have died by signal. Reaching _exit(3) would mean creation finished or
        // failed before the kill.
        QVERIFY(WIFSIGNALED(status));
        // A creator killed half-way leaves nothing at the company's path.
        QVERIFY(!QFileInfo::exists(file));
        // A second try is not stopped by what the first one left.
        Database::createFile(file);
        // An empty integrityCheck result means the second creation produced a sound file.
        QVERIFY(Database::integrityCheck(file).isEmpty());
    }

    void racingCreatorsKeepTheWinnersFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Yarış.sqlite"));
        // The flag lets the step callback create the winner only on its first call, even though
        // the outer creator keeps calling it.
        bool innerDone = false;
        try {
            // The other creator finishes while this one is half-way.
            Database::createFile(file, [&](const QString&) {
                if (!innerDone) {
                    innerDone = true;
                    // The inner creation finishes completely while the outer one is still between
                    // steps.
                    Database::createFile(file);
                    Database db(QStringLiteral("winner"));
                    db.openFile(file);
                    db.insert(QStringLiteral("TBLCari"), { { "CariKod", "1" }, { "CariUnv", "KAZANAN" } });
                }
            });
            QFAIL("the second creator replaced the first one's company");
        } catch (const AppError& e) {
            // The outer creator must refuse with "zaten var" rather than replace the winner's
            // file.
            QVERIFY(e.message().contains(QStringLiteral("zaten var")));
        }
        Database db(QStringLiteral("after-race"));
        db.openFile(file);
        QCOMPARE(db.scalar(QStringLiteral("SELECT CariUnv FROM TBLCari")).toString(), QStringLiteral("KAZANAN"));
        // Only the winner's file remains, and the loser left no side file behind.
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("Yarış.sqlite") });
    }

    void companyConfigurationAndCopiesAreTheOwnersOnly()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Firmalar/Savu"));
        const QString file = folder + QStringLiteral("/Firma.sqlite");
        ConnectionSettings s;
        s.dataFolder = folder;
        s.companyName = QStringLiteral("Firma");
        // Creating the company also creates both folders. Checked below: file 0600, and both the
        // company folder and its parent 0700.
        Database::createCompany(s);
        QCOMPARE(mode(file), 0600);
        QCOMPARE(mode(folder), 0700);
        QCOMPARE(mode(dir.filePath(QStringLiteral("Firmalar"))), 0700);

        Database db(QStringLiteral("perm"));
        db.openFile(file);
        QSqlDatabase connection = db.connection();
        const QString copy = folder + QStringLiteral("/Yedekler/Firma.BAK");
        // The dialect's backup creates the Yedekler folder as well. The copy gets 0600 and the
        // folder 0700.
        db.dialect().backup(connection, copy);
        QCOMPARE(mode(copy), 0600);
        QCOMPARE(mode(folder + QStringLiteral("/Yedekler")), 0700);

        const QString ini = dir.filePath(QStringLiteral("Ayar/savu.ini"));
        AppConfig(ini).setValue(QStringLiteral("Firma"), QStringLiteral("Savu"));
        QCOMPARE(mode(ini), 0600);
        // A second write replaces the existing ini file, and its mode must still be 0600.
        AppConfig(ini).setValue(QStringLiteral("Firma"), QStringLiteral("Savu 2"));
        QCOMPARE(mode(ini), 0600);
    }

    // ---- two writers -------------------------------------------------------------

    void secondWriterWaitsForTheFirst_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("saved");
        // "short write": the other writer holds its lock for 0.8 s and the save must succeed.
        // "past the timeout": the lock is held for 7 s and the save must be refused.
        QTest::newRow("short write") << 800 << true;
        QTest::newRow("past the timeout") << 7000 << false;
    }

    void secondWriterWaitsForTheFirst()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, saved);
        TestCompany c;
        c.addCustomer(QStringLiteral("C1"), QStringLiteral("ÇELİK TAŞIMA"));
        // The pipe makes the parent start its save only after the child's UPDATE is inside an open
        // transaction.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            Database other(QStringLiteral("other-writer"));
            other.openFile(c.file());
            // begin plus an UPDATE holds the file's write lock for holdMs before the commit.
            other.begin();
            other.exec(QStringLiteral("UPDATE TBLCari SET CariAdres='x'"));
            (void)::write(ready[1], "1", 1);
            ::usleep(useconds_t(holdMs) * 1000);
            other.commit();
            ::_exit(0);
        }
        char b;
        // Blocks until the child writes its byte.
        QCOMPARE(::read(ready[0], &b, 1), ssize_t(1));
        // The ledger row count before the save, for comparing afterwards.
        const qint64 rows = c.count(QStringLiteral("TBLHesap"));
        HesapGirisi g = HesapIslemService::yeni(GirisTuru::CariBorc, QDate(2026, 3, 1));
        g.cariKod = QStringLiteral("C1");
        g.cariUnv = QStringLiteral("ÇELİK TAŞIMA");
        // Money::fromCount takes a raw count, not a whole amount.
        g.tutar = Money::fromCount(1000000);
        QString refusal;
        try {
            HesapIslemService(c.db()).kaydet(g);
        } catch (const AppError& e) {
            refusal = e.message();
        }
        // The parent waits for the child, so the other writer has committed before the counts are
        // compared.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        // A save that waited adds exactly one ledger row. A refused save gives a Turkish reason,
        // adds no row and leaves no transaction open.
        if (saved) {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QCOMPARE(c.count(QStringLiteral("TBLHesap")), rows + 1);
        } else {
            QVERIFY2(refusal.contains(QStringLiteral("Başka bir program")), qPrintable(refusal));
            QVERIFY(refusal.contains(QStringLiteral("hiçbir şey yazılmadı")));
            QCOMPARE(c.count(QStringLiteral("TBLHesap")), rows);
            QCOMPARE(c.db().transactionDepth(), 0);
        }
    }

    // ---- damaged or foreign files ------------------------------------------------

    void damageIsFoundInTheBackgroundAndStopsSaves()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Firma.sqlite"));
        Database::createFile(file);
        {
            Database db(QStringLiteral("fill2"));
            db.openFile(file);
            addLedgerRows(db, 3000);
        }
        // The file passes the quick check before it is damaged, so the problem found later comes
        // from the damage.
        QVERIFY(Database::quickCheck(file).isEmpty());
        damageLedgerPage(file);

        Database db(QStringLiteral("main"));
        db.openFile(file);
        QObject receiver;
        QString found;
        bool done = false;
        // The check runs in the background and hands its problems text to the callback, tied to
        // `receiver`. QTRY_VERIFY keeps the event loop running for up to 20 s until the callback
        // has run.
        Database::quickCheckInBackground(file, &receiver, [&](const QString& problems) {
            found = problems;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QVERIFY(!found.isEmpty());

        // From here on every write must fail with exactly this message.
        db.setReadOnly(true, QStringLiteral("Kayıtlar durduruldu."));
        const qint64 customers = db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLCari")).toLongLong();
        // The three writes tried are a plain insert, merely opening a Transaction, and a raw
        // INSERT through exec.
        for (const auto& write : std::initializer_list<std::function<void()>> {
                 [&] {
                     db.insert(QStringLiteral("TBLCari"), { { "CariKod", "9" }, { "CariUnv", "YENİ" } });
                 },
                 [&] { Transaction tx(db); },
                 [&] { db.exec(QStringLiteral("INSERT INTO TBLCari (CariKod, CariUnv) VALUES ('8', 'B')")); } }) {
            try {
                write();
                QFAIL("a write passed while saves were stopped");
            } catch (const AppError& e) {
                QCOMPARE(e.message(), QStringLiteral("Kayıtlar durduruldu."));
            }
        }
        // An unchanged customer count proves that none of the three writes got through.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLCari")).toLongLong(), customers);
        // Once saves are allowed again, the same insert succeeds.
        db.setReadOnly(false);
        db.insert(QStringLiteral("TBLCari"), { { "CariKod", "9" }, { "CariUnv", "YENİ" } });
    }

    void unreadableSchemaVersionIsRefused_data()
    {
        QTest::addColumn<QString>("value");
        // Each value goes into the SQL as written: quoted rows become text, and the others become
        // a negative number or a fraction.
        QTest::newRow("2b") << "'2b'";
        QTest::newRow("empty text") << "''";
        QTest::newRow("negative") << "-1";
        QTest::newRow("fraction") << "1.5";
    }

    void unreadableSchemaVersionIsRefused()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Surum.sqlite"));
        Database::createFile(file);
        {
            Database db(QStringLiteral("stamp"));
            db.openFile(file);
            db.exec(QStringLiteral("UPDATE TBLSurum SET Surum=%1").arg(value));
        }
        // The file's bytes are taken before the open, to prove the refused open wrote nothing.
        const QByteArray before = [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        Database db(QStringLiteral("open-stamp"));
        try {
            db.openFile(file);
            QFAIL("an unreadable version was taken for a number");
        } catch (const AppError& e) {
            QVERIFY(e.message().contains(QStringLiteral("sürüm bilgisi bozuk")));
        }
        // After the refusal the Database object is not left open.
        QVERIFY(!db.isOpen());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before); // no "upgrade" was written
    }

    void engineErrorsSpeakTurkishAndLogTheDetail()
    {
        TestCompany c;
        // The old log is removed, so the log read below holds only this error.
        QFile::remove(ErrorLog::path());
        try {
            c.db().exec(QStringLiteral("SELECT NoSuchColumn FROM TBLCari"));
            QFAIL("no error");
        } catch (const AppError& e) {
            // The user message is a fixed Turkish text. The engine's own words and the statement
            // go into the detail.
            QCOMPARE(e.message(), QStringLiteral("Veri tabanı işlemi yapılamadı."));
            QVERIFY(e.detail().contains(QStringLiteral("no such column")));
            QVERIFY(e.detail().contains(QStringLiteral("SELECT NoSuchColumn")));
            // The message shown for the error carries the same text and detail as the AppError.
            Messages::script();
            Messages::error(nullptr, e);
            QCOMPARE(Messages::shown().first().text, e.message());
            QCOMPARE(Messages::shown().first().detail, e.detail());
            Messages::stopScript();
        }
        QFile log(ErrorLog::path());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log keeps the failing statement and is readable by the owner only.
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("SELECT NoSuchColumn")));
        QCOMPARE(mode(ErrorLog::path()), 0600);
    }

    // ---- files written -------------------------------------------------------------

    void fullDiskKeepsTheEarlierTemplate()
    {
        TestCompany c;
        const QString folder = ReportTemplate::folderFor(c.db());
        ReportTemplate::ensureFolder(folder);
        const QString path = ReportTemplate::pathIn(folder, QStringLiteral("HesapRap"));
        const QString mine
            = ReportTemplate::defaultSource(QStringLiteral("HesapRap")) + QStringLiteral("<!-- benim -->");
        // Saves the user's own version of the template, marked by a comment at its end.
        ReportTemplate::save(path, mine);
        const QString ini = c.folder() + QStringLiteral("/savu.ini");
        // A config file is written first, so its bytes can be compared afterwards.
        AppConfig(ini).setValue(QStringLiteral("Firma"), QStringLiteral("Savu"));
        const QByteArray iniBefore = [&] {
            QFile f(ini);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // The folder's file list before the failing saves. Any temporary file left behind would
        // change it.
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const pid_t pid = fork();
        if (pid == 0) {
            // The disk fills up after 100 bytes.
            ::signal(SIGXFSZ, SIG_IGN);
            // SIGXFSZ is ignored on the line above, so writing past this 100-byte file-size limit
            // fails instead of killing the child.
            rlimit limit { 100, 100 };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Bit 1 means the template save was refused, and bit 2 means the config write was
            // refused.
            int code = 0;
            try {
                // 5000 extra spaces push the template far past the 100-byte limit.
                ReportTemplate::save(path, mine + QString(5000, QLatin1Char(' ')));
            } catch (const AppError&) {
                code |= 1;
            }
            try {
                AppConfig(ini).setValue(QStringLiteral("Firma"), QString(500, QLatin1Char('x')));
            } catch (const AppError&) {
                code |= 2;
            }
            ::_exit(code);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        QVERIFY(WIFEXITED(status));
        // An exit status of 3 means both saves threw. After that, the earlier template, the
        // earlier ini bytes and the folder's file list must all be unchanged.
        QCOMPARE(WEXITSTATUS(status), 3); // both refused
        QCOMPARE(ReportTemplate::load(folder, QStringLiteral("HesapRap")).source(), mine);
        QFile config(ini);
        QVERIFY(config.open(QIODevice::ReadOnly));
        QCOMPARE(config.readAll(), iniBefore);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore); // no temporary file left
    }

    void emptyTemplateFallsBackWithANotice()
    {
        TestCompany c;
        const QString folder = ReportTemplate::folderFor(c.db());
        ReportTemplate::ensureFolder(folder);
        // An existing but empty template file.
        QFile f(ReportTemplate::pathIn(folder, QStringLiteral("BARap")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        const ReportTemplate t = ReportTemplate::load(folder, QStringLiteral("BARap"));
        // Loading falls back to the shipped source. The notice says the file is empty and names
        // BARap.html.
        QCOMPARE(t.source(), ReportTemplate::defaultSource(QStringLiteral("BARap")));
        QVERIFY(t.notice().contains(QStringLiteral("boş")));
        QVERIFY(t.notice().contains(QStringLiteral("BARap.html")));
    }

    void companyFolderWithoutRoomForDizaynUsesTheShippedTemplates()
    {
        TestCompany c;
        // "Dizayn" cannot be made: the name is taken by a file (as in a
        // folder the user may only read, which root could still write).
        QFile blocker(ReportTemplate::folderFor(c.db()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Report r = Report::make(c.db(), QStringLiteral("BARap"), RaporVerileri::borcAlacak(c.db()));
        QCOMPARE(r.reportTemplate().source(), ReportTemplate::defaultSource(QStringLiteral("BARap")));
        // The report still builds, on the shipped template, with a notice.
        QVERIFY(r.reportTemplate().notice().contains(QStringLiteral("Programla gelen")));
    }

    void unwritableTargetFailsAtOnce_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("pdf") << "--pdf";
        QTest::newRow("xlsx") << "--xlsx";
        QTest::newRow("csv") << "--csv";
    }

    void unwritableTargetFailsAtOnce()
    {
        if (cli().isEmpty())
            QSKIP("SAVU_CLI is set by ctest");
        QFETCH(QString, option);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Demo.sqlite"));
        // A demo company with 2000 ledger rows gives the report real rows to produce.
        QCOMPARE(runCli({ "demo", "--db", file, "--ledger-rows", "2000" }), 0);
        QString out;
        qint64 ms = 0;
        // Neither parent folder of the target exists.
        const QString target = dir.filePath(QStringLiteral("yok/klasör/rapor.out"));
        QCOMPARE(runCli({ "report", "HesapRap", "--db", file, option, target }, &out, &ms), 1);
        QVERIFY2(out.contains(QStringLiteral("yazılamadı")), qPrintable(out));
        // The refusal must be short, come within 5 s and leave no target behind.
        QVERIFY2(out.size() < 2000, qPrintable(out.left(2000)));
        QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
        QVERIFY(!QFileInfo::exists(target));

        // In-process as well: the report's own writers refuse at once.
        Database db(QStringLiteral("target"));
        db.openFile(file);
        // In-process, each of the report's three writers must throw for the same target.
        const Report r = Report::withDefaultTemplate(db, QStringLiteral("PerList"), RaporVerileri::personelListesi(db));
        QVERIFY_THROWS_EXCEPTION(AppError, r.writePdf(target));
        QVERIFY_THROWS_EXCEPTION(AppError, r.writeXlsx(target));
        QVERIFY_THROWS_EXCEPTION(AppError, r.writeCsv(target));
    }

    void exportsReplaceWholeAndLeaveNothingBeside()
    {
        TestCompany c;
        const Report r
            = Report::withDefaultTemplate(c.db(), QStringLiteral("PerList"), RaporVerileri::personelListesi(c.db()));
        QTemporaryDir dir;
        for (const QString& name : { QStringLiteral("a.pdf"), QStringLiteral("a.xlsx") }) {
            const QString path = dir.filePath(name);
            QFile old(path);
            // Each target already holds an old file with four bytes.
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("eski");
            old.close();
            // The extension chooses the writer.
            name.endsWith(QLatin1String("pdf")) ? r.writePdf(path) : r.writeXlsx(path);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // More than 100 bytes means the new export replaced the old four-byte file entirely.
            QVERIFY(f.size() > 100);
        }
        // Only the two exports remain, with no temporary file beside them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
};

QTEST_MAIN(TestReliability)
#include "tst_reliability.moc"
