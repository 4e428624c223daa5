// The one place where values become the texts a user reads: amounts
// "1.234,56", quantities "12,500", record numbers "000042", dates
// "07.03.2026". Grids, footers, editors and status bars all format through
// here so the same value never looks two ways.
#pragma once

#include "db/Money.h"
#include "ui/GridColumn.h"

#include <QDateTime>
#include <QVariant>

namespace savu::DisplayFormat {

QString money(const Money& m); // "#,##0.00"
QString quantity(const Money& m); // "#0.000"
// An amount with `decimals` places: 2 is money(), 3 is quantity().
QString amount(const Money& m, int decimals);
QString recordNo(qint64 n); // "000000"
QString date(const QDateTime& dt); // "dd.MM.yyyy"; empty for an invalid date
QString text(ColumnKind kind, const QVariant& value);

// A date as the user typed it: "28.11.2026", "7.3.2026", "28112026", and with
// a two-digit year ("28.11.26", "281126") one of this century. Years outside
// 1900-2100 are typing slips, not dates anyone records.
struct TypedDate {
    enum Status { Empty, Valid, Unreadable, NoSuchDay, YearOutOfRange };
    Status status = Empty;
    QDate date; // when Valid
    QString problem; // the Turkish sentence telling what is wrong; empty when Valid or Empty
};
TypedDate readTypedDate(const QString& text);
inline constexpr int FirstYear = 1900;
inline constexpr int LastYear = 2100;

// A typed date (as readTypedDate) or "yyyy-MM-dd"; invalid otherwise.
QDate parseDate(const QString& text);

} // namespace savu::DisplayFormat
