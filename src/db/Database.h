// The company database connection and the only way the program talks to it.
//
// Every statement goes through exec() with bound parameters; an engine error
// becomes an AppError carrying the engine's message. Table writes go through
// insert()/update(), which check each value against the schema (an over-long
// text is refused with a message naming the field, before anything is
// written) and convert it to its stored form (money as a scaled integer,
// dates in one sortable form).
//
// Writers wait for each other: a write transaction begins as a writer (the
// engine's busy timeout then applies), and when another program still holds
// the file after it, the user reads that another program is writing and
// nothing of the save is left half-written. Reading rows goes through
// nextRow(), so that an engine error in the middle of a result (a damaged
// page, an overflowing sum) fails the whole read instead of ending it early
// as if the rows had run out.
#pragma once

#include "db/AppError.h"
#include "db/Dialect.h"
#include "db/History.h"
#include "db/Money.h"
#include "db/Schema.h"
#include "db/ServerBatch.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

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
    // Creates a new company. On the embedded engine the schema script (and
    // `fill`, when given) run on a hidden file beside the target, which then
    // takes the company's name in one step that never replaces a file
    // already there: a company file is whole or absent, whenever the creator
    // stops. On a server the database and its schema are made in one
    // transaction and dropped again on failure. A failure throws.
    static void createCompany(const ConnectionSettings& settings);
    // `hook` sees every statement of the script (tests inject a failure).
    static void createCompany(const ConnectionSettings& settings, std::function<void(const QString&)> hook);
    static void createFile(const QString& sqliteFile, std::function<void(const QString&)> hook = {},
                           const std::function<void(Database&)>& fill = {});
    // The engine's own checks of a company file, on a connection of their
    // own (any thread). Empty when the file is sound, else the problems found.
    // The quick check reads every page (seconds on a large company); the full
    // one also checks each index against its table.
    static QString quickCheck(const QString& sqliteFile);
    static QString integrityCheck(const QString& sqliteFile);
    // quickCheck(), run only when the file changed since its last clean
    // check: a sound result is remembered in a hidden file beside the
    // company (its device, inode, size and modification time), so a run of
    // reports on an unchanged company pays for one check, not one each.
    static QString quickCheckOnce(const QString& sqliteFile);
    // quickCheck() on a worker thread, so that a large company opens at
    // once; `done` gets the problems (empty: sound) on the thread of
    // `receiver`, unless the receiver is gone by then.
    static void quickCheckInBackground(const QString& sqliteFile, QObject* receiver,
                                       std::function<void(const QString& problems)> done);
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
    // A row change (INSERT, UPDATE or DELETE) that a save runs again and
    // again: the embedded engine keeps it prepared, as parsing one costs
    // about as much as running it. The query returned is the connection's
    // own and holds its result only until the same text runs again: read
    // what it returns (keys, rows affected) at once.
    QSqlQuery& change(const QString& sql, const QVariantMap& params = {});
    // A row change whose outcome nobody reads (no key, no count). Inside a
    // transaction on the server it waits for the next statement that must
    // go to the server anyway and travels with the others waiting, in one
    // trip (with the COMMIT, at the latest); its failure surfaces there, and
    // the transaction rolls back as for any failure. Elsewhere it runs now.
    void changeLater(const QString& sql, const QVariantMap& params = {});
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    // q.next(), except that a result ended by an engine error throws
    // AppError instead of passing for its last row. Every row loop uses it.
    static bool nextRow(QSqlQuery& q);
    // An engine error as the user reads it: a Turkish sentence, with the
    // engine's words and the statement in the detail.
    static AppError engineFailure(const QSqlError& error, const QString& sql);
    // For many executions of one statement (bulk loads): prepare once.
    QSqlQuery prepare(const QString& sql);
    void execPrepared(QSqlQuery& q, const QVariantMap& params);

    // ---- schema-checked writes ---------------------------------------------
    // With `stored`, the row as it now stands (defaults filled in, every
    // column as fetch() gives it) is handed back, without another read
    // where the engine returns it from the INSERT itself.
    qint64 insert(const QString& table, const QVariantMap& values, QVariantMap* stored = nullptr);
    // Several rows of one table (a document's legs), checked and recorded as
    // insert() does each, written with one statement per set of columns:
    // on the server one round trip for all of them and one for their
    // history. Returns the new rows' keys in the order given.
    QList<qint64> insertRows(const QString& table, const QList<QVariantMap>& rows);
    void update(const QString& table, qint64 id, const QVariantMap& values);
    // Rows the caller has read in its transaction (every column, as
    // decodeRecord gives them; on the server read FOR UPDATE), each with the
    // columns to change: what update() does for each, without reading them
    // again, their history entries written together. Returns each row as it
    // now stands, every column as fetch() would read it.
    struct HeldChange {
        QVariantMap before;
        QVariantMap values;
    };
    QList<QVariantMap> updateHeld(const QString& table, const QList<HeldChange>& changes);
    void remove(const QString& table, qint64 id);
    // Deletes the rows `where` (an SQL condition with bound values) selects;
    // returns how many.
    int removeWhere(const QString& table, const QString& where, const QVariantMap& params);
    // One row by key, every column decoded (Money, QDateTime, bool, ...);
    // empty when there is no such row.
    QVariantMap fetch(const QString& table, qint64 id);

    // ---- two desks -----------------------------------------------------------
    // A save or a delete reads the row it works on through lockRow(): on the
    // server the row stays locked until the transaction ends (another desk's
    // save of it waits), and what is read is what was last committed. When
    // the row is gone, or `version` (rowVersion() of the row as the window
    // read it; empty: not compared) no longer matches, it throws
    // ChangedElsewhere naming the record as `what`, and nothing is written.
    QVariantMap lockRow(const QString& table, qint64 id, const QByteArray& version = {}, const QString& what = {});
    // A fingerprint of a stored row, every column as fetch() decodes it.
    static QByteArray rowVersion(const QVariantMap& row);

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

    // ---- change history and period lock --------------------------------------
    // insert, update, remove and removeWhere record every row they touch in a
    // money table (History) and refuse a row dated in the locked period.
    // Who the entries name: the server login, or the user and the computer.
    QString historyUser();
    // The last day of the locked period (FirmaAyarlari); invalid when none.
    // Read once per transaction.
    QDate lockedUntil();
    // Chains the entry to the last one and writes it; inside a transaction.
    void appendHistory(History::Entry entry);

    // ---- saves stopped ------------------------------------------------------
    // While set, every write is refused with `reason` (the engine refuses
    // them too); reading goes on. Set when the file was found damaged, until
    // the user decides.
    void setReadOnly(bool readOnly, const QString& reason = {});
    bool isReadOnly() const { return m_readOnly; }

    // ---- for tests and benchmarks ------------------------------------------
    qint64 statementCount() const { return m_statements; }
    // Trips to the server and back (each statement run alone is one; the
    // row changes sent together are one).
    qint64 tripCount() const { return m_trips; }
    // Off: every row change travels alone, as it did before (to compare).
    void setBatching(bool on) { m_batching = on; }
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
    static bool holdsOurTables(Database& db);
    void upgrade(int fromVersion);
    // TBLHesapAy made again from the ledger, a year at a time.
    void fillMonthTotals();
    // The ledger's month sums over `rows` (a condition), as TBLHesapAy keeps them.
    QString monthSums(const QString& rows) const;
