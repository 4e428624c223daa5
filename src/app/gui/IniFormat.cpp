#include "app/gui/IniFormat.h"

#include <QFileDevice>
#include <QIODevice>
#include <QSet>
#include <QStringList>

namespace savu {

namespace {

    bool sameName(const QString& a, const QString& b)
    {
        return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    }

    // "Section/Key" as QSettings holds it; a key outside any section has no
    // slash.
    std::pair<QString, QString> split(const QString& path)
    {
        const qsizetype slash = path.indexOf(QLatin1Char('/'));
        if (slash < 0)
            return { QString(), path };
        return { path.left(slash), path.mid(slash + 1) };
    }

    bool readIni(QIODevice& device, QSettings::SettingsMap& map)
    {
        // Which keys were seen, by the name Windows compares: the first line
        // of a key counts, as there.
        QSet<QString> seen;
        QString section;
        const QStringList lines = QString::fromUtf8(device.readAll()).split(QLatin1Char('\n'));
        for (QString line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
                continue;
            if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
                section = trimmed.mid(1, trimmed.size() - 2).trimmed();
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            // The key keeps a trailing blank: "LastLogin " is a key of its own.
            QString key = line.left(eq);
            while (!key.isEmpty() && key.front().isSpace())
                key.remove(0, 1);
            const QString value = line.mid(eq + 1);
            const QString name = section.toCaseFolded() + QLatin1Char('/') + key.trimmed().toCaseFolded();
            if (seen.contains(name))
                continue;
            seen.insert(name);
            map.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key, value);
        }
        return true;
    }

    QString flat(const QVariant& v)
    {
        QString s = v.toString();
        // One value, one line.
        s.replace(QLatin1String("\r\n"), QLatin1String(" "));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return s;
    }

    bool writeIni(QIODevice& device, const QSettings::SettingsMap& map)
    {
        // Sections in first-seen order of the (sorted) map; keys without a
        // section go first, as Windows reads them nowhere but keeps them.
        QStringList sections;
        QMap<QString, QList<QPair<QString, QString>>> bySection;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
            const QString section = slash < 0 ? QString() : it.key().left(slash);
            const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
            if (!bySection.contains(section))
                sections << section;
            bySection[section].append({ key, flat(it.value()) });
        }
        QByteArray out;
        for (const QString& section : std::as_const(sections)) {
            if (!section.isEmpty()) {
                if (!out.isEmpty())
                    out += "\r\n";
                out += '[' + section.toUtf8() + "]\r\n";
            }
            for (const auto& [key, value] : std::as_const(bySection[section]))
                out += key.toUtf8() + '=' + value.toUtf8() + "\r\n";
        }
        if (device.write(out) != out.size())
            return false;
        // Settings are written through a temporary file that replaces the
        // old one on success; a write the disk cut short shows only when the
        // buffer is flushed, and the replacing must not happen then.
        if (auto* file = qobject_cast<QFileDevice*>(&device))
            return file->flush();
        return true;
    }

} // namespace

QSettings::Format IniFormat::format()
{
    static const QSettings::Format f = QSettings::registerFormat(QStringLiteral("ini"), readIni, writeIni);
    return f;
}

QString IniFormat::find(const QSettings& settings, const QString& section, const QString& key)
{
    for (const QString& path : settings.allKeys()) {
        const auto [s, k] = split(path);
        if (sameName(s, section) && sameName(k, key))
            return path;
    }
    return {};
}

QString IniFormat::placeForWriting(QSettings& settings, const QString& section, const QString& key)
{
    QString own = section;
    for (const QString& group : settings.childGroups()) {
        if (sameName(group, section)) {
            own = group;
            break;
        }
    }
    const QString path = own.isEmpty() ? key : own + QLatin1Char('/') + key;
    for (const QString& other : settings.allKeys()) {
        const auto [s, k] = split(other);
        if (other != path && sameName(s, section) && sameName(k, key))
            settings.remove(other);
    }
    return path;
}

void IniFormat::remove(QSettings& settings, const QString& section, const QString& key)
{
    settings.remove(placeForWriting(settings, section, key));
}

} // namespace savu
