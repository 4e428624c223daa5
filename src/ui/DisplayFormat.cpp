#include "ui/DisplayFormat.h"

#include <QLocale>

namespace savu::DisplayFormat {

QString money(const Money& m)
{
    return m.toString(2);
}

QString quantity(const Money& m)
{
    // No thousands grouping in this format, but the Turkish decimal comma.
    QString s = m.toString(3);
    s.remove(QLatin1Char('.'));
    return s;
}

QString amount(const Money& m, int decimals)
{
    switch (decimals) {
    case 2:
        return money(m);
    case 3:
        return quantity(m);
    default:
        return m.toString(decimals);
    }
}

QString recordNo(qint64 n)
{
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

QString date(const QDateTime& dt)
{
    return dt.isValid() ? dt.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString text(ColumnKind kind, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case ColumnKind::Money:
        return money(Money::fromVariant(value));
    case ColumnKind::Quantity:
        return quantity(Money::fromVariant(value));
    case ColumnKind::RecordNo:
        return recordNo(value.toLongLong());
    case ColumnKind::Date:
        if (value.metaType().id() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        return date(value.toDateTime());
    case ColumnKind::Int:
        return QString::number(value.toLongLong());
    case ColumnKind::Check:
        return {};
    case ColumnKind::Text:
        break;
    }
    return value.toString();
}

TypedDate readTypedDate(const QString& text)
{
    const QString t = text.trimmed();
    TypedDate out;
    if (t.isEmpty())
        return out;
    auto unreadable = [&] {
        out.status = TypedDate::Unreadable;
        out.problem = QStringLiteral("\"%1\" bir tarih olarak okunamadı. Tarihi gün.ay.yıl olarak girin "
                                     "(örnek: 28.11.2026).")
                          .arg(t);
        return out;
    };
    QStringList parts;
    if (t.contains(QLatin1Char('.'))) {
        parts = t.split(QLatin1Char('.'));
        if (parts.size() != 3 || parts[0].isEmpty() || parts[0].size() > 2 || parts[1].isEmpty() || parts[1].size() > 2
            || (parts[2].size() != 2 && parts[2].size() != 4))
            return unreadable();
    } else if (t.size() == 8 || t.size() == 6) {
        parts = { t.left(2), t.mid(2, 2), t.mid(4) };
    } else {
        return unreadable();
    }
    for (const QString& p : parts)
        for (const QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return unreadable();
    const int day = parts[0].toInt();
    const int month = parts[1].toInt();
    int year = parts[2].toInt();
    if (parts[2].size() == 2)
        year += 2000;
    if (year < FirstYear || year > LastYear) {
        out.status = TypedDate::YearOutOfRange;
        out.problem
            = QStringLiteral("\"%1\" tarihinin yılı %2 ile %3 arasında olmalı.").arg(t).arg(FirstYear).arg(LastYear);
        return out;
    }
    if (month < 1 || month > 12) {
        out.status = TypedDate::NoSuchDay;
        out.problem = QStringLiteral("\"%1\" diye bir tarih yok: ay 1 ile 12 arasında olmalı.").arg(t);
        return out;
    }
    const QDate first(year, month, 1);
    if (day < 1 || day > first.daysInMonth()) {
        out.status = TypedDate::NoSuchDay;
        out.problem = QStringLiteral("\"%1\" diye bir tarih yok: %2 %3 %4 gün çeker.")
                          .arg(t, QLocale(QLocale::Turkish, QLocale::Turkey).monthName(month))
                          .arg(year)
                          .arg(first.daysInMonth());
        return out;
    }
    out.status = TypedDate::Valid;
    out.date = QDate(year, month, day);
    return out;
}

QDate parseDate(const QString& text)
{
    const TypedDate typed = readTypedDate(text);
    if (typed.status == TypedDate::Valid)
        return typed.date;
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

} // namespace savu::DisplayFormat
