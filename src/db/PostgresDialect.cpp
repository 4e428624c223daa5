#include "db/AppError.h"
#include "db/Dialect.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVersionNumber>

namespace savu {

namespace {

    // The deterministic ICU locale that lower() and LIKE work under: LIKE refuses
    // the nondeterministic tr_ci.
    constexpr const char* IcuTurkish = "\"tr-TR-x-icu\"";

    QString quotedName(const QString& name)
    {
        return QLatin1Char('"') + name + QLatin1Char('"');
    }

    // Every name the program's SQL may write without quotes, lower-cased, to the
    // spelling the tables were created with.
    const QHash<QString, QString>& schemaNames()
    {
        static const QHash<QString, QString> names = [] {
            QHash<QString, QString> n;
            for (const Table& t : Schema::tables()) {
                n.insert(t.name.toLower(), t.name);
                for (const Column& c : t.columns)
                    n.insert(c.name.toLower(), c.name);
            }
            n.insert(QStringLiteral("tblsurum"), QStringLiteral("TBLSurum"));
            n.insert(QStringLiteral("surum"), QStringLiteral("Surum"));
            return n;
        }();
        return names;
    }

    // Words after AS that are types (CAST(x AS bigint)) or keywords, never names.
    bool isTypeOrKeyword(const QString& lower)
    {
        static const QSet<QString> words { "bigint", "integer", "int", "smallint", "text", "varchar", "numeric",
            "decimal", "real", "double", "date", "timestamp", "boolean", "char", "select", "from", "where", "order",
            "group", "by", "not", "null", "materialized", "with", "values", "on", "table", "bytea", "float", "identity",
            "implicit", "assignment" };
        return words.contains(lower);
    }

    bool isIdentStart(QChar c)
    {
        return c.isLetter() || c == QLatin1Char('_');
    }
    bool isIdentChar(QChar c)
    {
        return c.isLetterOrNumber() || c == QLatin1Char('_');
    }

    // Walks the statement's words outside strings, quoted names, comments and
    // parameters.
    template <typename F> void forEachWord(const QString& sql, F&& f)
    {
        const qsizetype n = sql.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = sql.at(i);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                qsizetype j = i + 1;
                while (j < n) {
                    if (sql.at(j) == c) {
                        if (j + 1 < n && sql.at(j + 1) == c) {
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    ++j;
                }
                i = j + 1;
            } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
                while (i < n && sql.at(i) != QLatin1Char('\n'))
                    ++i;
            } else if (c == QLatin1Char(':')) {
                // A parameter (:pKod) or a cast (::bigint): neither is a name.
                ++i;
                if (i < n && sql.at(i) == QLatin1Char(':'))
                    ++i;
                while (i < n && isIdentChar(sql.at(i)))
                    ++i;
            } else if (isIdentStart(c)) {
                qsizetype j = i;
                while (j < n && isIdentChar(sql.at(j)))
                    ++j;
                f(i, j - i);
                i = j;
            } else if (c.isDigit()) {
                while (i < n && isIdentChar(sql.at(i)))
                    ++i;
            } else {
                ++i;
            }
        }
    }

