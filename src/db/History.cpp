/*
 * Keeps a history of the audited tables that can expose changes made outside the program. Each
 * entry's hash covers the previous entry's hash (chainHash), and each recorded row state is the
 * SHA-256 of the table name and the row's compact JSON without its derived columns. writeBaseline
 * stores, per table, the row count, the highest key and an order-free SetHash of every row. verify
 * replays the chain, then rebuilds from the rows read now and the states recorded since the set of
 * rows the baseline saw, and reports each mismatch as a Problem. StoredRowHasher and RowText write
 * the same hashed bytes as rowHash(rowJson(...)) directly, and fall back to that path whenever a
 * value might come out differently.
 */
#include "db/History.h"

#include "db/Database.h"
#include "db/LedgerTerms.h"
#include "db/Money.h"
#include "db/Schema.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace savu {

namespace {

    // Seconds precision and no zone: toJson writes dates in this form, fromJson and shown parse
    // it, and writtenAsJson's snprintf produces the same text.
    const QString DateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

    QByteArray sha256(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }

    // A hash over a set of rows that does not depend on the order they are
    // read in: the sum, modulo 2^256, of each row's own hash. The verifier
    // puts together the set the baseline saw from rows read now and states
    // recorded since, in no particular order.
    class SetHash {
    public:
        // The row adds SHA-256 of "id:hash"; the 32 digest bytes are read as four big-endian
        // 64-bit words, word 0 the most significant, and added from word 3 upward with carry. The
        // carry out of word 0 is dropped, which gives the modulo 2^256. Addition does not depend
        // on order, but the same row added twice counts twice.
        void add(qint64 id, const QString& rowHash)
        {
            const QByteArray h = sha256(QByteArray::number(id) + ':' + rowHash.toLatin1());
            unsigned __int128 carry = 0;
            for (int w = 3; w >= 0; --w) {
                quint64 part = 0;
                for (int b = 0; b < 8; ++b)
                    part = (part << 8) | quint8(h.at(w * 8 + b));
                const unsigned __int128 sum = (unsigned __int128)m_words[w] + part + carry;
                m_words[w] = quint64(sum);
                carry = sum >> 64;
            }
        }
        // Always 64 hex digits: four words of 16 digits each, word 0 first.
        QString hex() const
        {
            QString out;
            for (quint64 w : m_words)
                out += QStringLiteral("%1").arg(w, 16, 16, QLatin1Char('0'));
            return out;
        }

    private:
        quint64 m_words[4] = { 0, 0, 0, 0 };
    };

    // "-12.3400": an amount as the history keeps it.
    QByteArray moneyBytes(qint64 count)
    {
        const quint64 a = count < 0 ? quint64(0) - quint64(count) : quint64(count);
        char digits[4] = { '0', '0', '0', '0' };
        quint64 rest = a % 10000;
        for (int i = 3; i >= 0; --i, rest /= 10)
            digits[i] = char('0' + rest % 10);
        QByteArray out;
        if (count < 0)
            out += '-';
        out += QByteArray::number(a / 10000);
        out += '.';
        out += QByteArrayView(digits, 4);
        return out;
    }

    QString moneyText(qint64 count)
    {
        return QString::fromLatin1(moneyBytes(count));
    }

    // Accepts only text with a dot followed by exactly four characters, then parses it with the
    // dot removed: "-12.3400" gives -123400, while "12.34" or text without a dot gives nullopt.
    std::optional<qint64> moneyCount(const QString& text)
    {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        if (dot < 0 || text.size() - dot != 5)
            return std::nullopt;
        bool ok = false;
        const qint64 n = QString(text).remove(dot, 1).toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }

    // What an entry shows for a value in the history window and the CSV.
    QString shown(const Column* c, const QJsonValue& v)
    {
        if (v.isNull() || v.isUndefined())
            return {};
        if (c && c->isMoneyLike()) {
            if (const auto n = moneyCount(v.toString()))
                return Money::fromCount(*n).toString(c->type == ColumnType::Money ? 2 : c->scale);
        }
        if (c && c->type == ColumnType::DateTime) {
            const QDateTime dt = QDateTime::fromString(v.toString(), DateTimeFormat);
            if (dt.isValid())
                return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                                : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        }
        if (v.isBool())
            return v.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
        if (v.isDouble())
            return QString::number(v.toDouble(), 'g', 17);
        if (c && c->type == ColumnType::Image)
            return QStringLiteral("(resim)");
        return v.toString();
    }

