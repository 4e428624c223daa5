// A statement's rows read once, in order: the long reads (a whole report of
// a million ledger rows) that pass each row on and keep none.
//
// On the embedded engine the reader steps the engine's own statement on the
// connection's handle and takes each value as the engine holds it (a text
// as UTF-8), converting only what is asked for. The driver's way turns every
// text into UTF-16 inside the engine and boxes every value into the
// driver's cache before the row is read, which cost about as much as the
// engine's own walk of the rows. On the server it reads through exec() and
// nextRow() (the driver receives the whole result anyway).
//
// Like nextRow(), a result the engine ends with an error (an overflowing
// sum, a damaged page) throws instead of passing for the last row.
#pragma once

#include <QByteArrayView>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct sqlite3_stmt;

namespace savu {

class Database;
struct Column;

class RowReader {
public:
    // Runs `sql` with bound parameters, as Database::exec() does. Throws AppError.
    RowReader(Database& db, const QString& sql, const QVariantMap& params = {});
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // The next row; false after the last. Throws AppError.
    bool next();

    bool isNull(int column) const;
    // The value as the driver gives it: qlonglong, double, QString,
    // QByteArray, or a null value.
    QVariant value(int column) const;
    // A stored value of `c` as Database::decode() gives it.
    QVariant decoded(int column, const Column& c) const;
    // A text as stored, UTF-8; empty when the value is not a text. Valid
    // until next().
    QByteArrayView utf8(int column) const;

private:
    Database& m_db;
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    QSqlQuery m_query; // the server's
};

} // namespace savu
