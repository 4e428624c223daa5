#include "db/AppError.h"
#include "db/Dialect.h"
#include "db/PrivateFiles.h"
#include "db/TurkishText.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <sqlite3.h>

namespace savu {

namespace {

    constexpr const char* Collation = "Turkish_CI_AS";
    // The text both engines are given a date-time in.
    constexpr const char* StoredDateTime = "yyyy-MM-dd HH:mm:ss";

    int collate(void*, int alen, const void* a, int blen, const void* b)
    {
        return TurkishText::compareUtf8(static_cast<const char*>(a), alen, static_cast<const char*>(b), blen);
    }

    QString textArg(sqlite3_value* v)
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
    }

    // LIKE, replaced on every connection so that it folds case the Turkish way.
    void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
    {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        QChar escape;
        if (argc == 3) {
            const QString e = textArg(argv[2]);
            if (e.size() != 1) {
                sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = e.at(0);
        }
        // like(X, Y) is "Y LIKE X": the pattern comes first.
        sqlite3_result_int(ctx, TurkishText::like(textArg(argv[0]), textArg(argv[1]), escape) ? 1 : 0);
    }

    sqlite3* handleOf(QSqlDatabase& db)
    {
        const QVariant v = db.driver()->handle();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            return *static_cast<sqlite3* const*>(v.data());
        return nullptr;
    }

} // namespace

QString SqliteDialect::columnDefinition(const Column& c)
{
    const QString q = QStringLiteral("\"%1\"").arg(c.name);
    switch (c.type) {
    case ColumnType::Identity:
        return q + " INTEGER PRIMARY KEY AUTOINCREMENT";
    case ColumnType::Int:
    case ColumnType::Bit:
        return q + " INTEGER";
    case ColumnType::Money:
    case ColumnType::Decimal:
        // Scaled integers: exact sums at any size.
        return q + " INTEGER";
    case ColumnType::Float:
        return q + " REAL";
    case ColumnType::DateTime:
        return q + " TEXT";
    case ColumnType::Image:
        return q + " BLOB";
    case ColumnType::Text:
        return QStringLiteral("%1 TEXT COLLATE %2 CHECK (length(%1) <= %3)").arg(q, Collation).arg(c.size);
    }
    return q;
}

QString SqliteDialect::createTable(const Table& t, bool ifNotExists) const
{
    QStringList cols;
    for (const Column& c : t.columns)
        cols << "  " + columnDefinition(c);
    return QStringLiteral("CREATE TABLE %1\"%2\" (\n%3\n)")
        .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), t.name, cols.join(",\n"));
}

QString SqliteDialect::createIndex(const Index& i, bool ifNotExists) const
{
    if (i.prefixSearch)
        return {};
    return QStringLiteral("CREATE %1INDEX %2\"%3\" ON \"%4\" (%5)")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(),
            ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), i.name, i.table, i.columns.join(", "));
}

QStringList SqliteDialect::schemaScript() const
{
    QStringList script;
    for (const Table& t : Schema::tables())
        script << createTable(t, false);
    for (const Index& i : Schema::indexes())
        script << createIndex(i, false);
    script << monthTotalsScript();
    script.removeAll(QString());
    script << QStringLiteral("CREATE TABLE \"TBLSurum\" (\"Surum\" INTEGER NOT NULL)");
    script << QStringLiteral("INSERT INTO \"TBLSurum\" (\"Surum\") VALUES (%1)").arg(Schema::Version);
    return script;
}

QStringList Dialect::upgradeScript(int fromVersion) const
{
    QStringList script;
    for (const Table& t : Schema::tables())
        if (t.since > fromVersion)
            script << createTable(t, true);
    // Every index the schema names, also those added to existing tables
    // since; one that is there already is left alone, unless its columns
    // changed since the company's version: then it is made again (once, on
    // a large company a matter of seconds).
    for (const Index& i : Schema::indexes()) {
        if (i.since > fromVersion) {
            script << QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(i.name);
            script << createIndex(i, false);
        } else {
            script << createIndex(i, true);
        }
    }
    script << monthTotalsScript();
    script.removeAll(QString());
    // A row per upgrade keeps the history; the version read is the largest.
    script << QStringLiteral("INSERT INTO \"TBLSurum\" (\"Surum\") SELECT %1 "
                             "WHERE NOT EXISTS (SELECT 1 FROM \"TBLSurum\" WHERE \"Surum\" >= %1)")
                  .arg(Schema::Version);
    return script;
}

QString SqliteDialect::monthKey(const QString& dateExpr) const
{
    // Dates are stored as "yyyy-MM-dd HH:mm:ss".
    return QStringLiteral("COALESCE(CAST(substr(%1,1,4) AS INTEGER)*100+CAST(substr(%1,6,2) AS INTEGER),-1)")
        .arg(dateExpr);
}