    // A JSON string as the writer writes it: UTF-8, with only quotes,
    // backslashes and control characters escaped; anything else unusual
    // takes the long way.
    bool jsonText(const QString& s, QByteArray& out)
    {
        for (const QChar ch : s) {
            const char16_t u = ch.unicode();
            // Control characters, quote, backslash, DEL and surrogates all bail out; the shortcut
            // relies only on every other character going out as raw UTF-8.
            if (u < 0x20 || u == '"' || u == '\\' || u == 0x7f || ch.isSurrogate())
                return false;
        }
        out += '"';
        out += s.toUtf8();
        out += '"';
        return true;
    }

    // A number as the writer writes a double; one it might write otherwise
    // (huge, negative zero, not finite) takes the long way.
    bool jsonNumber(double d, QByteArray& out)
    {
        // Below 2^53 a whole double prints exactly through qint64; at or above it, or for -0 and
        // non-finite values, the writer's own form might differ.
        if (!std::isfinite(d) || std::abs(d) >= 9007199254740992.0 || (d == 0 && std::signbit(d)))
            return false;
        // A whole value such as 3.0 is written "3", with no decimal point.
        if (d == std::floor(d))
            out += QByteArray::number(qint64(d));
        else
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return true;
    }

    // A decoded value (as Database::decode gives it) as History::toJson
    // gives it and the JSON writer writes it.
    bool writtenAsJson(const Column& c, const QVariant& v, QByteArray& out)
    {
        if (!v.isValid() || v.isNull()) {
            out += "null";
            return true;
        }
        switch (c.type) {
        case ColumnType::Identity:
        case ColumnType::Int:
            out += QByteArray::number(v.toLongLong());
            return true;
        case ColumnType::Money:
        case ColumnType::Decimal:
            out += '"' + moneyBytes(Money::fromVariant(v).count()) + '"';
            return true;
        case ColumnType::Float:
            return jsonNumber(v.toDouble(), out);
        case ColumnType::Bit:
            out += v.toBool() ? "true" : "false";
            return true;
        case ColumnType::DateTime: {
            const int type = v.metaType().id();
            if (type != QMetaType::QDateTime && type != QMetaType::QDate)
                return false;
            const QDateTime dt = v.toDateTime();
            const QDate d = dt.date();
            const QTime t = dt.time();
            if (!dt.isValid() || d.year() < 1000 || d.year() > 9999)
                return false;
            char text[32];
            // Produces exactly the DateTimeFormat text in quotes, the same text toJson would give.
            const int n = std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02d\"", d.year(), d.month(),
                d.day(), t.hour(), t.minute(), t.second());
            out += QByteArrayView(text, n);
            return true;
        }
        case ColumnType::Image:
            return false;
        case ColumnType::Text:
            return jsonText(v.toString(), out);
        }
        return false;
    }

    // The recorded state's hash of a row straight from the values the engine
    // returned, for the baseline and the check that read every row: the
    // same bytes as rowHash(rowJson(decodeRecord(...))), written without the
    // decoded map, the date parsing and the JSON objects, which took most of
    // a million-row baseline's time. A value it is not sure to write as the
    // JSON writer does gives up, and the row takes the long way.
    class StoredRowHasher {
    public:
        // The keys come from a QJsonObject because its keys() are sorted, which is the order the
        // compact writer emits. Derived columns are left out. A column missing from the query's
        // record gets index -1 and is written as null, as rowHash inserts null for a missing
        // column.
        StoredRowHasher(Database& db, const Table& t, const QSqlRecord& record)
            : m_db(db)
            , m_table(t)
        {
            QJsonObject order;
            for (const Column& c : t.columns)
                if (!History::derived(t.name, c.name))
                    order.insert(c.name, QJsonValue::Null);
            // In the order the JSON writer puts keys.
            for (const QString& name : order.keys()) {
                const Column* c = t.find(name);
                m_columns.append({ c, record.indexOf(name), QByteArray('"' + name.toUtf8() + "\":") });
            }
            m_prefix = t.name.toUtf8() + '\n';
        }

        // Builds table name, newline, then the JSON text. Any value that cannot go fast abandons
        // the partial buffer, and the caller takes the decoded path.
        std::optional<QByteArray> hash(const QSqlQuery& q) const
        {
            QByteArray json = m_prefix;
            json.reserve(512);
            json += '{';
            bool first = true;
            for (const Field& f : m_columns) {
                if (!first)
                    json += ',';
                first = false;
                json += f.key;
                if (f.index < 0) {
                    json += "null";
                    continue;
                }
                if (!value(*f.column, q.value(f.index), json))
                    return std::nullopt;
            }
            json += '}';
            return sha256(json).toHex();
        }

    private:
        // The stored value as the decoded one would be written; only what
        // decoding changes is taken care of here.
        bool value(const Column& c, const QVariant& v, QByteArray& out) const
        {
            if (!v.isValid() || v.isNull())
                return writtenAsJson(c, v, out);
            switch (c.type) {
            case ColumnType::Identity:
            case ColumnType::Int:
                // Decoded as an int, as Database::decode does.
                return writtenAsJson(c, qint64(v.toInt()), out);
            case ColumnType::Money:
            case ColumnType::Decimal:
                return writtenAsJson(c, m_db.decode(c, v), out);
            case ColumnType::DateTime:
                // Only a QString value can take this shortcut; a value the driver already returns
                // as a date goes through decode.
                if (v.metaType().id() == QMetaType::QString) {
                    // "yyyy-MM-dd 00:00:00", the form nearly every date is
                    // stored in; other times may meet a clock change.
                    const QString s = v.toString();
                    if (s.size() == 19 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')
                        && s.at(10) == QLatin1Char(' ') && s.endsWith(QLatin1String("00:00:00"))) {
                        bool y = false, m = false, d = false;
                        const QDate date(s.mid(0, 4).toInt(&y), s.mid(5, 2).toInt(&m), s.mid(8, 2).toInt(&d));
                        if (y && m && d && date.isValid()) {
                            out += '"' + s.left(10).toLatin1() + "T00:00:00\"";
                            return true;
                        }
                    }
                }
                return writtenAsJson(c, m_db.decode(c, v), out);
            default:
                return writtenAsJson(c, v, out);
            }
        }

        // `index` is the column's position in the query record, -1 when the result lacks it; `key`
        // is the prebuilt `"name":` text.
        struct Field {
            const Column* column;
            int index;
            QByteArray key;
        };
        Database& m_db;
        const Table& m_table;
        QList<Field> m_columns;
        QByteArray m_prefix;
    };

    // Both paths give the same hex, so baseline and verify hashes agree whichever path a row took.
    QString storedOrDecodedHash(Database& db, const Table& t, const StoredRowHasher& fast, const QSqlQuery& q)
    {
        if (const std::optional<QByteArray> h = fast.hash(q))
            return QString::fromLatin1(*h);
        return QString::fromLatin1(History::rowHash(t, History::rowJson(t, db.decodeRecord(t, q.record()))));
    }

} // namespace

