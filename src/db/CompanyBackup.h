// Backups of the embedded company file, and putting one back.
//
// A backup is a whole, consistent copy of the company taken while the
// program keeps working on it: it is read through a connection of its own,
// a slice at a time, so a save made meanwhile waits a moment at most (and
// the copy starts over to include it). Nothing counts as a backup before the
// copy was opened through the data layer (with the Turkish collation the
// indexes are sorted by) and passed the engine's integrity check; until then
// it is a temporary file beside the target, and an earlier file of the same
// name stays as it was.
//
// Restoring checks the chosen file the same way (a company of this program,
// not of a newer version), keeps the current company file as a dated copy
// beside it, and only then puts the backup in its place, in one rename. The
// caller closes every connection to the company first and opens it again
// afterwards.
//
// The daily safety copies live in the folder "Yedekler" beside the company
// file, one per day, named <company>_<yyyy-MM-dd>.BAK, the newest `keep`
// kept.
//
// Every function may run on a worker thread: it opens its own connections.
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace savu {

class Database;
class Dialect;

class CompanyBackup {
public:
    static inline const QString Extension = QStringLiteral("BAK");
    static inline const QString SafetyFolderName = QStringLiteral("Yedekler");
    static constexpr int DefaultSafetyCopies = 7;

    enum class Check {
        Full, // PRAGMA integrity_check: every page, every index entry
        Quick, // PRAGMA quick_check: the pages and their order, not the index contents
    };

    // The proposed name of a backup: <company>_<d_M_yyyy>.BAK
    static QString proposedName(const QString& company, const QDate& day);
    // True when `target` is `companyFile` itself, or one of the files the
    // engine keeps beside it, by whatever path (a link, a linked folder).
    static bool isCompanyFile(const QString& target, const QString& companyFile);
    // Throws unless `target` may receive a backup: not the open company
    // (by device and inode), not a file the engine keeps beside a database,
    // and not a database other than an earlier backup (.BAK).
    static void refuseAsBackupTarget(const QString& target, const QString& companyFile);

    // A verified copy of the company file into `target`. Throws AppError.
    static void backup(const QString& companyFile, const QString& target, Check check = Check::Full);
    // Checks that `file` is a company of this program that this version can
    // open; throws AppError saying what is wrong with it.
    static void verify(const QString& file, Check check = Check::Full);

    struct Restored {
        QString keptCopy; // where the company's previous data went; empty when there was none
    };
    // Puts the backup `from` in the place of `companyFile` (which may not
    // exist yet). No connection may be open on the company. A backup of an
    // older version is brought up to date on the way in. Throws AppError and
    // leaves the company as it was.
    static Restored restore(const QString& companyFile, const QString& from);
    // The same in two steps, for a program that keeps working on the
    // company until the backup has proved good: prepareRestore() copies and
    // checks it beside the company (the company may be open meanwhile) and
    // returns the checked copy; finishRestore() puts that copy in place once
    // every connection is closed. discardRestore() drops an unused copy.
    static QString prepareRestore(const QString& companyFile, const QString& from);
    static Restored finishRestore(const QString& companyFile, const QString& prepared);
    static void discardRestore(const QString& prepared);

    // ---- a company on a database server ----------------------------------------------
    // Through the server's own dump and restore programs (a clear message
    // when they are not installed). The dump is written beside `target` and
    // renamed into place once whole; the restore loads in one transaction,
    // so a file the server refuses leaves the company as it was. Take the
    // connection on the thread that owns it; the work itself may run on a
    // worker thread (only its address and login are read).
    static void backupServer(const Dialect& dialect, QSqlDatabase connection, const QString& target);
    static void restoreServer(const Dialect& dialect, QSqlDatabase connection, const QString& from);

    // ---- daily safety copies ------------------------------------------------------
    static QString safetyFolder(const QString& companyFile);
    static QString safetyCopyName(const QString& companyFile, const QDate& day);
    // The safety copies of this company, oldest first.
    static QStringList safetyCopies(const QString& companyFile);
    // False when the copy of `day` exists already (or `keep` is 0: off).
    static bool safetyCopyDue(const QString& companyFile, const QDate& day, int keep);
    // Makes the copy of `day` (quick check) and removes the oldest beyond
    // `keep`; returns the copy's path. Throws AppError.
    static QString makeSafetyCopy(const QString& companyFile, const QDate& day, int keep);
};

} // namespace savu
