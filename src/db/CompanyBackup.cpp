#include "db/CompanyBackup.h"

#include "db/Database.h"
#include "db/Dialect.h"
#include "db/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <filesystem>
#include <sqlite3.h>

namespace savu {

namespace {

    QString native(const QString& path)
    {
        return QDir::toNativeSeparators(path);
    }

    std::filesystem::path fsPath(const QString& path)
    {
        return std::filesystem::path(QFile::encodeName(path).toStdString());
    }

    // A file name beside `near` that nobody else uses, on the same file
    // system, so the final rename is one step; what a killed run left there
    // is removed first.
    QString besideTemporary(const QString& near, const QString& what)
    {
        PrivateFiles::removeStaleBeside(near, what);
        return PrivateFiles::besideTemporary(near, what);
    }

    // Folders made for backups hold the firm's accounts: the owner's only.
    void makeFolderFor(const QString& file)
    {
        const QString folder = QFileInfo(file).absolutePath();
        if (!PrivateFiles::makeFolder(folder))
            throw AppError(QStringLiteral("Klasör oluşturulamadı: %1").arg(native(folder)));
    }

    void removeWithCompanions(const QString& file)
    {
        for (const char* suffix : { "", "-journal", "-wal", "-shm" })
            QFile::remove(file + QLatin1String(suffix));
    }

    // The raw engine, read-only, for looking into a file before the data
    // layer opens it (which would create a missing table or stamp a version).
    class RawFile {
    public:
        explicit RawFile(const QString& file)
        {
            m_rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        }
        ~RawFile() { sqlite3_close(m_db); }
        RawFile(const RawFile&) = delete;
        RawFile& operator=(const RawFile&) = delete;

        bool opened() const { return m_rc == SQLITE_OK; }
        QString error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString(); }
        // The first column of the first row; `ok` false when the statement failed.
        QVariant scalar(const char* sql, bool& ok) const
        {
            sqlite3_stmt* st = nullptr;
            ok = false;
            if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
                return {};
            QVariant v;
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                ok = true;
                if (sqlite3_column_type(st, 0) != SQLITE_NULL)
                    v = qlonglong(sqlite3_column_int64(st, 0));
            } else {
                ok = rc == SQLITE_DONE;
            }
            sqlite3_finalize(st);
            return v;
        }

    private:
        sqlite3* m_db = nullptr;
        int m_rc = SQLITE_ERROR;
    };

    [[noreturn]] void damaged(const QString& file, const QString& detail)
    {
        throw AppError(QStringLiteral("Dosya bozuk, içindeki verilere güvenilemez:\n%1").arg(native(file)), detail);
    }

    [[noreturn]] void foreign(const QString& file, const QString& detail = {})
    {
        throw AppError(QStringLiteral("Seçilen dosya bu programın bir firma veri tabanı ya da yedeği değil:\n%1")
                           .arg(native(file)),
            detail);
    }

    // The checks that need no Turkish collation: the engine's file format,
    // a company of this program, a version this program reads.
    void lookInto(const QString& file)
    {
        const QFileInfo info(file);
        if (!info.isFile())
            throw AppError(QStringLiteral("Dosya bulunamadı:\n%1").arg(native(file)));
        if (info.size() == 0)
            throw AppError(QStringLiteral("Dosya boş, içinde yedek yok:\n%1").arg(native(file)));
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Dosya okunamadı:\n%1").arg(native(file)), f.errorString());
        if (f.read(16) != QByteArray("SQLite format 3", 16))
            foreign(file);
        f.close();

        RawFile raw(file);
        if (!raw.opened())
            damaged(file, raw.error());
        bool ok = false;
        const QVariant hasVersion
            = raw.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='TBLSurum'", ok);
        if (!ok)
            damaged(file, raw.error());
        if (hasVersion.toLongLong() == 0)
            foreign(file, QStringLiteral("TBLSurum yok"));
        const QVariant version = raw.scalar("SELECT MAX(Surum) FROM TBLSurum", ok);
        if (!ok)
            damaged(file, raw.error());
        if (version.isNull())
            foreign(file, QStringLiteral("TBLSurum boş"));
        if (version.toLongLong() > Schema::Version)
            throw AppError(QStringLiteral("Bu yedek programın daha yeni bir sürümüyle alınmış; bu sürüm onu açamaz. "
                                          "Lütfen programı güncelleyin.\n%1")
                               .arg(native(file)),
                QStringLiteral("schema %1 > %2").arg(version.toLongLong()).arg(Schema::Version));
    }

    void integrityCheck(Database& db, const QString& file, CompanyBackup::Check check)
    {
        QStringList problems;
        try {
            QSqlQuery q = db.exec(check == CompanyBackup::Check::Full ? QStringLiteral("PRAGMA integrity_check")
                                                                      : QStringLiteral("PRAGMA quick_check"));
            while (q.next())
                problems << q.value(0).toString();
        } catch (const AppError& e) {
            damaged(file, e.fullText());
        }
        if (problems != QStringList { QStringLiteral("ok") })
            damaged(file, problems.mid(0, 5).join(QLatin1Char('\n')));
        // Every table of the program is there (an older company has just
        // been given those added since).
        QStringList missing;
        for (const Table& t : Schema::tables())
            if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name=:pAd"),
                      { { "pAd", t.name } })
                    .toLongLong()
                == 0)
                missing << t.name;
        if (!missing.isEmpty())
            foreign(file, QStringLiteral("eksik tablolar: ") + missing.join(QStringLiteral(", ")));
    }

} // namespace