// The order of this list is the order of writeBaseline's entries and of verify's table checks.
const QStringList& History::auditedTables()
{
    static const QStringList all { QStringLiteral("TBLHesap"), QStringLiteral("TBLGunluk"), QStringLiteral("TBLCari"),
        QStringLiteral("TBLKartBilgisi"), QStringLiteral("TBLKartHareket"), QStringLiteral("TBLPersonel"),
        QStringLiteral("TBLArac"), QStringLiteral("TBLAyar") };
    return all;
}

// Compares case-insensitively, unlike derived() and periodColumn(), which match names exactly.
bool History::audited(const QString& table)
{
    for (const QString& t : auditedTables())
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// These columns are left out of every row hash, so a change to them alone never shows as an
// outside change; in TBLGunluk every column starting with "CariUnv" counts.
bool History::derived(const QString& table, const QString& column)
{
    if (table == QLatin1String("TBLCari"))
        return column == QLatin1String("CariBorc") || column == QLatin1String("CariAlacak")
            || column == QLatin1String("CariBakiye");
    if (table == QLatin1String("TBLHesap"))
        return column == QLatin1String("CariUnv");
    if (table == QLatin1String("TBLGunluk"))
        return column.startsWith(QLatin1String("CariUnv"));
    return false;
}

// Only the three dated tables have a period column, and the result is null when the table has no
// Tarih column.
const Column* History::periodColumn(const Table& table)
{
    if (table.name == QLatin1String("TBLHesap") || table.name == QLatin1String("TBLGunluk")
        || table.name == QLatin1String("TBLKartHareket"))
        return table.find(QStringLiteral("Tarih"));
    return nullptr;
}

// Money becomes four-decimal text so that it comes back exactly; dates lose milliseconds and zone;
// images go as base64 text.
QJsonValue History::toJson(const Column& c, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    switch (c.type) {
    case ColumnType::Identity:
    case ColumnType::Int:
        return QJsonValue(v.toLongLong());
    case ColumnType::Money:
    case ColumnType::Decimal:
        return moneyText(Money::fromVariant(v).count());
    case ColumnType::Float:
        return v.toDouble();
    case ColumnType::Bit:
        return v.toBool();
    case ColumnType::DateTime:
        return v.toDateTime().toString(DateTimeFormat);
    case ColumnType::Image:
        return QString::fromLatin1(v.toByteArray().toBase64());
    case ColumnType::Text:
        return v.toString();
    }
    return v.toString();
}

// The inverse of toJson. A money text that is not in four-decimal form becomes a null QVariant
// rather than zero.
QVariant History::fromJson(const Column& c, const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return QVariant();
    switch (c.type) {
    case ColumnType::Identity:
    case ColumnType::Int:
        return QVariant(qlonglong(v.toInteger()));
    case ColumnType::Money:
    case ColumnType::Decimal: {
        const auto n = moneyCount(v.toString());
        return n ? QVariant::fromValue(Money::fromCount(*n)) : QVariant();
    }
    case ColumnType::Float:
        return v.toDouble();
    case ColumnType::Bit:
        return v.toBool();
    case ColumnType::DateTime:
        return QDateTime::fromString(v.toString(), DateTimeFormat);
    case ColumnType::Image:
        return QByteArray::fromBase64(v.toString().toLatin1());
    case ColumnType::Text:
        return v.toString();
    }
    return v.toVariant();
}

// Every column is included, derived ones too, and a column missing from the map becomes null.
QJsonObject History::rowJson(const Table& t, const QVariantMap& row)
{
    QJsonObject out;
    for (const Column& c : t.columns)
        out.insert(c.name, toJson(c, row.value(c.name)));
    return out;
}

QByteArray History::rowHash(const Table& t, const QJsonObject& row)
{
    // The row less its derived columns, every other column present: taken
    // from the row as it is (most of a save's rows are whole), which costs
    // far less than building the object again key by key.
    QJsonObject recorded = row;
    for (const Column& c : t.columns) {
        if (derived(t.name, c.name))
            recorded.remove(c.name);
        else if (!recorded.contains(c.name))
            recorded.insert(c.name, QJsonValue::Null);
    }
    // Keys that name no column exactly as the schema spells it are dropped, so a stray key does
    // not change the hash.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        const Column* c = t.find(it.key());
        if (!c || c->name != it.key())
            recorded.remove(it.key());
    }
    // Qt writes object keys sorted, which is the order StoredRowHasher and RowText::Layout
    // reproduce for the same bytes.
    return sha256(t.name.toUtf8() + '\n' + QJsonDocument(recorded).toJson(QJsonDocument::Compact)).toHex();
}

