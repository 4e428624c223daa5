/*
 * Reads and writes the program's INI configuration, opening a fresh QSettings in IniFormat's
 * format for each call, with IniFormat finding the spelling a key has in the file. One path per
 * process, set by setCurrentFile or taken from defaultFile() on the first current(), decides which
 * file every AppConfig made by current() uses. Getters read single keys of the section and fall
 * back to defaults, and connectionSettings gathers them. writeLogin and setValue write through
 * placeForWriting and then save(), which creates a missing file owner-only before syncing and
 * throws AppError when writing fails.
 */
#include "app/gui/AppConfig.h"

#include "app/gui/IniFormat.h"
#include "db/PrivateFiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace savu {

namespace {

    QString& currentFile()
    {
        // A function-local static holds one path for the whole process. It stays empty until
        // setCurrentFile or the first current() call fills it.
        static QString file;
        return file;
    }

} // namespace

AppConfig::AppConfig(const QString& file)
    : m_file(file)
{
}

QString AppConfig::defaultFile()
{
    // completeBaseName drops only the last suffix, so a program "savu" or "savu.exe" both give
    // "savu.ini".
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".ini");
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    // This path is returned even when no file exists there yet; the first save() creates it and
    // its folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(name);
}

void AppConfig::setCurrentFile(const QString& file)
{
    // Kept absolute, so a relative --config still names the same file after the working directory
    // changes.
    currentFile() = QFileInfo(file).absoluteFilePath();
}

AppConfig AppConfig::current()
{
    if (currentFile().isEmpty())
        setCurrentFile(defaultFile());
    return AppConfig(currentFile());
}

std::unique_ptr<QSettings> AppConfig::settings() const
{
    // Each call opens the file anew, so a value written through one AppConfig is seen by the next
    // read through any other.
    return std::make_unique<QSettings>(m_file, IniFormat::format());
}

QString AppConfig::value(const QString& key, const QString& defaultValue) const
{
    auto s = settings();
    // find returns the key as it is spelled in the file, or empty when the key is absent. A key
    // that is present with an empty value therefore gives "" and not the default.
    const QString stored = IniFormat::find(*s, Section, key);
    // The blanks around "=" are no part of the value.
    return stored.isEmpty() ? defaultValue : s->value(stored).toString().trimmed();
}

bool AppConfig::contains(const QString& key) const
{
    return !IniFormat::find(*settings(), Section, key).isEmpty();
}

void AppConfig::setValue(const QString& key, const QString& value) const
{
    auto s = settings();
    // placeForWriting decides which spelling of the key is written, replacing any other spelling
    // found in the file.
    s->setValue(IniFormat::placeForWriting(*s, Section, key), value);
    save(*s);
}

void AppConfig::save(QSettings& s) const
{
    // It names the company and the server login: for the owner only. The
    // settings are written whole (through a temporary file) and keep the
    // mode of the file they replace, so a new file is made 0600 first.
    if (!QFileInfo::exists(m_file)) {
        PrivateFiles::makeFolder(QFileInfo(m_file).absolutePath());
        PrivateFiles::createEmpty(m_file);
    }
    // If sync cannot write the file, status() reports it and the change is turned into an AppError
    // rather than lost silently.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw AppError(QStringLiteral("Ayar dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(m_file)));
}

QString AppConfig::engine() const
{
    // Both an absent key and a blank value give "sqlite".
    const QString e = value(Motor).trimmed();
    return e.isEmpty() ? QStringLiteral("sqlite") : e;
}

QString AppConfig::company() const
{
    const QString f = value(Firma).trimmed();
    return f.isEmpty() ? DefaultFirma : f;
}

QString AppConfig::dataFolder() const
{
    return value(VeriKlasoru).trimmed();
}

QString AppConfig::server() const
{
    // The default applies only when the key is absent: a line "Sunucu=" yields "" here, not
    // "localhost".
    return value(Sunucu, QStringLiteral("localhost"));
}

QString AppConfig::instanceName() const
{
    return value(Instance, QStringLiteral("SQLEXPRESS"));
}

QString AppConfig::user() const
{
    return value(Kullanici, QStringLiteral("sa"));
}

QString AppConfig::serverPageAddress() const
{
    return value(SunucuAdresi).trimmed();
}

ConnectionSettings AppConfig::connectionSettings() const
{
    ConnectionSettings c;
    c.engine = engine();
    c.companyName = company();
    c.dataFolder = dataFolder();
    c.server = server();
    c.instance = instanceName();
    c.user = user();
    return c;
}

void AppConfig::writeLogin(const Login& login) const
{
    auto s = settings();
    const auto write = [&s](const QString& key, const QString& value) {
        s->setValue(IniFormat::placeForWriting(*s, Section, key), value);
    };
    write(Yazan, QStringLiteral("orvek"));
    write(Sunucu, login.server);
    write(Instance, login.instance);
    write(Kullanici, login.user);
    // Today's date in the Turkish short format.
    write(LastLogin, QLocale(QLocale::Turkish, QLocale::Turkey).toString(QDate::currentDate(), QLocale::ShortFormat));
    write(Motor, login.engine);
    // A password left in the file by an older version is taken out.
    IniFormat::remove(*s, Section, Parola);
    save(*s);
}

} // namespace savu
