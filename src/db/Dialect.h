// What differs between database engines, in one place: column types and the
// schema script, how dates travel, what a fresh connection needs (the Turkish
// collation), and backup. The embedded SQLite engine is the default; a server
// engine is added by writing one more of these.
#pragma once

#include "db/Schema.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace savu {

class Dialect {
public:
    virtual ~Dialect() = default;

    virtual QString engine() const = 0;       // as written in the configuration
    virtual QString driverName() const = 0;   // the Qt SQL driver
    // The statements that create an empty company, run as one batch in one
    // transaction.
    virtual QStringList schemaScript() const = 0;
    // The statements that bring a company stamped with an older schema
    // version up to Schema::Version without touching its rows: the tables
    // added since (with their indexes) and the new stamp. Each statement may
    // run again harmlessly, in case two programs open the file at once.
    virtual QStringList upgradeScript(int fromVersion) const = 0;
    // Called on every newly opened connection.
    virtual void prepareConnection(QSqlDatabase& db) const = 0;
    // A date-time as the engine stores it; every window writes dates through
    // this, so a date without time compares equal wherever it came from.
    virtual QVariant encodeDateTime(const QDateTime& dt) const = 0;
    virtual QDateTime decodeDateTime(const QVariant& v) const = 0;
    // A consistent copy of the open database into `file`.
    virtual void backup(QSqlDatabase& db, const QString& file) const = 0;

    static std::unique_ptr<Dialect> forEngine(const QString& engine);
};

class SqliteDialect final : public Dialect {
public:
    QString engine() const override { return QStringLiteral("sqlite"); }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QStringList schemaScript() const override;
    QStringList upgradeScript(int fromVersion) const override;
    void prepareConnection(QSqlDatabase& db) const override;
    QVariant encodeDateTime(const QDateTime& dt) const override;
    QDateTime decodeDateTime(const QVariant& v) const override;
    void backup(QSqlDatabase& db, const QString& file) const override;

    static QString columnDefinition(const Column& c);
};

} // namespace savu