// A ledger row with a source name and a nonzero source id is filed under that document. A card
// movement is filed under its RefId, or under its own id when RefId is 0. Any other row is filed
// under its table and its own id.
QPair<QString, qint64> History::documentOf(const Table& t, qint64 id, const QVariantMap& row)
{
    if (t.name == QLatin1String("TBLHesap")) {
        const QString source = row.value(QStringLiteral("KaynakAdi")).toString();
        const qint64 sourceId = row.value(QStringLiteral("KaynakId")).toLongLong();
        if (!source.isEmpty() && sourceId != 0)
            return { source, sourceId };
    }
    // A voucher and a card spending go by the name their ledger rows carry,
    // so that one document's history holds both.
    if (t.name == QLatin1String("TBLGunluk"))
        return { Ledger::Kaynak::GunlukHesap, id };
    if (t.name == QLatin1String("TBLKartHareket")) {
        const qint64 ref = row.value(QStringLiteral("RefId")).toLongLong();
        return { Ledger::Kaynak::KrediKart, ref != 0 ? ref : id };
    }
    return { t.name, id };
}

// One table's columns in sorted key order with their prebuilt keys and derived flags; `key` is the
// position of the identity column, -1 when there is none.
struct History::RowText::Layout {
    const Table* table = nullptr;
    QList<const Column*> columns; // in the order the JSON writer puts keys
    QList<QByteArray> keys; // "name":
    QList<bool> derived;
    int key = -1;
    QByteArray prefix; // of the hashed text
};

