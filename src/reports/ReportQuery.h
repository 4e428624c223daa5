// A report that reads its rows with a loop over a query must not mistake an
// engine error in the middle of the result (a sum that overflows, a lost
// file) for its end: next() returns false in both cases. Every such loop ends
// with requireComplete(), so a failing query fails the report loudly instead
// of printing the rows read so far as if they were all.
#pragma once

#include "db/AppError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace savu::ReportQuery {

// Throws AppError when the query stopped on an engine error.
inline void requireComplete(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    if (e.type() == QSqlError::NoError)
        return;
    throw AppError(QStringLiteral("Rapor okunurken veri tabanı hatası: %1")
                       .arg(e.databaseText().isEmpty() ? e.text() : e.databaseText()),
        q.lastQuery());
}

} // namespace savu::ReportQuery
