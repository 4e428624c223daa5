/*
 * Turns stored values into the texts a user reads, and one typed text back into a date. text()
 * picks the formatter by column kind, so grids and footers get the same shape as money(),
 * quantity(), recordNo() and date() give when called directly.
 */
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
    // Dropping every dot removes the grouping only, leaving the decimal comma: "1.234,500" becomes
    // "1234,500".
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
        // Any other count of places keeps Money's own grouped form.
        return m.toString(decimals);
    }
}

QString recordNo(qint64 n)
{
    // The width is a minimum: 42 gives "000042", a seven-digit number stays whole.
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

QString date(const QDateTime& dt)
{
    return dt.isValid() ? dt.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString text(ColumnKind kind, const QVariant& value)
{
    // A NULL from the database shows as an empty cell in every kind.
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
        // A plain date is formatted directly instead of through a QDateTime.
        if (value.metaType().id() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        return date(value.toDateTime());
    case ColumnKind::Int:
        return QString::number(value.toLongLong());
    case ColumnKind::Check:
        // A check column shows no text at all.
        return {};
    case ColumnKind::Text:
        break;
    }
    return value.toString();
}

QDate parseDate(const QString& text)
{
    const TypedDate typed = readTypedDate(text);
    if (typed.status == TypedDate::Valid)
        return typed.date;
    // Falls back to the ISO form, as in "2026-03-07", so stored dates parse too.
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

} // namespace savu::DisplayFormat