public:
    // The company was loaded anew on the server under this connection (a
    // backup restored): the statements it prepared name tables and types
    // that are gone. They are prepared again as they are next needed.
    void forgetPreparedStatements();
    // The months (year * 100 + month, -1: no date) whose kept sums in
    // TBLHesapAy differ from the ledger's own rows: empty unless they were
    // changed outside the program. Reads the whole ledger.
    QList<int> monthTotalsOff();
private:
    // Runs `q` (prepared, or `direct` as it is when given); the hook and the
    // count see the program's `sql`.
    void run(QSqlQuery& q, const QString& sql, const QString& direct = {});
    // On the server: the statement as one round trip, "EXECUTE name(values)"
    // of a statement prepared once per connection. Qt's own prepared query
    // pays three (PREPARE, EXECUTE, DEALLOCATE) for every statement.
    QSqlQuery execOnServer(const QString& sql, const QVariantMap& params);
    struct ServerStatement {
        QString name;
        QStringList params; // the placeholder of $1, $2...
    };
    // The statement of `text` (the engine's) prepared on this connection.
    const ServerStatement& serverStatement(const QString& text);
    struct Deferred {
        QString sql; // the program's text, for the error
        ServerBatch::Statement statement;
    };
    // Sends the row changes waiting, and `last` (COMMIT) after them, in one
    // trip; throws the first failure.
    void sendDeferred(const QByteArray& last = {});
    // A statement without values and without a result to read (SAVEPOINT,
    // RELEASE) queued with the row changes waiting; false where it must run
    // now.
    bool sendLater(const QString& statement);
    void refuseWhenReadOnly() const;
    // A row being written or deleted (its values before and after, decoded)
    // must not be dated in the locked period.
    void checkPeriod(const Table& table, const QVariantMap& before, const QVariantMap& after);
    void record(const Table& table, qint64 id, const QString& islem, const QVariantMap& before,
                const QVariantMap& after);
    // The history entry of a change; nothing when a row was saved as it was.
    std::optional<History::Entry> historyEntry(const Table& table, qint64 id, const QString& islem,
        const QVariantMap& before, const QVariantMap& after);
    // Chains the entries to the last one and writes them with one statement.
    void appendHistory(QList<History::Entry> entries);
    // One row written, its history entry (if any) added to `entries` for
    // the caller to append; inside the caller's transaction when audited.
    qint64 insertRow(const Table& table, const QVariantMap& values, QList<History::Entry>& entries,
        QVariantMap* stored = nullptr);
    // Rows of the same columns with one statement, their keys in the order
    // given; their history entries added to `entries`.
    QList<qint64> insertRun(const Table& table, const QList<QVariantMap>& rows, const QString& returning,
        QList<History::Entry>& entries);
    // One row's UPDATE; with `before` (the row as it was) and `entries`, the
    // period check and its history entry, added to `entries`. Returns the
    // row as it now stands when `before` is given.
    QVariantMap updateRow(const Table& table, qint64 id, const QVariantMap* before, const QVariantMap& values,
        QList<History::Entry>* entries);
    QVariantMap fetchForWrite(const Table& table, qint64 id);
    // What belongs to one top-level transaction only.
    void forgetTransactionState();
    bool forwardOnly() const;
    // On the server: a connection lost (the server restarted, the network
    // dropped) is opened again before the next statement outside a
    // transaction, so the user's next action works without a restart.
    void ensureConnected();

    QString m_name;
    QString m_companyName;
    QString m_filePath;
    std::unique_ptr<Dialect> m_dialect;
    int m_depth = 0;
    bool m_readOnly = false;
    QString m_readOnlyReason;
    qint64 m_statements = 0;
    qint64 m_trips = 0;
    bool m_batching = true;
    QList<Deferred> m_deferred; // the server's row changes waiting for the next trip
    QString m_user;
    QString m_historyHead;
    bool m_historyHeadKnown = false;
    QDate m_lockedUntil;
    bool m_lockKnown = false;
    std::function<void(const QString&)> m_hook;
    QHash<QString, ServerStatement> m_serverStatements; // by the engine's text; this connection's
    QHash<QString, QSqlQuery> m_rowChanges; // the embedded engine's prepared row changes, by their text
    std::optional<QSqlQuery> m_serverChange; // the server's last row change (its statement is kept there)
    int m_serverStatementNo = 0;
    std::optional<ConnectionSettings> m_server; // how to reconnect; set while a server company is open
    bool m_connectionLost = false;
};

// A record changed or deleted at another desk since the window read it.
class ChangedElsewhere : public AppError {
public:
    ChangedElsewhere(const QString& what, bool deleted);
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