const History::RowText::Layout& History::RowText::layoutOf(const Table& t)
{
    // Built once, on first use, for every schema table, and shared by all RowText values
    // afterwards.
    static const QHash<QString, Layout> layouts = [] {
        QHash<QString, Layout> out;
        for (const Table& table : Schema::tables()) {
            Layout l;
            l.table = &table;
            QJsonObject order;
            for (const Column& c : table.columns)
                order.insert(c.name, QJsonValue::Null);
            for (const QString& name : order.keys()) {
                const Column* c = table.find(name);
                if (c == table.identity())
                    l.key = int(l.columns.size());
                l.columns << c;
                l.keys << QByteArray('"' + name.toUtf8() + "\":");
                l.derived << History::derived(table.name, name);
            }
            l.prefix = table.name.toUtf8() + '\n';
            out.insert(table.name, l);
        }
        return out;
    }();
    const auto it = layouts.constFind(t.name);
    if (it == layouts.constEnd())
        throw AppError(QStringLiteral("Bilinmeyen tablo: %1").arg(t.name));
    return *it;
}

// Writes every column, derived ones included, because json() can show them; a single value that
// cannot be written the fast way gives nullopt for the whole row.
std::optional<History::RowText> History::RowText::of(const Table& t, const QVariantMap& row)
{
    RowText r;
    r.m_layout = &layoutOf(t);
    r.m_values.reserve(r.m_layout->columns.size());
    for (const Column* c : r.m_layout->columns) {
        QByteArray out;
        if (!writtenAsJson(*c, row.value(c->name), out))
            return std::nullopt;
        r.m_values << out;
    }
    return r;
}

QByteArray History::RowText::json() const
{
    QList<int> all(m_values.size());
    std::iota(all.begin(), all.end(), 0);
    return json(all);
}

// Lists the positions whose written text differs, plus the key, so that an entry names its row. A
// list holding only the key means nothing changed and comes back empty. Both rows must share one
// layout, since positions are compared one to one.
QList<int> History::RowText::changedFrom(const RowText& other) const
{
    QList<int> changed;
    for (int i = 0; i < m_values.size(); ++i)
        if (i == m_layout->key || m_values[i] != other.m_values[i])
            changed << i;
    if (changed.size() == 1 && changed.first() == m_layout->key)
        changed.clear();
    return changed;
}

// Columns are written in the order given. The comma test works because `out` starts with '{', so
// any size above 1 means a field is already written.
QByteArray History::RowText::json(const QList<int>& columns) const
{
    QByteArray out;
    out.reserve(1024);
    out += '{';
    for (int i : columns) {
        if (out.size() > 1)
            out += ',';
        out += m_layout->keys[i];
        out += m_values[i];
    }
    out += '}';
    return out;
}

// The same bytes as rowHash: table name, newline, sorted keys, derived columns skipped.
QByteArray History::RowText::hash() const
{
    QByteArray out = m_layout->prefix;
    out.reserve(1024);
    out += '{';
    bool first = true;
    for (int i = 0; i < m_values.size(); ++i) {
        if (m_layout->derived[i])
            continue;
        if (!first)
            out += ',';
        first = false;
        out += m_layout->keys[i];
        out += m_values[i];
    }
    out += '}';
    return sha256(out).toHex();
}

// The fields are joined with the 0x1f separator so no text can shift a field boundary. Because the
// previous entry's hash is included, editing or deleting an entry breaks the check of the one
// after it.
QString History::chainHash(const QString& previous, const Entry& e)
{
    const QStringList parts { previous, e.zaman, e.kullanici, e.islem, e.tablo, QString::number(e.kayitId), e.belgeAdi,
        QString::number(e.belgeId), e.onceki, e.sonraki, e.eskiOzet, e.satirOzet };
    return QString::fromLatin1(sha256(parts.join(QChar(0x1f)).toUtf8()).toHex());
}

namespace {

    // Rows read between two reports of progress: often enough for a bar to
    // move smoothly, seldom enough to cost nothing.
    constexpr int ProgressStep = 4096;