    // The embedded engine sorts an empty value (NULL) before every other,
    // the server after: the same ORDER BY would put rows without a document
    // number last, and a report's running balance and its pages (which
    // continue "after this row") would follow another order. Every item of
    // every ORDER BY that does not say otherwise gets the embedded order:
    // NULLS FIRST ascending, NULLS LAST descending. Sorted by a table's key
    // alone (never empty), the order stays plain: the primary key's index
    // then serves "ORDER BY Id DESC LIMIT 1" instead of a sort of every row.
    // After other columns the key keeps the embedded order, as the indexes
    // ending in it have it.
    QString nullsAsEmbedded(const QString& sql)
    {
        struct Clause {
            int depth = 0;
            bool desc = false;
            bool nulls = false;
            qsizetype start = -1; // where the current item begins
            qsizetype lastEnd = -1; // end of the current item's last token
            int items = 0;
            bool keyOnly = false; // the one item so far is the key
            QList<std::pair<qsizetype, QString>> inserts;
        };
        static const QRegularExpression key(
            QStringLiteral("^\\s*(?:(?:\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*)?\"(?:Id|StkId)\"(?:\\s+(?:ASC|DESC))?\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        QList<Clause> open;
        QList<std::pair<qsizetype, QString>> inserts;
        auto endItem = [&] {
            Clause& c = open.last();
            if (c.lastEnd >= 0) {
                c.keyOnly = ++c.items == 1 && key.match(QStringView(sql).mid(c.start, c.lastEnd - c.start)).hasMatch();
                if (!c.nulls)
                    c.inserts.append(
                        { c.lastEnd, c.desc ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST") });
            }
            c.desc = c.nulls = false;
            c.lastEnd = -1;
        };
        auto close = [&] {
            endItem();
            const Clause c = open.takeLast();
            if (!(c.items == 1 && c.keyOnly))
                inserts.append(c.inserts);
        };
        auto token = [&](qsizetype end) {
            if (!open.isEmpty())
                open.last().lastEnd = end;
        };
        static const QStringList enders { QStringLiteral("limit"), QStringLiteral("offset"), QStringLiteral("rows"),
            QStringLiteral("range"), QStringLiteral("groups"), QStringLiteral("for"), QStringLiteral("fetch"),
            QStringLiteral("union"), QStringLiteral("except"), QStringLiteral("intersect"), QStringLiteral("having"),
            QStringLiteral("window") };
        const qsizetype n = sql.size();
        int depth = 0;
        qsizetype i = 0;
        while (i < n) {
            const QChar c = sql.at(i);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                qsizetype j = i + 1;
                while (j < n && !(sql.at(j) == c && !(j + 1 < n && sql.at(j + 1) == c)))
                    j += sql.at(j) == c ? 2 : 1;
                i = qMin(j + 1, n);
                token(i);
            } else if (c == QLatin1Char('(')) {
                ++depth;
                ++i;
            } else if (c == QLatin1Char(')')) {
                if (!open.isEmpty() && open.last().depth == depth) {
                    close();
                }
                --depth;
                ++i;
                token(i);
            } else if (c == QLatin1Char(',') && !open.isEmpty() && open.last().depth == depth) {
                endItem();
                ++i;
                open.last().start = i;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                qsizetype j = i;
                while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                    ++j;
                const QString word = sql.mid(i, j - i).toLower();
                qsizetype k = j;
                while (k < n && sql.at(k).isSpace())
                    ++k;
                const bool inClause = !open.isEmpty() && open.last().depth == depth;
                if (word == QLatin1String("order")
                    && sql.mid(k, 2).compare(QLatin1String("by"), Qt::CaseInsensitive) == 0
                    && (k + 2 >= n || !sql.at(k + 2).isLetterOrNumber())) {
                    Clause clause;
                    clause.depth = depth;
                    open.append(clause);
                    i = k + 2;
                    open.last().start = i;
                    continue;
                }
                if (inClause && enders.contains(word)) {
                    close();
                } else if (inClause && word == QLatin1String("desc")) {
                    open.last().desc = true;
                    token(j);
                } else if (inClause && word == QLatin1String("asc")) {
                    open.last().desc = false;
                    token(j);
                } else if (inClause && word == QLatin1String("nulls")) {
                    open.last().nulls = true;
                } else {
                    token(j);
                }
                i = j;
            } else {
                if (c == QLatin1Char(';'))
                    while (!open.isEmpty()) {
                        close();
                    }
                else if (!c.isSpace())
                    token(i + 1);
                ++i;
            }
        }
        while (!open.isEmpty()) {
            close();
        }
        if (inserts.isEmpty())
            return sql;
        QString out = sql;
        std::sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [at, text] : inserts)
            out.insert(at, text);
        return out;
    }

    // SUM for the program's SQL (see translate()): the type of what is summed.
    QStringList sumAggregates()
    {
        return { QStringLiteral("CREATE OR REPLACE AGGREGATE savu_sum(bigint) (sfunc = int8pl, stype = bigint)"),
            QStringLiteral("CREATE OR REPLACE AGGREGATE savu_sum(integer) (sfunc = int4_sum, stype = bigint)"),
            QStringLiteral("CREATE OR REPLACE AGGREGATE savu_sum(double precision) (sfunc = float8pl, stype = float8)"),
            QStringLiteral("CREATE OR REPLACE AGGREGATE savu_sum(numeric) (sfunc = numeric_add, stype = numeric)") };
    }

    struct Conn {
        QStringList args;
        QProcessEnvironment env;
    };

    // Connection arguments for the client programs, from the open connection;
    // the password travels in the environment, never on the command line.
    Conn clientArgs(const QSqlDatabase& db)
    {
        Conn c;
        c.env = QProcessEnvironment::systemEnvironment();
        if (!db.hostName().isEmpty())
            c.args << QStringLiteral("--host=%1").arg(db.hostName());
        if (db.port() > 0)
            c.args << QStringLiteral("--port=%1").arg(db.port());
        if (!db.userName().isEmpty())
            c.args << QStringLiteral("--username=%1").arg(db.userName());
        c.args << QStringLiteral("--no-password");
        if (!db.password().isEmpty())
            c.env.insert(QStringLiteral("PGPASSWORD"), db.password());
        return c;
    }

    void runTool(const QString& tool, const QStringList& args, const QProcessEnvironment& env, const QString& failure)
    {
        const QString program = PostgresDialect::findTool(tool);
        if (program.isEmpty())
            throw AppError(
                QStringLiteral("Sunucu yedeği için PostgreSQL istemci programı \"%1\" bu bilgisayarda kurulu "
                               "değil. Paket yöneticisinden \"postgresql-client\" paketini kurun.")
                    .arg(tool));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForStarted(10000))
            throw AppError(failure, p.errorString());
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw AppError(failure, QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    }

} // namespace

QString PostgresDialect::columnDefinition(const Column& c) const
{
    const QString q = quotedName(c.name);
    switch (c.type) {
    case ColumnType::Identity:
        return q + " integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    case ColumnType::Int:
    case ColumnType::Bit:
        return q + " integer";
    case ColumnType::Money:
    case ColumnType::Decimal:
        // Scaled integers, as on the embedded engine: exact sums at any size.
        return q + " bigint";
    case ColumnType::Float:
        return q + " double precision";
    case ColumnType::DateTime:
        return q + " timestamp(0) without time zone";
    case ColumnType::Image:
        return q + " bytea";
    case ColumnType::Text:
        if (m_mode == TextMode::Icu)
            return QStringLiteral("%1 varchar(%2) COLLATE tr_ci").arg(q).arg(c.size);
        return QStringLiteral("%1 citext CHECK (char_length(%1) <= %2)").arg(q).arg(c.size);
    }
    return q;
}

QStringList PostgresDialect::schemaScript() const
{
    QStringList script;
    if (m_mode == TextMode::Icu)
        script << QStringLiteral("CREATE COLLATION IF NOT EXISTS tr_ci "
                                 "(provider = icu, locale = 'tr-TR-u-ks-level2', deterministic = false)");
    else
        script << QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext");
    script << sumAggregates();
    for (const Table& t : Schema::tables())
        script << createTable(t, false);
    for (const Index& i : Schema::indexes())
        script << createIndex(i, false);
    // A new company has no triggers to drop (the server would say so).
    for (const QString& statement : monthTotalsScript())
        if (!statement.startsWith(QLatin1String("DROP TRIGGER")))
            script << statement;
    script << QStringLiteral("CREATE TABLE \"TBLSurum\" (\"Surum\" integer NOT NULL)");
    script << QStringLiteral("INSERT INTO \"TBLSurum\" (\"Surum\") VALUES (%1)").arg(Schema::Version);
    return script;
}

QString PostgresDialect::monthKey(const QString& dateExpr) const
{
    return QStringLiteral("COALESCE((EXTRACT(YEAR FROM %1)*100+EXTRACT(MONTH FROM %1))::integer,-1)").arg(dateExpr);
}

QStringList PostgresDialect::monthTotalsScript() const
{
    // Once per statement, over the rows it wrote (a voucher's legs are one
    // statement). The body is a quoted text, so that the program's own
    // translation of names leaves it alone; its SUMs are exact (numeric)
    // and a total leaving the range of bigint stops the statement.
    const auto rows = [this](const char* table, const char* sign) {
        return QStringLiteral("SELECT %1 AS k, %2COALESCE(r.\"Borc\",0) AS b, %2COALESCE(r.\"Alacak\",0) AS a "
                              "FROM %3 r WHERE r.\"CariUnv\" IS NULL OR trim(r.\"CariUnv\") <> ''''")
            .arg(monthKey(QStringLiteral("r.\"Tarih\"")), QLatin1String(sign), QLatin1String(table));
    };
    const auto function = [](const char* name, const QString& moved) {
        return QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN "
            // Every desk touches the months after the history's lock: two
            // saves then never wait for each other's month the other way.
            "PERFORM pg_advisory_xact_lock(7236150029); "
            "INSERT INTO \"TBLHesapAy\" AS t (\"Ay\",\"Borc\",\"Alacak\") "
            "SELECT k, SUM(b), SUM(a) FROM (%2) d GROUP BY k HAVING SUM(b) <> 0 OR SUM(a) <> 0 "
            "ON CONFLICT (\"Ay\") DO UPDATE SET \"Borc\" = t.\"Borc\" + EXCLUDED.\"Borc\", "
            "\"Alacak\" = t.\"Alacak\" + EXCLUDED.\"Alacak\"; "
            "RETURN NULL; END'")
            .arg(QLatin1String(name), moved);
    };
    const auto trigger = [](const char* name, const char* event, const char* referencing, const char* function) {
        return QStringList { QStringLiteral("DROP TRIGGER IF EXISTS \"%1\" ON \"TBLHesap\"").arg(QLatin1String(name)),
            QStringLiteral("CREATE TRIGGER \"%1\" AFTER %2 ON \"TBLHesap\" REFERENCING %3 FOR EACH STATEMENT "
                           "EXECUTE FUNCTION %4()")
                .arg(QLatin1String(name), QLatin1String(event), QLatin1String(referencing), QLatin1String(function)) };
    };
    QStringList script { QStringLiteral("CREATE TABLE IF NOT EXISTS \"TBLHesapAy\" (\"Ay\" integer PRIMARY KEY, "
                                        "\"Borc\" bigint NOT NULL, \"Alacak\" bigint NOT NULL)"),
        function("savu_hesap_ay_ekle", rows("yeni", "")), function("savu_hesap_ay_sil", rows("eski", "-")),
        function("savu_hesap_ay_degistir", rows("eski", "-") + QStringLiteral(" UNION ALL ") + rows("yeni", "")) };
    script << trigger("TR_HesapAy_Ekle", "INSERT", "NEW TABLE AS yeni", "savu_hesap_ay_ekle")
           << trigger("TR_HesapAy_Sil", "DELETE", "OLD TABLE AS eski", "savu_hesap_ay_sil")
           << trigger("TR_HesapAy_Degistir", "UPDATE", "OLD TABLE AS eski NEW TABLE AS yeni", "savu_hesap_ay_degistir");
    return script;
}

QString PostgresDialect::createTable(const Table& t, bool ifNotExists) const
{
    QStringList cols;
    for (const Column& c : t.columns)
        cols << "  " + columnDefinition(c);
    return QStringLiteral("CREATE TABLE %1%2 (\n%3\n)")
        .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), quotedName(t.name), cols.join(",\n"));
}