QStringList SqliteDialect::monthTotalsScript() const
{
    const auto counted = [](const QString& row) {
        return QStringLiteral("(%1.\"CariUnv\" IS NULL OR trim(%1.\"CariUnv\") <> '')").arg(row);
    };
    // The engine turns an integer sum that leaves the 64-bit range into a
    // floating-point one without a word: refused here, as the money guard
    // refuses it in the ledger itself.
    const auto checkedSum = [](const QString& c) {
        return QStringLiteral("\"%1\"=CASE WHEN typeof(\"%1\"+excluded.\"%1\")='integer' THEN \"%1\"+excluded.\"%1\" "
                              "ELSE RAISE(ABORT,'integer overflow: TBLHesapAy') END")
            .arg(c);
    };
    // One row's amounts into (sign "") or out of (sign "-") its month.
    const auto move = [&](const QString& row, const QString& sign) {
        return QStringLiteral("INSERT INTO \"TBLHesapAy\" (\"Ay\",\"Borc\",\"Alacak\") "
                              "SELECT %1,%2COALESCE(%3.\"Borc\",0),%2COALESCE(%3.\"Alacak\",0) WHERE %4 "
                              "ON CONFLICT(\"Ay\") DO UPDATE SET %5,%6;")
            .arg(monthKey(row + QStringLiteral(".\"Tarih\"")), sign, row, counted(row), checkedSum("Borc"),
                checkedSum("Alacak"));
    };
    const QString old = QStringLiteral("OLD");
    const QString now = QStringLiteral("NEW");
    return { QStringLiteral("CREATE TABLE IF NOT EXISTS \"TBLHesapAy\" (\"Ay\" INTEGER PRIMARY KEY, "
                            "\"Borc\" INTEGER NOT NULL, \"Alacak\" INTEGER NOT NULL)"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"TR_HesapAy_Ekle\" AFTER INSERT ON \"TBLHesap\" BEGIN %1 END")
            .arg(move(now, {})),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"TR_HesapAy_Sil\" AFTER DELETE ON \"TBLHesap\" BEGIN %1 END")
            .arg(move(old, QStringLiteral("-"))),
        // A customer renamed rewrites the title of every row of theirs:
        // only a change that moves a sum touches the months.
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"TR_HesapAy_Degistir\" AFTER UPDATE OF "
                       "\"Tarih\",\"Borc\",\"Alacak\",\"CariUnv\" ON \"TBLHesap\" WHEN NOT (OLD.\"Tarih\" IS NEW.\"Tarih\" "
                       "AND OLD.\"Borc\" IS NEW.\"Borc\" AND OLD.\"Alacak\" IS NEW.\"Alacak\" AND %1=%2) BEGIN %3 %4 END")
            .arg(counted(old), counted(now), move(old, QStringLiteral("-")), move(now, {})) };
}

