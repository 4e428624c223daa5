// A private PostgreSQL server for the tests: made in a temporary folder on
// first use, reachable only through a Unix socket in that folder, stopped and
// removed when the test program ends. Nothing has to run beforehand; when the
// server programs are not installed, available() is false and the tests that
// need it skip.
#pragma once

#include "db/Database.h"

namespace savu::test {

class PgServer {
public:
    static bool installed();
    // Starts the server on first call; throws AppError when it cannot.
    static PgServer& instance();

    // Settings for `database` on this server (user "postgres", trusted).
    ConnectionSettings settings(const QString& database) const;
    QString socketFolder() const { return m_folder; }
    int port() const { return m_port; }

    ~PgServer();

private:
    PgServer();
    void stop();

    QString m_folder;
    QString m_bin;
    int m_port = 55432;
};

// Which engine a TestCompany is made on: SQLite unless SAVU_TEST_ENGINE says
// "postgresql" (ctest runs the storage tests once that way too).
enum class Engine { Sqlite, Postgres };
Engine defaultEngine();

} // namespace savu::test
