// What differs between database engines, in one place: column types and the
// schema script, how dates travel, what a fresh connection needs (the Turkish
// collation), backup, and the few places where the SQL itself differs. The
// embedded SQLite engine is the default; PostgreSQL is the server engine.
#pragma once

#include "db/Schema.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <memory>

struct sqlite3;

namespace savu {

class Dialect {
public:
    virtual ~Dialect() = default;

    virtual QString engine() const = 0; // as written in the configuration
    virtual QString driverName() const = 0; // the Qt SQL driver
    // The statements that create an empty company, run as one batch in one
    // transaction.
    virtual QStringList schemaScript() const = 0;
    // The statements that bring a company stamped with an older schema
    // version up to Schema::Version without touching its rows: the tables
    // added since, every index the schema names (one whose columns changed
    // since is made again) and the new stamp. Each statement may run again
    // harmlessly, in case two programs open the company at once. The same
    // on every engine, in each engine's words.
    QStringList upgradeScript(int fromVersion) const;
    // The ledger's sums per month (TBLHesapAy: Ay = year * 100 + month, -1
    // for rows without a date), of the rows the account report counts (a
    // title that is not blanks only). Kept by the engine itself, with
    // triggers on TBLHesap, so that no writer, the program's or another's,
    // can leave them behind; a sum leaving the money range stops the
    // statement. Each statement may run again harmlessly.
    virtual QStringList monthTotalsScript() const = 0;
    // A ledger date's month as TBLHesapAy keys it.
    virtual QString monthKey(const QString& dateExpr) const = 0;
    // Called on every newly opened connection.
    virtual void prepareConnection(QSqlDatabase& db) const = 0;
    // A date-time as the engine stores it; every window writes dates through
    // this, so a date without time compares equal wherever it came from.
    virtual QVariant encodeDateTime(const QDateTime& dt) const = 0;
    virtual QDateTime decodeDateTime(const QVariant& v) const = 0;
    // A consistent copy of the open database into `file`.
    virtual void backup(QSqlDatabase& db, const QString& file) const = 0;
    // Replaces the open database's contents with a copy made by backup().
    virtual void restore(QSqlDatabase& db, const QString& file) const;

    // True for an engine reached over the network (the database lives on a
    // server, not in a file of ours).
    virtual bool isServer() const { return false; }
    // The program's SQL as this engine needs it; the program writes one
    // dialect (SQLite's), so by default nothing changes.
    virtual QString translate(const QString& sql) const { return sql; }
    // "`expr` LIKE `pattern`" folding case the Turkish way, with '\' as the
    // escape character (TurkishText::likePrefix builds such patterns).
    virtual QString like(const QString& expr, const QString& pattern) const;
    // `expr` compared byte by byte, whatever its column's collation.
    virtual QString bytewise(const QString& expr) const { return expr + QStringLiteral(" COLLATE BINARY"); }
    // Appended to a SELECT inside a write transaction to hold the rows read
    // until it ends, so that two saves of one record run one after the other.
    virtual QString forUpdate() const { return {}; }
    // The statement that starts a top-level transaction.
    virtual QString beginStatement() const { return QStringLiteral("BEGIN"); }
    // Appended to an INSERT so that it returns the new row's key; empty where
    // the driver reports the last key itself.
    virtual QString returning(const QString& key) const
    {
        Q_UNUSED(key);
        return {};
    }
    // The same for an INSERT of several rows, whose keys the driver cannot
    // report: empty where the engine cannot return them either.
    virtual QString returningMany(const QString& key) const { return returning(key); }
    // Texts are stored without trailing blanks where the engine's comparison
    // would otherwise count them (the program's comparison never does).
    virtual bool trimsTrailingBlanks() const { return false; }

    static std::unique_ptr<Dialect> forEngine(const QString& engine);

protected:
    // One table's or one index's creation statement in this engine's words.
    virtual QString createTable(const Table& t, bool ifNotExists) const = 0;
    virtual QString createIndex(const Index& i, bool ifNotExists) const = 0;

    // A date-time as text, the way both engines are given one; read back
    // from such a text, an ISO one or a bare date.
    static QString dateTimeText(const QDateTime& dt);
    static QDateTime dateTimeFromText(const QString& s);
};

class SqliteDialect final : public Dialect {
public:
    QString engine() const override { return QStringLiteral("sqlite"); }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QStringList schemaScript() const override;
    QStringList monthTotalsScript() const override;
    QString monthKey(const QString& dateExpr) const override;
    void prepareConnection(QSqlDatabase& db) const override;
    QVariant encodeDateTime(const QDateTime& dt) const override;
    QDateTime decodeDateTime(const QVariant& v) const override;
    void backup(QSqlDatabase& db, const QString& file) const override;
    // A deferred BEGIN would take the write lock only at the first write and
    // fail at once, whatever the busy timeout, when another program writes
    // meanwhile; beginning as a writer makes the wait happen at the start,
    // before anything is read for the save.
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // Engines from 3.35 on return the keys of the rows a statement wrote.
    QString returningMany(const QString& key) const override;

    static QString columnDefinition(const Column& c);

protected:
    QString createTable(const Table& t, bool ifNotExists) const override;
    QString createIndex(const Index& i, bool ifNotExists) const override;

private:
    static void guardExactMoney(sqlite3* h);
};

// The server engine. Tables and columns keep the names the program uses
// (quoted, so the server keeps their case); texts compare with the Turkish,
// case-insensitive collation `tr_ci` (ICU) or, on a server without ICU, as
// `citext` under the database's own Turkish locale.
class PostgresDialect final : public Dialect {
public:
    QString engine() const override { return QStringLiteral("postgresql"); }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QStringList schemaScript() const override;
    QStringList monthTotalsScript() const override;
    QString monthKey(const QString& dateExpr) const override;
    void prepareConnection(QSqlDatabase& db) const override;
    QVariant encodeDateTime(const QDateTime& dt) const override;
    QDateTime decodeDateTime(const QVariant& v) const override;
    // Through pg_dump / pg_restore (custom format).
    void backup(QSqlDatabase& db, const QString& file) const override;
    void restore(QSqlDatabase& db, const QString& file) const override;

    bool isServer() const override { return true; }
    QString translate(const QString& sql) const override;
    QString like(const QString& expr, const QString& pattern) const override;
    QString bytewise(const QString& expr) const override { return expr + QStringLiteral(" COLLATE \"C\""); }
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    bool trimsTrailingBlanks() const override { return true; }
    QString returning(const QString& key) const override { return QStringLiteral(" RETURNING \"%1\"").arg(key); }

    // Which way texts compare: decided when a company is created (by what the
    // server offers) and read back from the company on every connection.
    enum class TextMode { Icu, Citext };
    void setTextMode(TextMode m) { m_mode = m; }
    TextMode textMode() const { return m_mode; }
    QString columnDefinition(const Column& c) const;
    // The command-line programs of the server's client package.
    static QString findTool(const QString& name);

protected:
    QString createTable(const Table& t, bool ifNotExists) const override;
    QString createIndex(const Index& i, bool ifNotExists) const override;

private:
    mutable TextMode m_mode = TextMode::Icu; // read back from each connection
    mutable QHash<QString, QString> m_translated;
};

} // namespace savu
