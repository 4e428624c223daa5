/*
 * Appends the technical detail of an error the user was shown to a log file in the application's
 * data folder; write() makes sure the folder and an empty file exist through PrivateFiles before
 * opening it for append.
 */
#include "db/ErrorLog.h"

#include "db/AppError.h"
#include "db/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace savu::ErrorLog {

QString path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("hatalar.log"));
}

void write(const AppError& error)
{
    // An error without detail writes nothing, and does not even create the file.
    if (error.detail().isEmpty())
        return;
    const QString file = path();
    PrivateFiles::makeFolder(QFileInfo(file).absolutePath());
    PrivateFiles::createEmpty(file);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // One entry is the local time in ISO form and the message, then the detail with four spaces
    // before each of its lines, so a multi-line detail stays under its heading.
    const QString entry = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + error.message()
        + QLatin1Char('\n') + QStringLiteral("    ")
        + QString(error.detail()).replace(QLatin1Char('\n'), QStringLiteral("\n    ")) + QLatin1Char('\n');
    f.write(entry.toUtf8());
}

} // namespace savu::ErrorLog
