/*
 * Reads the rows of one query, going straight through the embedded engine's C interface when the
 * open connection exposes its handle, and otherwise through Database::exec and a QSqlQuery. Every
 * reader method branches on m_stmt, so both paths answer the same calls. The constructor prepares
 * the statement and binds the named parameters. After that, next() must return true before
 * isNull(), value(), utf8() or decoded() read the current row. decoded() returns common stored
 * forms directly and hands everything else to Database::decode.
 */
#include "db/RowReader.h"

#include "db/Database.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace savu {

namespace {

    sqlite3* handleOf(const QSqlDatabase& db)
    {
        // Checking the variant's type name ensures the value really holds the engine's pointer
        // before the cast; any other driver gives nullptr.
        const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            return *static_cast<sqlite3* const*>(v.data());
        return nullptr;
    }

    // The engine's failure in the driver's words, so that it reads as every
    // other engine error (Database::engineFailure).
    AppError failure(sqlite3* db, int rc, const QString& sql)
    {
        return Database::engineFailure(
            QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(db)),
                QSqlError::StatementError, QString::number(rc)),
            sql);
    }

} // namespace

RowReader::RowReader(Database& db, const QString& sql, const QVariantMap& params)
    : m_db(db)
    , m_sql(sql)
{
    // A server dialect, a closed database or a missing handle falls back to Database::exec. m_stmt
    // then stays null, and every other method follows m_query instead.
    sqlite3* handle = db.isOpen() && !db.dialect().isServer() ? handleOf(db.connection()) : nullptr;
    if (!handle) {
        m_query = db.exec(sql, params);
        return;
    }
    const QByteArray text = db.dialect().translate(sql).toUtf8();
    // On failure the engine leaves m_stmt null, so the throw leaves nothing to finalize.
    int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        throw failure(handle, rc, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        // Keys may be given with or without the colon: "id" and ":id" both look up :id.
        const QByteArray name
            = (it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key()).toUtf8();
        const int i = sqlite3_bind_parameter_index(m_stmt, name.constData());
        if (i == 0)
            continue; // as the driver, a value the statement does not name is left out
        // Each value passes through Database::encodeParam first, and the bind call is chosen by
        // the encoded type.
        const QVariant v = db.encodeParam(it.value());
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, i);
            continue;
        }
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            // Every integer-like type binds as a 64-bit integer, bool included, with true becoming
            // 1.
            rc = sqlite3_bind_int64(m_stmt, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes the engine copy the bytes, since the local array is destroyed
            // at the end of this block. The same holds for the text bind below.
            rc = sqlite3_bind_blob64(m_stmt, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        // Any other type, strings included, binds as the UTF-8 text of its toString() form.
        default: {
            const QByteArray s = v.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, i, s.constData(), sqlite3_uint64(s.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
        if (rc != SQLITE_OK) {
            const AppError e = failure(handle, rc, sql);
            // A throw from the constructor skips the destructor, so the statement is finalized
            // here.
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw e;
        }
    }
}

RowReader::~RowReader()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

bool RowReader::next()
{
    if (!m_stmt)
        return Database::nextRow(m_query);
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any step result other than a row or the end becomes an AppError that carries the caller's
    // SQL.
    throw failure(sqlite3_db_handle(m_stmt), rc, m_sql);
}

bool RowReader::isNull(int column) const
{
    return m_stmt ? sqlite3_column_type(m_stmt, column) == SQLITE_NULL : m_query.isNull(column);
}

QVariant RowReader::value(int column) const
{
    if (!m_stmt)
        return m_query.value(column);
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        // A null value comes back as a null QVariant typed as QString.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(
            static_cast<const char*>(sqlite3_column_blob(m_stmt, column)), sqlite3_column_bytes(m_stmt, column));
    // Text, and any other storage class, is decoded from its UTF-8 bytes.
    default: {
        const QByteArrayView s = utf8(column);
        return QString::fromUtf8(s.data(), s.size());
    }
    }
}

QByteArrayView RowReader::utf8(int column) const
{
    // Returns an empty view on the query path or for a non-text value. The view points into the
    // engine's current row and holds only until the next step or the reader's end.
    if (!m_stmt || sqlite3_column_type(m_stmt, column) != SQLITE_TEXT)
        return {};
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(p, sqlite3_column_bytes(m_stmt, column));
}

QVariant RowReader::decoded(int column, const Column& c) const
{
    if (m_stmt) {
        // The usual stored forms straight from the engine; anything else
        // (a text in a number column...) as the driver and decode() make it.
        const int type = sqlite3_column_type(m_stmt, column);
        if (type == SQLITE_NULL)
            return QVariant();
        switch (c.type) {
        case ColumnType::Identity:
        case ColumnType::Int:
            if (type == SQLITE_INTEGER)
                return QVariant(int(sqlite3_column_int64(m_stmt, column)));
            break;
        case ColumnType::Money:
        case ColumnType::Decimal:
            if (type == SQLITE_INTEGER)
                return QVariant::fromValue(
                    Money::fromCount(sqlite3_column_int64(m_stmt, column) * Money::powerOfTen(4 - c.storedScale())));
            break;
        case ColumnType::Float:
            if (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
                return QVariant(sqlite3_column_double(m_stmt, column));
            break;
        case ColumnType::Bit:
            if (type == SQLITE_INTEGER)
                return QVariant(sqlite3_column_int64(m_stmt, column) != 0);
            break;
        case ColumnType::Text:
            if (type == SQLITE_TEXT) {
                const QByteArrayView s = utf8(column);
                return QString::fromUtf8(s.data(), s.size());
            }
            break;
        case ColumnType::DateTime:
        case ColumnType::Image:
            // Dates and images always go through decode(), as does any value whose stored form
            // differs from the column type.
            break;
        }
    }
    // This line also serves the query path: with no statement, value() reads m_query.
    return m_db.decode(c, value(column));
}

} // namespace savu
