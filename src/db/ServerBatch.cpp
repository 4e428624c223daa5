#include "db/ServerBatch.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <vector>

namespace savu::ServerBatch {

namespace {

    PGconn* handleOf(const QSqlDatabase& connection)
    {
        const QVariant v = connection.driver() ? connection.driver()->handle() : QVariant();
        // The driver names the client library's own struct.
        if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
            return nullptr;
        return *static_cast<PGconn* const*>(v.constData());
    }

    QSqlError errorOf(PGconn* conn, const PGresult* result)
    {
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const char* text = result ? PQresultErrorMessage(result) : nullptr;
        if (!text || !*text)
            text = PQerrorMessage(conn);
        return QSqlError(QStringLiteral("QPSQL: Unable to create query"), QString::fromUtf8(text).trimmed(),
            QSqlError::StatementError, state ? QString::fromLatin1(state) : QString());
    }

} // namespace

Outcome send(const QSqlDatabase& connection, const QList<Statement>& statements, const QByteArray& last)
{
    Outcome out;
    PGconn* conn = handleOf(connection);
    if (!conn) {
        out.failed = 0;
        out.error = QSqlError(QStringLiteral("QPSQL"), QStringLiteral("no connection to the server"),
            QSqlError::ConnectionError);
        out.lost = true;
        return out;
    }
    // A query whose rows were not all read still holds the connection; as
    // the driver does before its next statement, the rest are let go.
    while (PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
        PGresult* r = PQgetResult(conn);
        if (!r)
            break;
        PQclear(r);
    }
    if (PQstatus(conn) != CONNECTION_OK || PQenterPipelineMode(conn) != 1) {
        out.failed = 0;
        out.error = errorOf(conn, nullptr);
        out.lost = PQstatus(conn) != CONNECTION_OK;
        return out;
    }
    qsizetype queued = 0;
    for (const Statement& s : statements) {
        std::vector<const char*> values;
        values.reserve(size_t(s.values.size()));
        for (const std::optional<QByteArray>& v : s.values)
            values.push_back(v ? v->constData() : nullptr);
        const int queuedOne = s.name.isEmpty()
            ? PQsendQueryParams(conn, s.text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)
            : PQsendQueryPrepared(conn, s.name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
        if (queuedOne != 1)
            break;
        ++queued;
    }
    if (queued == statements.size() && !last.isEmpty()
        && PQsendQueryParams(conn, last.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1)
        ++queued;
    if (queued < statements.size() + (last.isEmpty() ? 0 : 1)) {
        // Not all of it could be queued: what was is run and read back, not
        // committed (COMMIT is always last); the caller's rollback ends it.
        out.failed = queued;
        out.error = errorOf(conn, nullptr);
    }
    if (PQpipelineSync(conn) != 1) {
        // The connection broke under the client: nothing comes back.
        if (out.failed < 0) {
            out.failed = 0;
            out.error = errorOf(conn, nullptr);
        }
        out.lost = true;
        return out;
    }
    // One result per statement, each followed by an end (a null), then the
    // sync's own; after a failure the rest come back as not run.
    qsizetype index = 0;
    int ends = 0;
    for (;;) {
        PGresult* r = PQgetResult(conn);
        if (!r) {
            if (PQstatus(conn) != CONNECTION_OK || ++ends > queued + 2) {
                out.lost = PQstatus(conn) != CONNECTION_OK;
                if (out.failed < 0) {
                    out.failed = index;
                    out.error = errorOf(conn, nullptr);
                }
                break;
            }
            ++index;
            continue;
        }
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        if (status == PGRES_FATAL_ERROR && out.failed < 0) {
            out.failed = index;
            out.error = errorOf(conn, r);
        }
        PQclear(r);
    }
    if (PQstatus(conn) == CONNECTION_OK)
        PQexitPipelineMode(conn);
    else
        out.lost = true;
    return out;
}

} // namespace savu::ServerBatch
