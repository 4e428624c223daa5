// The company database connection and the only way the program talks to it.
//
// Every statement goes through exec() with bound parameters; an engine error
// becomes an AppError carrying the engine's message. Table writes go through
// insert()/update(), which check each value against the schema (an over-long
// text is refused with a message naming the field, before anything is
// written) and convert it to its stored form (money as a scaled integer,
// dates in one sortable form).
#pragma once

#include "db/AppError.h"
#include "db/Dialect.h"
#include "db/Money.h"
#include "db/Schema.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace savu {

// Where the company lives. On the embedded engine only `engine`,
// `companyName` and `dataFolder` matter; on the server engine the company is
// the database `companyName` on `server` (a host name, or the folder of the
// server's Unix socket).
struct ConnectionSettings {
    QString engine = QStringLiteral("sqlite");
    QString companyName = QStringLiteral("Orvek_KovraDB");
    QString dataFolder; // empty: the per-user data folder
    QString server;
    QString instance;
    int port = 0; // 0: the server's usual port
    QString user;
    QString password; // empty: the client's own sources (PGPASSWORD, ~/.pgpass)

    bool isServer() const;
    // The embedded company file: <folder>/<company>.sqlite
    QString sqliteFile() const;
    // Server settings from a libpq-style text: "host=... port=... dbname=...
    // user=... password=...". Unknown keys are refused.
    static ConnectionSettings fromConnInfo(const QString& text);
};

class Database {
public:
    explicit Database(const QString& connectionName = QStringLiteral("savu"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The program's one shared connection, used by every window.
    static Database& shared();

    // Opens an existing company; throws AppError (with notFound() true) when
    // there is none.
    void open(const ConnectionSettings& settings);
    void openFile(const QString& sqliteFile); // the embedded engine, by path
    void openServer(const ConnectionSettings& settings);
    // Creates a new company and runs the schema script in one transaction. A
    // failure removes what was created and throws.
    static void createCompany(const ConnectionSettings& settings);
    // `hook` sees every statement of the script (tests inject a failure).
    static void createCompany(const ConnectionSettings& settings, std::function<void(const QString&)> hook);
    static void createFile(const QString& sqliteFile, std::function<void(const QString&)> hook = {});
    void close();
    bool isOpen() const;

    QSqlDatabase connection() const;
    const Dialect& dialect() const;
    QString companyName() const { return m_companyName; }
    QString filePath() const { return m_filePath; }
    int schemaVersion();

    // ---- statements -------------------------------------------------------
    // Named placeholders (":pKod"); the map's keys may be given with or
    // without the colon. Money, dates and booleans are converted to their
    // stored form.
    QSqlQuery exec(const QString& sql, const QVariantMap& params = {});
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    // For many executions of one statement (bulk loads): prepare once.
    QSqlQuery prepare(const QString& sql);
    void execPrepared(QSqlQuery& q, const QVariantMap& params);

    // ---- schema-checked writes ---------------------------------------------
    qint64 insert(const QString& table, const QVariantMap& values);
    void update(const QString& table, qint64 id, const QVariantMap& values);
    void remove(const QString& table, qint64 id);
    // One row by key, every column decoded (Money, QDateTime, bool, ...);
    // empty when there is no such row.
    QVariantMap fetch(const QString& table, qint64 id);

    // Checks a value against its column and converts it to the stored form;
    // throws AppError naming the field.
    QVariant encode(const Column& column, const QVariant& value) const;
    // Converts a stored value to the program's: Money for money/decimal,
    // QDateTime, bool, int, QString, QByteArray. NULL stays NULL.
    QVariant decode(const Column& column, const QVariant& stored) const;
    QVariantMap decodeRecord(const Table& table, const QSqlRecord& record) const;
    // Free values bound into ad-hoc statements.
    QVariant encodeParam(const QVariant& v) const;
    QDateTime readDateTime(const QVariant& stored) const { return m_dialect->decodeDateTime(stored); }
    static Money readMoney(const QVariant& stored) { return Money::fromVariant(stored); }

    // ---- transactions -------------------------------------------------------
    // Nested calls use save points, so a service may call another service.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // ---- for tests and benchmarks ------------------------------------------
    qint64 statementCount() const { return m_statements; }
    // Called with every statement before it runs; a test throws from it to
    // simulate a failure in the middle of an operation.
    void setStatementHook(std::function<void(const QString& sql)> hook) { m_hook = std::move(hook); }

    // Thrown by open() when the company database does not exist.
    class NotFound : public AppError {
    public:
        using AppError::AppError;
    };

private:
    void openConnection(const QString& file);
    void openServerConnection(const ConnectionSettings& settings, const QString& database);
    void checkVersion();
    static void createServerCompany(const ConnectionSettings& settings, std::function<void(const QString&)> hook);
    void upgrade(int fromVersion);
    void run(QSqlQuery& q, const QString& sql);

    QString m_name;
    QString m_companyName;
    QString m_filePath;
    std::unique_ptr<Dialect> m_dialect;
    int m_depth = 0;
    qint64 m_statements = 0;
    std::function<void(const QString&)> m_hook;
};

// One unit of work: commits when told to, rolls back when it goes out of
// scope uncommitted (an exception passing through).
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.begin(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace savu
