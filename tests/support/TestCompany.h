// A fresh company database in a temporary folder, open on its own connection,
// for one test. Removed with the object.
#pragma once

#include "db/Database.h"
#include "support/PgServer.h"

#include <QTemporaryDir>

namespace savu::test {

class TestCompany {
public:
    // Also makes it the program's shared connection when `shared` is true
    // (window tests: the windows use the shared one).
    explicit TestCompany(bool shared = false);
    // On the given engine; the server one needs PgServer::installed().
    explicit TestCompany(Engine engine, bool shared = false);
    ~TestCompany();

    Database& db() { return *m_db; }
    QString file() const { return m_file; } // empty on the server engine
    Engine engine() const { return m_engine; }
    // How to open this company again (a second connection, savu-cli).
    ConnectionSettings settings() const { return m_settings; }
    QString folder() const { return m_dir.path(); }

    // How savu-cli names this company: --db FILE, or --pg CONNINFO on the server.
    QStringList cliArgs() const;
    // Whether the company has an index of that name, on either engine.
    bool hasIndex(const QString& name);

    qint64 addCustomer(const QString& code, const QString& title);
    qint64 count(const QString& table, const QString& where = {}, const QVariantMap& params = {});

private:
    QTemporaryDir m_dir;
    QString m_file;
    Engine m_engine = Engine::Sqlite;
    ConnectionSettings m_settings;
    Database* m_db = nullptr;
    std::unique_ptr<Database> m_own;
};

} // namespace savu::test