QString PostgresDialect::createIndex(const Index& i, bool ifNotExists) const
{
    // Empty values first, as the program's ORDER BY has them (see
    // nullsAsEmbedded): an index in that order serves its sorts.
    QStringList cols;
    for (const QString& c : i.columns)
        cols << quotedName(c) + QStringLiteral(" NULLS FIRST");
    // The expression like() writes, in character order (text_pattern_ops):
    // a LIKE with a fixed beginning then reads only the matching range.
    if (i.prefixSearch && m_mode == TextMode::Icu)
        cols[0] = QStringLiteral("lower(%1 COLLATE %2) text_pattern_ops")
                      .arg(quotedName(i.columns.first()), QLatin1String(IcuTurkish));
    return QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(),
            ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), quotedName(i.name), quotedName(i.table),
            cols.join(", "));
}

void PostgresDialect::prepareConnection(QSqlDatabase& db) const
{
    // A numeric result (rare: translate() keeps sums bigint) is read as its
    // exact text rather than through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QSqlQuery q(db);
    // A save waiting on another desk's save gives up with a message instead
    // of freezing the window.
    if (!q.exec(QStringLiteral("SET lock_timeout = '20s'")))
        throw AppError(QStringLiteral("Sunucu bağlantısı hazırlanamadı."), q.lastError().text());
    // Statements are prepared once per connection (Database::exec); each
    // execution is still planned for its own values, so a LIKE with a fixed
    // beginning or a page's key finds its index as a fresh statement would.
    q.exec(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
    // The server's notices ("does not exist, skipping") are for a console
    // nobody reads; warnings and errors still come through.
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    // A company keeps the text comparison it was created with.
    if (q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM pg_collation WHERE collname = 'tr_ci'), "
                              "(SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext')"))
        && q.next()) {
        if (q.value(0).toLongLong() > 0)
            m_mode = TextMode::Icu;
        else if (q.value(1).toLongLong() > 0)
            m_mode = TextMode::Citext;
    }
}