    // Used only for the progress total, and only when progress is wanted.
    qint64 rowsOf(Database& db, const QString& table)
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong();
    }

    // Counts rows read against a total known beforehand.
    class Progress {
    public:
        // The total is at least 1, and a report never exceeds it. `report` is held by reference,
        // so the function passed in must outlive the Progress; every use here passes the caller's
        // own parameter.
        Progress(const std::function<void(int, int)>& report, qint64 total)
            : m_report(report)
            , m_total(std::max<qint64>(total, 1))
        {
            if (m_report)
                m_report(0, int(m_total));
        }
        // Reports once every ProgressStep rows rather than on every row.
        void row()
        {
            if (++m_done % ProgressStep == 0)
                send();
        }
        void send()
        {
            if (m_report)
                m_report(int(std::min(m_done, m_total)), int(m_total));
        }
        void finish()
        {
            m_done = m_total;
            send();
        }

    private:
        const std::function<void(int, int)>& m_report;
        qint64 m_total;
        qint64 m_done = 0;
    };

} // namespace

// Writes one Baslangic entry per audited table, holding satir (row count), enBuyukNo (highest key)
// and ozet (the SetHash). verify compares every later reading against these entries.
void History::writeBaseline(Database& db, const std::function<void(int, int)>& progress)
{
    const QStringList& tables = auditedTables();
    qint64 total = 0;
    if (progress)
        for (const QString& t : tables)
            total += rowsOf(db, t);
    Progress bar(progress, total);
    for (int i = 0; i < tables.size(); ++i) {
        const Table& t = Schema::table(tables[i]);
        const QString key = t.identity()->name;
        SetHash set;
        qint64 count = 0;
        qint64 maxId = 0;
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(t.name));
        const StoredRowHasher fast(db, t, q.record());
        const int keyField = q.record().indexOf(key);
        while (Database::nextRow(q)) {
            const qint64 id = q.value(keyField).toLongLong();
            set.add(id, storedOrDecodedHash(db, t, fast, q));
            ++count;
            // The highest key lets verify tell a row added outside the program (key above it and
            // no entry) from a baseline row.
            maxId = std::max(maxId, id);
            bar.row();
        }
        Entry e;
        e.islem = Baslangic;
        e.tablo = t.name;
        e.belgeAdi = t.name;
        e.sonraki = QString::fromUtf8(QJsonDocument(
            QJsonObject { { QStringLiteral("satir"), count }, { QStringLiteral("enBuyukNo"), maxId },
                { QStringLiteral("ozet"),
                    set.hex() } }).toJson(QJsonDocument::Compact));
        db.appendHistory(e);
        bar.send();
    }
    bar.finish();
}

