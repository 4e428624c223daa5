// Several statements sent to the PostgreSQL server in one trip, through the
// client library's pipeline on the connection Qt's driver holds: each
// statement prepared beforehand and run with its values bound (as text,
// typed by the prepared statement), their results read back in order.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>

#include <optional>

namespace savu::ServerBatch {

struct Statement {
    QByteArray name; // of a statement prepared on this connection
    QList<std::optional<QByteArray>> values; // $1, $2...; nothing for NULL
    QByteArray text; // without a name: a statement without values, run as it is
};

struct Outcome {
    // The first statement that failed (the plain last one counts as
    // statements.size()), with the engine's error; -1 when all ran.
    qsizetype failed = -1;
    QSqlError error;
    bool lost = false; // the connection is gone
};

// Runs `statements` and then `last` (a statement without values, such as
// COMMIT; none when empty) in one trip. The server stops at the first
// failure: what follows it is not run.
Outcome send(const QSqlDatabase& connection, const QList<Statement>& statements, const QByteArray& last);

} // namespace savu::ServerBatch