QVariant PostgresDialect::encodeDateTime(const QDateTime& dt) const
{
    // Sent as text and typed by the column it meets: a QDateTime would be
    // sent with a time zone and shifted by the session's.
    return dateTimeText(dt);
}

QDateTime PostgresDialect::decodeDateTime(const QVariant& v) const
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime) {
        QDateTime dt = v.toDateTime();
        dt.setTimeSpec(Qt::LocalTime);
        return dt;
    }
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return dateTimeFromText(v.toString());
}

QString PostgresDialect::translate(const QString& sql) const
{
    const auto cached = m_translated.constFind(sql);
    if (cached != m_translated.constEnd())
        return *cached;

    // The program's SQL names tables, columns and its own aliases without
    // quotes; the server would fold them to lower case. Quoting each name as
    // the program spells it keeps both the lookups and the result's column
    // names ("CariKod", "Bakiye") as they are on the embedded engine.
    QHash<QString, QString> names = schemaNames();
    bool afterAs = false;
    forEachWord(sql, [&](qsizetype at, qsizetype len) {
        const QString word = sql.mid(at, len);
        const QString lower = word.toLower();
        if (afterAs && !isTypeOrKeyword(lower) && !names.contains(lower))
            names.insert(lower, word);
        afterAs = lower == QLatin1String("as");
    });

    QString out;
    out.reserve(sql.size() + 64);
    qsizetype done = 0;
    forEachWord(sql, [&](qsizetype at, qsizetype len) {
        const QString lower = sql.mid(at, len).toLower();
        qsizetype k = at + len;
        while (k < sql.size() && sql.at(k).isSpace())
            ++k;
        const bool function = k < sql.size() && sql.at(k) == QLatin1Char('(');
        if (lower == QLatin1String("like") && m_mode == TextMode::Icu) {
            // LIKE refuses the nondeterministic tr_ci: both sides go through
            // like(). The left side is a (qualified) name, the right one a
            // parameter or a literal; anything else is left as it is.
            static const QRegularExpression leftSide(
                QStringLiteral(
                    "((?:\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*)(?:\\s*\\.\\s*(?:\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*))*)"
                    "(\\s+NOT)?\\s*$"),
                QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression rightSide(QStringLiteral("^\\s*(:[A-Za-z_][A-Za-z0-9_]*|'(?:[^']|'')*')"));
            QString pending = out + sql.mid(done, at - done);
            const QRegularExpressionMatch l = leftSide.match(pending);
            const QRegularExpressionMatch r = rightSide.match(sql.mid(at + len));
            if (l.hasMatch() && r.hasMatch()) {
                pending.truncate(l.capturedStart(0));
                const QString expr = l.captured(1);
                out = pending + (l.captured(2).isEmpty() ? QString() : QStringLiteral("NOT "))
                    + like(expr, r.captured(1)).replace(QStringLiteral(" ESCAPE '\\'"), QString());
                done = at + len + r.capturedEnd(1);
                return;
            }
        }
        QString replacement;
        const auto name = names.constFind(lower);
        if (function && name == names.constEnd()) {
            // The server's SUM of bigint is numeric, which the driver reads
            // through a double; savu_sum stays bigint, exact, and fails on
            // overflow as the embedded engine's SUM does.
            if (lower != QLatin1String("sum"))
                return;
            replacement = QStringLiteral("savu_sum");
        } else {
            // A name, also right before "(": INSERT INTO TBLHesap (...).
            if (name == names.constEnd())
                return;
            replacement = quotedName(*name);
        }
        out += QStringView(sql).mid(done, at - done);
        out += replacement;
        done = at + len;
    });
    out += QStringView(sql).mid(done);
    out = nullsAsEmbedded(out);
    if (m_translated.size() > 2000)
        m_translated.clear();
    m_translated.insert(sql, out);
    return out;
}

QString PostgresDialect::like(const QString& expr, const QString& pattern) const
{
    if (m_mode == TextMode::Citext)
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(expr, pattern);
    // Both sides lower-cased by Turkish rules ("I" to "ı", "İ" to "i").
    return QStringLiteral("lower(%1 COLLATE %3) LIKE lower(%2 COLLATE %3) ESCAPE '\\'")
        .arg(expr, pattern, QLatin1String(IcuTurkish));
}

QString PostgresDialect::findTool(const QString& name)
{
    // The client programs of the newest installed version: pg_dump must not
    // be older than the server.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString& v : versions) {
        const QString p = lib.filePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo(p).isExecutable())
            return p;
    }
    return QStandardPaths::findExecutable(name);
}

void PostgresDialect::backup(QSqlDatabase& db, const QString& file) const
{
    Conn c = clientArgs(db);
    c.args << QStringLiteral("--format=custom") << QStringLiteral("--no-owner") << QStringLiteral("--file=%1").arg(file)
           << QStringLiteral("--dbname=%1").arg(db.databaseName());
    runTool(QStringLiteral("pg_dump"), c.args, c.env, QStringLiteral("Sunucudaki veri tabanı yedeklenemedi."));
}

void PostgresDialect::restore(QSqlDatabase& db, const QString& file) const
{
    if (!QFileInfo(file).isFile())
        throw AppError(QStringLiteral("Yedek dosyası bulunamadı: %1").arg(file));
    Conn c = clientArgs(db);
    // One transaction: a copy that does not load leaves the company as it was.
    c.args << QStringLiteral("--clean") << QStringLiteral("--if-exists") << QStringLiteral("--no-owner")
           << QStringLiteral("--single-transaction") << QStringLiteral("--exit-on-error")
           << QStringLiteral("--dbname=%1").arg(db.databaseName()) << file;
    runTool(QStringLiteral("pg_restore"), c.args, c.env, QStringLiteral("Yedek sunucuya geri yüklenemedi."));
}

} // namespace savu