// Runs in two passes. The first walks every history entry in Id order, checking the chain and
// keeping each row's first and last recorded state since its table's latest baseline. The second
// reads every audited row and matches it against those states and the baseline set.
QList<History::Problem> History::verify(Database& db, const std::function<void(int, int)>& progress)
{
    QList<Problem> problems;
    // `before` is the state the baseline saw (unless `first` is Ekle), and `last` is the state the
    // row must have now.
    struct State {
        QString first; // what the first entry since the baseline did
        QString before; // ... and the row's hash before it
        QString last; // the row's hash after the last entry; empty: deleted
    };
    struct Baseline {
        qint64 count = 0;
        qint64 maxId = 0;
        // A table with no baseline entry is compared against an empty set with a count of 0.
        QString hash = SetHash().hex();
    };
    QHash<QString, QHash<qint64, State>> states;
    QHash<QString, Baseline> baselines;

    qint64 total = 0;
    if (progress) {
        total = rowsOf(db, Tablo);
        for (const QString& t : auditedTables())
            total += rowsOf(db, t);
    }
    Progress bar(progress, total);
    {
        QString previous;
        QSqlQuery q = db.exec(QStringLiteral("SELECT Id,Zaman,Kullanici,Islem,Tablo,KayitId,BelgeAdi,BelgeId,Onceki,"
                                             "Sonraki,EskiOzet,SatirOzet,Ozet FROM TBLGecmis ORDER BY Id"));
        while (Database::nextRow(q)) {
            Entry e;
            const qint64 no = q.value(0).toLongLong();
            e.zaman = q.value(1).toString();
            e.kullanici = q.value(2).toString();
            e.islem = q.value(3).toString();
            e.tablo = q.value(4).toString();
            e.kayitId = q.value(5).toLongLong();
            e.belgeAdi = q.value(6).toString();
            e.belgeId = q.value(7).toLongLong();
            e.onceki = q.value(8).toString();
            e.sonraki = q.value(9).toString();
            e.eskiOzet = q.value(10).toString();
            e.satirOzet = q.value(11).toString();
            e.ozet = q.value(12).toString();
            bar.row();
            // A mismatch names this entry. The chain then continues from the stored ozet, so only
            // the broken spot is reported, not every entry after it.
            if (chainHash(previous, e) != e.ozet)
                problems << Problem { Tablo, no,
                    QStringLiteral("%1 numaralı geçmiş kaydı program dışında değiştirilmiş ya da "
                                   "ondan hemen önceki geçmiş kaydı silinmiş.")
                        .arg(no) };
            previous = e.ozet;
            // A later baseline for the same table clears that table's states, so only entries
            // after the latest baseline count.
            if (e.islem == Baslangic) {
                const QJsonObject o = QJsonDocument::fromJson(e.sonraki.toUtf8()).object();
                baselines[e.tablo] = { o.value(QStringLiteral("satir")).toInteger(),
                    o.value(QStringLiteral("enBuyukNo")).toInteger(), o.value(QStringLiteral("ozet")).toString() };
                states[e.tablo].clear();
                continue;
            }
            // An entry that changes no row by itself (a deleted document
            // brought back: its new rows have entries of their own).
            if (e.islem != Ekle && e.islem != Degistir && e.islem != Sil)
                continue;
            // Only a row's first and last entries matter; the changes in between are not replayed.
            State& s = states[e.tablo][e.kayitId];
            if (s.first.isEmpty()) {
                s.first = e.islem;
                s.before = e.eskiOzet;
            }
            s.last = e.satirOzet;
        }
    }
    bar.send();

    for (const QString& name : auditedTables()) {
        const Table& t = Schema::table(name);
        const QString key = t.identity()->name;
        const Baseline base = baselines.value(name);
        QHash<qint64, State>& recorded = states[name];
        SetHash set;
        qint64 count = 0;
        QSet<qint64> seen;
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(t.name));
        const StoredRowHasher fast(db, t, q.record());
        const int keyField = q.record().indexOf(key);
        while (Database::nextRow(q)) {
            const qint64 id = q.value(keyField).toLongLong();
            const QString hash = storedOrDecodedHash(db, t, fast, q);
            bar.row();
            const auto it = recorded.constFind(id);
            // A row with no entry is either new since the baseline (key above its highest) and so
            // added outside the program, or an untouched baseline row, which joins the rebuilt set
            // with its current hash.
            if (it == recorded.cend()) {
                if (id > base.maxId) {
                    problems << Problem { name, id,
                        QStringLiteral("%1 tablosunda %2 numaralı kayıt program dışında eklenmiş.").arg(name).arg(id) };
                } else {
                    set.add(id, hash);
                    ++count;
                }
                continue;
            }
            // Keys that were read are remembered, so the loop below can tell which recorded rows
            // have gone.
            seen.insert(id);
            if (it->last.isEmpty())
                problems << Problem { name, id,
                    QStringLiteral("%1 tablosunda %2 numaralı kayıt program ile silinmişti; program "
                                   "dışında yeniden eklenmiş.")
                        .arg(name)
                        .arg(id) };
            else if (it->last != hash)
                problems << Problem {
                    name, id,
                    QStringLiteral("%1 tablosunda %2 numaralı kayıt program dışında değiştirilmiş.").arg(name).arg(id)
                };
        }
        // A row whose first entry is not Ekle existed at the baseline, and its earlier hash stands
        // in for it. For example, with baseline rows 1, 2 and 3, row 2 changed and row 3 deleted
        // through the program: row 1 adds its current hash, rows 2 and 3 add their `before`
        // hashes, so the set and the count of 3 match the baseline again.
        for (auto it = recorded.cbegin(); it != recorded.cend(); ++it) {
            if (it->first != Ekle) {
                set.add(it.key(), it->before);
                ++count;
            }
            // A row whose last entry left it present, but which was not read now, was deleted
            // outside the program.
            if (!seen.contains(it.key()) && !it->last.isEmpty())
                problems << Problem {
                    name, it.key(),
                    QStringLiteral("%1 tablosunda %2 numaralı kayıt program dışında silinmiş.").arg(name).arg(it.key())
                };
        }
        // A difference shows that some untouched baseline row changed or vanished but not which
        // one, so this problem carries id 0.
        if (count != base.count || set.hex() != base.hash)
            problems << Problem { name, 0,
                QStringLiteral("%1 tablosunda geçmiş başladığından beri program ile değiştirilmemiş "
                               "kayıtlardan biri ya da birkaçı program dışında değiştirilmiş ya da "
                               "silinmiş (başlangıçta %2 kayıt vardı, bunlardan bugün %3 kayıt "
                               "bulunuyor).")
                    .arg(name)
                    .arg(base.count)
                    .arg(count) };
        bar.send();
    }
    // The engine keeps the report's month sums; they differ from the rows
    // only when someone wrote them by hand.
    for (const int ay : db.monthTotalsOff())
        problems << Problem { QStringLiteral("TBLHesapAy"), ay,
            QStringLiteral("Hesap raporunun %1 toplamları defterdeki kayıtlarla uyuşmuyor; program dışında "
                           "değiştirilmiş.")
                .arg(ay <= 0 ? QStringLiteral("tarihsiz kayıtlarının")
                            : QStringLiteral("%1 ayının").arg(QDate(ay / 100, ay % 100, 1).toString(QStringLiteral("MM.yyyy")))) };
    bar.finish();
    return problems;
}

