/*
 * Reads a typed date into a TypedDate. The text is trimmed, then split on dots or cut at fixed
 * positions, and checked for digits only. Then it checks the year range, the month, and the
 * month's length. Each failure sets a status and a Turkish sentence for the user. For example,
 * "281126" becomes "28", "11", "26", which gives 28.11.2026.
 */
#include "db/TypedDate.h"

#include <QLocale>
#include <QStringList>

namespace savu {

TypedDate readTypedDate(const QString& text)
{
    const QString t = text.trimmed();
    TypedDate out;
    // Blank input gives status Empty with no problem text.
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
        // In the dotted form, day and month have one or two digits and the year has two or four:
        // "7.3.2026" passes, but "7.3.226" does not.
        if (parts.size() != 3 || parts[0].isEmpty() || parts[0].size() > 2 || parts[1].isEmpty() || parts[1].size() > 2
            || (parts[2].size() != 2 && parts[2].size() != 4))
            return unreadable();
    } else if (t.size() == 8 || t.size() == 6) {
        // Without dots, day and month are two digits each: "28112026" or "281126".
        parts = { t.left(2), t.mid(2, 2), t.mid(4) };
    } else {
        return unreadable();
    }
    // Only ASCII digits pass, so a sign or a letter makes the date unreadable instead of being
    // read by toInt.
    for (const QString& p : parts)
        for (const QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return unreadable();
    const int day = parts[0].toInt();
    const int month = parts[1].toInt();
    int year = parts[2].toInt();
    if (parts[2].size() == 2)
        year += 2000;
    // The year is checked first, so "28.13.1800" reports the year and not the month.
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
    // The first of a month that is in range is always a real date, so it gives the month's length:
    // "29.02.2025" fails because February 2025 has 28 days.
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

} // namespace savu
