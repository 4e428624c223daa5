#include "app/gui/IniFormat.h"

#include <QIODevice>
#include <QStringList>

namespace savu {

namespace {

    bool readIni(QIODevice& device, QSettings::SettingsMap& map)
    {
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
        return device.write(out) == out.size();
    }

} // namespace

QSettings::Format IniFormat::format()
{
    static const QSettings::Format f = QSettings::registerFormat(QStringLiteral("ini"), readIni, writeIni);
    return f;
}

} // namespace savu