// Fills `params` with only the parameters its clauses use, and returns an empty string when the
// filter sets nothing.
QString History::where(const Filter& f, QVariantMap& params)
{
    QStringList clauses;
    if (f.from.isValid()) {
        clauses << QStringLiteral("Zaman >= :pBas");
        params.insert(QStringLiteral("pBas"), f.from.toString(Qt::ISODate));
    }
    if (f.to.isValid()) {
        clauses << QStringLiteral("Zaman < :pSon");
        // The end is exclusive on the following day, so entries from any time on the last chosen
        // day are included.
        params.insert(QStringLiteral("pSon"), f.to.addDays(1).toString(Qt::ISODate));
    }
    if (!f.table.isEmpty()) {
        clauses << QStringLiteral("Tablo = :pTablo");
        params.insert(QStringLiteral("pTablo"), f.table);
    }
    // A document filter takes precedence, and f.id then means the document's number; otherwise a
    // nonzero id filters by row.
    if (!f.document.isEmpty()) {
        clauses << QStringLiteral("BelgeAdi = :pBelge AND BelgeId = :pNo");
        params.insert(QStringLiteral("pBelge"), f.document);
        params.insert(QStringLiteral("pNo"), f.id);
    } else if (f.id != 0) {
        clauses << QStringLiteral("KayitId = :pNo");
        params.insert(QStringLiteral("pNo"), f.id);
    }
    if (!f.user.isEmpty()) {
        clauses << QStringLiteral("Kullanici = :pKullanici");
        params.insert(QStringLiteral("pKullanici"), f.user);
    }
    return clauses.isEmpty() ? QString() : QStringLiteral(" WHERE ") + clauses.join(QStringLiteral(" AND "));
}

// Columns come in schema order, then any recorded keys the schema does not know; a column absent
// from both states is skipped.
QList<History::Field> History::fields(const QString& table, const QString& onceki, const QString& sonraki)
{
    const QJsonObject before = QJsonDocument::fromJson(onceki.toUtf8()).object();
    const QJsonObject after = QJsonDocument::fromJson(sonraki.toUtf8()).object();
    QList<Field> out;
    const Table* t = Schema::find(table);
    QStringList names;
    if (t)
        names = t->columnNames();
    // Keys found in both states appear twice in the joined list, and the contains check keeps each
    // name once.
    for (const QString& k : before.keys() + after.keys())
        if (!names.contains(k))
            names << k;
    for (const QString& name : names) {
        if (!before.contains(name) && !after.contains(name))
            continue;
        const Column* c = t ? t->find(name) : nullptr;
        Field f;
        f.column = name;
        f.caption = c ? c->displayName() : name;
        f.before = shown(c, before.value(name));
        f.after = shown(c, after.value(name));
        // Compares the JSON values, not the shown text, so two values that display alike still
        // count as changed.
        f.changed = before.value(name) != after.value(name);
        out << f;
    }
    return out;
}

} // namespace savu
