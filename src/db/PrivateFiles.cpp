/*
 * Creates the program's own files and folders for their owner alone, and moves finished files into
 * place without replacing anything. Temporary files get hidden names beside their target from
 * besideTemporary(), which embeds the process id. removeStaleBeside() later matches those names
 * with a pattern and deletes the ones whose process is gone; buildingNameFor() runs that sweep
 * before drawing a new name. holdsDatabase() reads a file's first bytes, and
 * refuseDatabaseTarget() uses it, both directly and through isDatabaseCompanion(), to stop output
 * from landing on a database or its companion file.
 */
#include "db/PrivateFiles.h"

#include "db/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#include <sys/syscall.h>
#endif

namespace savu::PrivateFiles {

bool makeFolder(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // An existing folder returns true with its mode untouched, so the recursion climbs only up to
    // the first level that already exists.
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).absolutePath();
    // At the root, absolutePath() equals the path itself, which ends the recursion.
    if (parent != absolute && !makeFolder(parent))
        return false;
    if (::mkdir(QFile::encodeName(absolute).constData(), 0700) == 0)
        return true;
    // EEXIST with a folder now present means another creator made it between the check and mkdir,
    // and that still counts as success.
    return errno == EEXIST && QFileInfo(absolute).isDir();
}

bool createEmpty(const QString& path)
{
    // O_EXCL makes the call fail when the name exists, so an existing file is never opened or
    // truncated.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QString buildingNameFor(const QString& target)
{
    // The process id keeps apart creators whose random state is shared (a
    // forked process) and tells a leftover of a killed creator.
    removeStaleBeside(target, QStringLiteral("yapiliyor"));
    // The sweep runs before each new name is drawn, so leftovers of killed creators are cleared
    // rather than piling up.
    return besideTemporary(target, QStringLiteral("yapiliyor"));
}

QString besideTemporary(const QString& target, const QString& kind)
{
    const QFileInfo t(target);
    // For target firma.db, pid 1234 and kind part, the name is .firma.db.1234-<16 hex
    // digits>.part. The 64-bit random value is zero-padded to 16 lowercase hex digits, which is
    // the shape removeStaleBeside() matches.
    return t.absoluteDir().filePath(QStringLiteral(".%1.%2-%3.%4")
                                        .arg(t.fileName())
                                        .arg(qlonglong(::getpid()))
                                        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                                        .arg(kind));
}

void removeStaleBeside(const QString& target, const QString& kind)
{
    const QFileInfo t(target);
    const QDir folder = t.absoluteDir();
    // The file name and kind are both escaped, so dots in them match literally. An optional
    // -journal suffix also catches the engine's journal left beside such a file.
    const QRegularExpression own(QStringLiteral("^\\.%1\\.(\\d+)-[0-9a-f]+\\.%2(-journal)?$")
                                     .arg(QRegularExpression::escape(t.fileName()), QRegularExpression::escape(kind)));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = own.match(name);
        if (!m.hasMatch())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        // Signal 0 only probes the process. Success, or EPERM (the process exists under another
        // user), means it is alive; pid 0 or an unparsable id counts as not running, and the file
        // is removed.
        const bool running = pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
        if (!running)
            QFile::remove(folder.filePath(name));
    }
}

bool moveIntoPlaceNoReplace(const QString& from, const QString& to, int* errorCode)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
#if defined(__linux__) && defined(SYS_renameat2)
    // With RENAME_NOREPLACE the rename fails with EEXIST in one step when the target exists.
    if (::syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Some file systems do not offer the refusing rename; a hard link is
    // refused just the same when the name is taken.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        if (errorCode)
            *errorCode = errno;
        return false;
    }
#endif
    // link() fails with EEXIST when the target name is taken. On success, both names point to the
    // file until the old one is unlinked.
    if (::link(a.constData(), b.constData()) != 0) {
        if (errorCode)
            *errorCode = errno;
        return false;
    }
    ::unlink(a.constData());
    return true;
}

QString writeWhole(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    // This is checked before QSaveFile opens, so ownerOnly only affects a file that did not exist
    // before the call.
    const bool isNew = !QFileInfo::exists(path);
    QSaveFile f(path);
    // Unbuffered, so that a short write (the disk filling up part-way) is
    // seen here: through Qt's buffer, a flush that fails after part of the
    // data went out goes unnoticed by commit(), which then puts a cut-off
    // file in place of the whole one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return f.errorString();
    if (ownerOnly && isNew)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(bytes) != bytes.size()) {
        const QString error
            = f.error() != QFileDevice::NoError ? f.errorString() : QStringLiteral("Diskte yer kalmadı.");
        // The write is marked cancelled, so the partial temporary file is discarded instead of
        // being committed over the old file.
        f.cancelWriting();
        return error;
    }
    if (!f.commit())
        return f.errorString();
    return {};
}

bool holdsDatabase(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    // The 15-character text plus its terminating NUL makes 16 bytes, matching the engine's file
    // header exactly. A shorter file reads fewer bytes and fails the comparison.
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

bool isDatabaseCompanion(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    for (const QLatin1String suffix : { QLatin1String("-journal"), QLatin1String("-wal"), QLatin1String("-shm") })
        if (name.endsWith(suffix, Qt::CaseInsensitive) && name.size() > suffix.size()) {
            // For a.db-wal the base is a.db in the same folder. The suffix test ignores case, and
            // a name that is only the suffix is skipped.
            const QString base = QFileInfo(path).absoluteDir().filePath(name.chopped(suffix.size()));
            if (holdsDatabase(base))
                return true;
        }
    return false;
}

void refuseDatabaseTarget(const QString& path)
{
    if (holdsDatabase(path) || isDatabaseCompanion(path))
        throw AppError(QStringLiteral("Bu dosya bir firma veri tabanı ya da yedeği; üzerine yazılmadı:\n%1\n"
                                      "Lütfen başka bir dosya adı seçin.")
                           .arg(QDir::toNativeSeparators(path)));
}

} // namespace savu::PrivateFiles