void SqliteDialect::prepareConnection(QSqlDatabase& db) const
{
    sqlite3* h = handleOf(db);
    if (!h)
        throw AppError(QStringLiteral("Veri tabanı sürücüsü beklenen türde değil."), db.driverName());
    int rc = sqlite3_create_collation_v2(h, Collation, SQLITE_UTF8, nullptr, collate, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(
            h, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(
            h, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw AppError(QStringLiteral("Türkçe karşılaştırma kuralları yüklenemedi."), sqlite3_errmsg(h));
    // A writer waits up to five seconds for another one before the user is
    // told that another program is writing.
    sqlite3_busy_timeout(h, 5000);
    sqlite3_exec(h, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    // Chosen on purpose, not left to the defaults: the rollback journal with
    // a full sync at each commit. A killed or powered-off save then leaves
    // the file with the whole save or none of it (the crash tests kill every
    // save at every statement). WAL would make a commit about ten times
    // faster (0.2 ms instead of 1.9 ms), but a person typing never notices
    // 2 ms, and WAL keeps recent commits in a "-wal" file beside the company
    // file: a user who copies or mails the one company file (as firms do)
    // would lose them, and WAL does not work on a network folder.
    sqlite3_exec(h, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    guardExactMoney(h);
}

void SqliteDialect::guardExactMoney(sqlite3* h)
{
    // The engine turns an integer "+" that leaves the 64-bit range into a
    // floating-point value without an error, and every later sum of that
    // column is wrong. Triggers of this connection refuse any such value in
    // a money column instead; they live in the connection's own temporary
    // schema, so the company file is not changed by them. A file still
    // being built has no tables yet: it gets them on its next opening.
    for (const Table& t : Schema::tables()) {
        QStringList money;
        for (const Column& c : t.columns)
            if (c.type == ColumnType::Money || c.type == ColumnType::Decimal)
                money << QStringLiteral("\"%1\"").arg(c.name);
        if (money.isEmpty())
            continue;
        QStringList real;
        for (const QString& c : money)
            real << QStringLiteral("typeof(NEW.%1)='real'").arg(c);
        const QString when = real.join(QStringLiteral(" OR "));
        const QString raise = QStringLiteral("BEGIN SELECT RAISE(ABORT,'integer overflow: %1'); END").arg(t.name);
        for (const QString& sql :
            { QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"savu_exact_%1_ins\" BEFORE INSERT ON main.\"%1\" "
                             "WHEN %2 %3")
                    .arg(t.name, when, raise),
                QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS \"savu_exact_%1_upd\" BEFORE UPDATE OF %2 ON "
                               "main.\"%1\" WHEN %3 %4")
                    .arg(t.name, money.join(QLatin1Char(',')), when, raise) })
            sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
}

QString SqliteDialect::returningMany(const QString& key) const
{
    if (sqlite3_libversion_number() < 3035000)
        return {};
    return QStringLiteral(" RETURNING \"%1\"").arg(key);
}

QVariant SqliteDialect::encodeDateTime(const QDateTime& dt) const
{
    return dateTimeText(dt);
}

QDateTime SqliteDialect::decodeDateTime(const QVariant& v) const
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return dateTimeFromText(v.toString());
}

void SqliteDialect::backup(QSqlDatabase& db, const QString& file) const
{
    sqlite3* src = handleOf(db);
    sqlite3* dst = nullptr;
    // A copy of the firm's accounts is for its owner only.
    PrivateFiles::makeFolder(QFileInfo(file).absolutePath());
    PrivateFiles::createEmpty(file);
    if (sqlite3_open(file.toUtf8().constData(), &dst) != SQLITE_OK) {
        const QString err = dst ? sqlite3_errmsg(dst) : QString();
        sqlite3_close(dst);
        throw AppError(QStringLiteral("Yedek dosyası açılamadı."), err);
    }
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    int rc = b ? SQLITE_OK : SQLITE_ERROR;
    // A slice at a time: between slices the source is free, so a save on
    // another connection waits a moment at most (the copy then starts over
    // to include it). A lock held for half a minute ends the attempt.
    int waited = 0;
    while (b && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)) {
        rc = sqlite3_backup_step(b, 512);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (waited >= 30000)
                break;
            sqlite3_sleep(20);
            waited += 20;
        }
    }
    if (b)
        sqlite3_backup_finish(b);
    const QString err = sqlite3_errmsg(dst);
    const int code = sqlite3_extended_errcode(dst) & 0xff;
    sqlite3_close(dst);
    if (rc != SQLITE_DONE) {
        const QString detail = err.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : err;
        if (rc == SQLITE_FULL || code == SQLITE_FULL)
            throw AppError(QStringLiteral("Diskte yer kalmadı; yedek yazılamadı."), detail);
        if (rc == SQLITE_IOERR || code == SQLITE_IOERR)
            throw AppError(QStringLiteral("Yedek yazılırken bir disk hatası oluştu."), detail);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw AppError(QStringLiteral("Firma otuz saniye boyunca başka bir programın yazmasıyla meşguldü; "
                                          "yedek alınamadı, biraz sonra yeniden deneyin."),
                detail);
        throw AppError(QStringLiteral("Yedekleme yapılamadı."), detail);
    }
}

QString Dialect::dateTimeText(const QDateTime& dt)
{
    return dt.toString(QLatin1String(StoredDateTime));
}

QDateTime Dialect::dateTimeFromText(const QString& s)
{
    // Every stored date has exactly the stored form; reading it by hand
    // spares the general parser, which costs more than the row's own read.
    if (s.size() == 19 && s[4] == u'-' && s[7] == u'-' && s[10] == u' ' && s[13] == u':' && s[16] == u':') {
        auto number = [&s](int from, int digits) {
            int n = 0;
            for (int i = from; i < from + digits; ++i) {
                const char16_t c = s[i].unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c - u'0');
            }
            return n;
        };
        const int year = number(0, 4);
        const QDate date(year, number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2));
        if (year >= 0 && date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    QDateTime dt = QDateTime::fromString(s, QLatin1String(StoredDateTime));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDate::fromString(s, Qt::ISODate).startOfDay();
    return dt;
}

void Dialect::restore(QSqlDatabase&, const QString&) const
{
    throw AppError(QStringLiteral("Bu veri tabanı türünde geri yükleme yapılamıyor."));
}

QString Dialect::like(const QString& expr, const QString& pattern) const
{
    return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(expr, pattern);
}

std::unique_ptr<Dialect> Dialect::forEngine(const QString& engine)
{
    if (engine.isEmpty() || engine.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        return std::make_unique<SqliteDialect>();
    if (engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0
        || engine.compare(QLatin1String("pg"), Qt::CaseInsensitive) == 0)
        return std::make_unique<PostgresDialect>();
    throw AppError(QStringLiteral("Desteklenmeyen veri tabanı türü: %1").arg(engine));
}

} // namespace savu