QString CompanyBackup::proposedName(const QString& company, const QDate& day)
{
    return company + QLatin1Char('_') + day.toString(QStringLiteral("d_M_yyyy")) + QLatin1Char('.') + Extension;
}

bool CompanyBackup::isCompanyFile(const QString& target, const QString& company)
{
    if (company.isEmpty() || target.isEmpty())
        return false;
    std::error_code error;
    if (std::filesystem::equivalent(fsPath(target), fsPath(company), error))
        return true;
    // A target that does not exist yet: its folder decides.
    const QFileInfo t(target);
    const QString folder = QFileInfo(t.absolutePath()).canonicalFilePath();
    const QString own = QFileInfo(company).canonicalFilePath();
    if (folder.isEmpty() || own.isEmpty())
        return false;
    const QString where = folder + QLatin1Char('/') + t.fileName();
    for (const char* suffix : { "", "-journal", "-wal", "-shm" })
        if (where == own + QLatin1String(suffix))
            return true;
    return false;
}

void CompanyBackup::refuseAsBackupTarget(const QString& target, const QString& companyFile)
{
    if (isCompanyFile(target, companyFile))
        throw AppError(QStringLiteral("Yedek, açık olan firma veri tabanı dosyasının üzerine yazılamaz.\n"
                                      "Lütfen başka bir dosya adı seçin."));
    // An earlier backup of the same name gives way to the new one (the
    // proposed name is the day's); a company of another name, a kept copy or
    // a journal does not.
    const bool backupName = QFileInfo(target).suffix().compare(Extension, Qt::CaseInsensitive) == 0;
    if (PrivateFiles::isDatabaseCompanion(target) || (!backupName && PrivateFiles::holdsDatabase(target)))
        PrivateFiles::refuseDatabaseTarget(target);
}

void CompanyBackup::verify(const QString& file, Check check)
{
    lookInto(file);
    const QString name = QStringLiteral("savu-check-") + QUuid::createUuid().toString(QUuid::Id128);
    Database db(name);
    try {
        // Through the data layer: the collation the indexes are sorted by
        // is registered, and an older company is brought up to date.
        db.openFile(file);
    } catch (const AppError& e) {
        damaged(file, e.fullText());
    }
    integrityCheck(db, file, check);
}

namespace {

    // A finished copy takes the backup's name, over an earlier file of that
    // name only now, in one step.
    void finishBackup(const QString& partial, const QString& target)
    {
        std::error_code error;
        std::filesystem::rename(fsPath(partial), fsPath(target), error);
        if (error)
            throw AppError(QStringLiteral("Yedek dosyası yazılamadı: %1").arg(native(target)),
                QString::fromStdString(error.message()));
    }

} // namespace

