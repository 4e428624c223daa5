// The one place where values become the texts a user reads: amounts
// "1.234,56", quantities "12,500", record numbers "000042", dates
// "07.03.2026". Grids, footers, editors and status bars all format through
// here so the same value never looks two ways.
#pragma once

#include "db/Money.h"
#include "db/TypedDate.h"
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

// A date as the user typed it (db/TypedDate.h): the same reading for a date
// box and for a date in a file brought in.
using savu::FirstYear;
using savu::LastYear;
using savu::readTypedDate;
using savu::TypedDate;

// A typed date (as readTypedDate) or "yyyy-MM-dd"; invalid otherwise.
QDate parseDate(const QString& text);

} // namespace savu::DisplayFormat