void CompanyBackup::backup(const QString& companyFile, const QString& target, Check check)
{
    refuseAsBackupTarget(target, companyFile);
    if (!QFileInfo(companyFile).isFile())
        throw AppError(QStringLiteral("Firma veri tabanı bulunamadı: %1").arg(native(companyFile)));
    makeFolderFor(target);
    const QString partial = besideTemporary(target, QStringLiteral("part"));
    try {
        {
            const QString name = QStringLiteral("savu-backup-") + QUuid::createUuid().toString(QUuid::Id128);
            Database source(name);
            source.openFile(companyFile);
            QSqlDatabase connection = source.connection();
            try {
                source.dialect().backup(connection, partial);
            } catch (const AppError& e) {
                // The user chose the backup's name; the hidden copy is ours.
                throw AppError(QStringLiteral("Yedek yazılamadı: %1\n%2").arg(native(target), e.message()), e.detail());
            }
        }
        try {
            verify(partial, check);
        } catch (const AppError& e) {
            throw AppError(QStringLiteral("Alınan kopya denetimden geçmedi; yedek yazılmadı."), e.fullText());
        }
        finishBackup(partial, target);
    } catch (...) {
        removeWithCompanions(partial);
        throw;
    }
}

void CompanyBackup::backupServer(const Dialect& dialect, QSqlDatabase connection, const QString& target)
{
    refuseAsBackupTarget(target, {});
    makeFolderFor(target);
    const QString partial = besideTemporary(target, QStringLiteral("part"));
    try {
        dialect.backup(connection, partial);
        // The dump program makes its file readable by all; a backup holds
        // the firm's accounts and is its owner's only, as on the embedded
        // engine.
        QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (QFileInfo(partial).size() == 0)
            throw AppError(QStringLiteral("Sunucudaki veri tabanı yedeklenemedi: yedek dosyası boş kaldı."));
        finishBackup(partial, target);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

void CompanyBackup::restoreServer(const Dialect& dialect, QSqlDatabase connection, const QString& from)
{
    if (!QFileInfo(from).isFile())
        throw AppError(QStringLiteral("Yedek dosyası bulunamadı:\n%1").arg(native(from)));
    dialect.restore(connection, from);
}

QString CompanyBackup::prepareRestore(const QString& companyFile, const QString& from)
{
    if (!QFileInfo(from).isFile())
        throw AppError(QStringLiteral("Yedek dosyası bulunamadı:\n%1").arg(native(from)));
    if (isCompanyFile(from, companyFile))
        throw AppError(QStringLiteral("Seçilen dosya firma veri tabanının kendisi; geri yüklenecek bir yedek seçin."));
    if (QFileInfo(companyFile).isDir())
        throw AppError(QStringLiteral("Geri yüklenecek yer bir klasör, firma veri tabanı dosyası değil:\n%1")
                           .arg(native(companyFile)));
    // What can be seen without the copy is told about the user's file, by
    // its name; the hidden copy below is the program's own business.
    lookInto(from);
    makeFolderFor(companyFile);
    // The backup is checked (and brought up to date) as a copy beside the
    // company file: the user's backup stays as it was, and the copy goes into
    // place by a rename on the same file system.
    const QString incoming = besideTemporary(companyFile, QStringLiteral("restore"));
    try {
        if (!QFile::copy(from, incoming))
            throw AppError(QStringLiteral("Yedek dosyası kopyalanamadı:\n%1").arg(native(from)));
        QFile::setPermissions(incoming, QFile::permissions(incoming) | QFile::WriteOwner);
        try {
            verify(incoming, Check::Full);
        } catch (const AppError& e) {
            throw AppError(QString(e.message()).replace(native(incoming), native(from)), e.detail());
        }
    } catch (...) {
        removeWithCompanions(incoming);
        throw;
    }
    return incoming;
}

void CompanyBackup::discardRestore(const QString& prepared)
{
    if (!prepared.isEmpty())
        removeWithCompanions(prepared);
}

CompanyBackup::Restored CompanyBackup::finishRestore(const QString& companyFile, const QString& prepared)
{
    const QFileInfo company(companyFile);
    Restored result;
    sqlite3* lock = nullptr;
    auto unlock = [&lock] {
        if (lock) {
            sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(lock);
            lock = nullptr;
        }
    };
    try {
        if (company.exists()) {
            // Nobody may be writing meanwhile; opening also completes a save
            // that was cut off, so the kept copy is whole.
            sqlite3_open_v2(QFile::encodeName(companyFile).constData(), &lock, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(lock, 3000);
            if (sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
                throw AppError(QStringLiteral("Firma veri tabanı şu anda başka bir program tarafından kullanılıyor; "
                                              "geri yükleme yapılmadı."),
                    QString::fromUtf8(sqlite3_errmsg(lock)));
            const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
            const QString base = company.completeBaseName() + QStringLiteral("_GeriYuklemeOncesi_") + stamp;
            QString kept = company.absoluteDir().filePath(base + QStringLiteral(".sqlite"));
            for (int n = 2; QFileInfo::exists(kept); ++n)
                kept = company.absoluteDir().filePath(QStringLiteral("%1_%2.sqlite").arg(base).arg(n));
            // A copy of its own, not a second name of the company file: the
            // restore could stop before its rename, and every later save
            // would then change the "kept" data too. Written under a hidden
            // name first, so a stopped copy never passes for the kept data.
            const QString copying = besideTemporary(companyFile, QStringLiteral("kept"));
            std::error_code error;
            std::filesystem::copy_file(fsPath(companyFile), fsPath(copying), error);
            if (!error)
                std::filesystem::rename(fsPath(copying), fsPath(kept), error);
            if (error) {
                QFile::remove(copying);
                throw AppError(QStringLiteral("Firmanın şimdiki verileri saklanamadı; geri yükleme yapılmadı:\n%1")
                                   .arg(native(kept)),
                    QString::fromStdString(error.message()));
            }
            result.keptCopy = kept;
        }
        std::error_code error;
        std::filesystem::rename(fsPath(prepared), fsPath(companyFile), error);
        if (error) {
            if (!result.keptCopy.isEmpty())
                QFile::remove(result.keptCopy);
            throw AppError(QStringLiteral("Yedek firma veri tabanının yerine konamadı; firma olduğu gibi kaldı."),
                QString::fromStdString(error.message()));
        }
        unlock();
    } catch (...) {
        unlock();
        removeWithCompanions(prepared);
        throw;
    }
    return result;
}

CompanyBackup::Restored CompanyBackup::restore(const QString& companyFile, const QString& from)
{
    return finishRestore(companyFile, prepareRestore(companyFile, from));
}

// ---- daily safety copies ------------------------------------------------------------

QString CompanyBackup::safetyFolder(const QString& companyFile)
{
    return QFileInfo(companyFile).absoluteDir().filePath(SafetyFolderName);
}

QString CompanyBackup::safetyCopyName(const QString& companyFile, const QDate& day)
{
    return QDir(safetyFolder(companyFile))
        .filePath(QStringLiteral("%1_%2.%3")
                      .arg(QFileInfo(companyFile).completeBaseName(), day.toString(Qt::ISODate), Extension));
}

QStringList CompanyBackup::safetyCopies(const QString& companyFile)
{
    const QDir folder(safetyFolder(companyFile));
    // Only this company's copies: another company of the folder may have a
    // name that begins like this one.
    const QRegularExpression own(
        QStringLiteral("^%1_\\d{4}-\\d{2}-\\d{2}\\.%2$")
            .arg(QRegularExpression::escape(QFileInfo(companyFile).completeBaseName()), Extension));
    QStringList out;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        if (own.match(name).hasMatch())
            out << folder.filePath(name);
    return out;
}

bool CompanyBackup::safetyCopyDue(const QString& companyFile, const QDate& day, int keep)
{
    return keep > 0 && !QFileInfo::exists(safetyCopyName(companyFile, day));
}

QString CompanyBackup::makeSafetyCopy(const QString& companyFile, const QDate& day, int keep)
{
    const QString target = safetyCopyName(companyFile, day);
    // The quick check: the full one takes minutes on a large company, and
    // this copy is taken on the way into the program.
    backup(companyFile, target, Check::Quick);
    QStringList copies = safetyCopies(companyFile);
    while (copies.size() > qMax(keep, 1))
        QFile::remove(copies.takeFirst());
    return target;
}

} // namespace savu
