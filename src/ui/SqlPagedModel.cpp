/*
 * Shows the rows of an SQL statement as a grid model without reading them all. The statement is
 * wrapped as a sub-query named q, filtered by per-column conditions, and read in fixed-size pages
 * kept in a small least-recently-used cache. select() reads the first page and leaves the total
 * count and the footer sums to a zero-delay timer, or to the first caller that needs them. Later
 * pages are read from a neighbouring page's sort key when the order is a plain column list, and by
 * offset otherwise. One row at a time can hold pending edits or be a new row, and post() writes it
 * to the table.
 */
#include "ui/SqlPagedModel.h"

#include "db/TurkishText.h"
#include "ui/DisplayFormat.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSqlRecord>
#include <QTimer>

namespace savu {

namespace {

    // Names a column of the wrapped sub-query q as a double-quoted identifier: CariKod becomes
    // q."CariKod".
    QString quoted(const QString& column)
    {
        return QStringLiteral("q.\"%1\"").arg(column);
    }

    // The statement without its own trailing ORDER BY, where dropping it
    // cannot change which rows it gives (no LIMIT after it). SQLite does not
    // merge an ordered sub-query into an outer COUNT or SUM: it reads every
    // row through the ordering index, table row and all. Unordered, the
    // sub-query merges, and a covering index (the ledger's IX_Hesap_Cari for
    // one customer's count and totals) answers without the table.
    QString withoutOrder(const QString& sql)
    {
        // Quoted text and parentheses masked, so only the statement's own
        // clauses are found.
        QString masked = sql;
        // depth counts the open parentheses, and quote holds the character that ends the quoted
        // text being read; together they decide what is blanked. A doubled quote inside text, as
        // in 'a''b', closes and reopens the quote, so every character of it is still blanked.
        int depth = 0;
        QChar quote;
        for (qsizetype i = 0; i < masked.size(); ++i) {
            const QChar c = sql[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                masked[i] = QLatin1Char(' ');
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
                quote = c;
                masked[i] = QLatin1Char(' ');
            } else if (c == QLatin1Char('[')) {
                quote = QLatin1Char(']');
                masked[i] = QLatin1Char(' ');
            } else if (c == QLatin1Char('(')) {
                ++depth;
                masked[i] = QLatin1Char(' ');
            } else if (c == QLatin1Char(')')) {
                --depth;
                masked[i] = QLatin1Char(' ');
            } else if (depth > 0) {
                masked[i] = QLatin1Char(' ');
            }
        }
        static const QRegularExpression orderBy(
            QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression limit(
            QStringLiteral("\\b(LIMIT|OFFSET)\\b"), QRegularExpression::CaseInsensitiveOption);
        // The last top-level ORDER BY. For "SELECT a FROM t WHERE b IN (SELECT c FROM u ORDER BY
        // c) ORDER BY a" the inner clause is blanked, and the result ends at the closing
        // parenthesis.
        const qsizetype at = masked.lastIndexOf(orderBy);
        // With LIMIT or OFFSET after the ORDER BY, as in "... ORDER BY a LIMIT 10", the order
        // picks which rows come back, so the statement stays whole.
        if (at < 0 || masked.indexOf(limit, at) >= 0)
            return sql;
        return sql.left(at).trimmed();
    }

} // namespace

SqlPagedModel::SqlPagedModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

Database& SqlPagedModel::database() const
{
    // A database given to the model takes precedence over the shared one.
    return m_db ? *m_db : Database::shared();
}

void SqlPagedModel::setQuery(const QString& sql, const QVariantMap& params, const QString& orderBy)
{
    // The same statement, parameters and order change nothing, so the cached pages and the count
    // stay.
    if (sql == m_sql && params == m_params && orderBy == m_orderBy)
        return;
    // Other rows, perhaps other columns: nothing the old query read is shown
    // or looked up for the new one. Until select() the model is empty, so a
    // view (and a grid keeping its current row) asks nothing of stale pages.
    beginResetModel();
    // The same SQL gives the same columns, so the field names and schema columns are kept when
    // only the parameters or the order change. parseOrder() below can then resolve field indexes
    // at once; for new SQL that waits for loadFields().
    if (sql != m_sql) {
        m_fields.clear();
        m_fieldIndex.clear();
        m_schemaColumns.clear();
    }
    m_pages.clear();
    m_lru.clear();
    m_count = 0;
    m_countPending = false;
    m_selected = false;
    m_footer.clear();
    m_sql = sql;
    m_unordered = withoutOrder(sql);
    m_params = params;
    m_orderBy = orderBy;
    parseOrder();
    endResetModel();
    // Footers now find no values.
    emit totalsChanged();
}

void SqlPagedModel::setTable(const QString& table)
{
    // The model is not reset. The table affects later decoding, filter encoding and writes; rows
    // already read stay as they are.
    Schema::table(table); // refuses an unknown table at once
    m_table = table;
}

void SqlPagedModel::setColumns(const GridColumns& columns)
{
    // The model is reset because columnCount() and each cell's kind come from these grid columns.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int SqlPagedModel::columnIndex(const QString& name) const
{
    // Searches the grid columns, not the query fields, so kindOf() treats a field the grid does
    // not show as Text.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ColumnKind SqlPagedModel::kindOf(const QString& column) const
{
    const int c = columnIndex(column);
    return c < 0 ? ColumnKind::Text : m_columns[c].kind;
}

void SqlPagedModel::setFilter(const QString& column, const QString& text)
{
    // Empty text removes the column's filter; either way the list is read again at once.
    if (text.isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, text);
    select();
}

void SqlPagedModel::clearFilters()
{
    // Does not call select(); the caller reads again once it has set the filters it wants.
    m_filters.clear();
}

QVariant SqlPagedModel::storedFilterValue(const QString& column, const QVariant& v) const
{
    // With a known table and column, the value is encoded as that column stores it, so the
    // equality test meets the stored form; otherwise the generic parameter encoding is used.
    if (!m_table.isEmpty())
        if (const Column* c = Schema::table(m_table).find(column))
            return database().encode(*c, v);
    return database().encodeParam(v);
}

SqlPagedModel::Where SqlPagedModel::where() const
{
    Where w;
    w.params = m_params;
    QStringList parts;
    // Parameters are named :gf0, :gf1 and so on in filter order. Each filter adds at most one
    // condition, and the conditions are joined with AND.
    int n = 0;
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        const QString p = QStringLiteral(":gf%1").arg(n++);
        const QString col = quoted(it.key());
        const QString text = it.value().trimmed();
        switch (kindOf(it.key())) {
        case ColumnKind::Text:
            // A LIKE on the pattern that TurkishText::likePrefix() builds, with backslash as the
            // escape character.
            parts << col + QStringLiteral(" LIKE ") + p + QStringLiteral(" ESCAPE '\\'");
            w.params.insert(p, TurkishText::likePrefix(it.value()));
            break;
        case ColumnKind::Int:
        case ColumnKind::RecordNo: {
            bool ok = false;
            const qlonglong v = text.toLongLong(&ok);
            // Text that is not a whole number, such as "12a", gives 0=1, so the filter shows no
            // rows rather than being ignored.
            parts << (ok ? col + QStringLiteral(" = ") + p : QStringLiteral("0=1"));
            w.params.insert(p, v);
            break;
        }
        case ColumnKind::Money:
        case ColumnKind::Quantity: {
            const auto m = Money::parse(text);
            // An amount that cannot be parsed likewise shows no rows.
            if (!m) {
                parts << QStringLiteral("0=1");
                break;
            }
            parts << col + QStringLiteral(" = ") + p;
            w.params.insert(p, storedFilterValue(it.key(), QVariant::fromValue(*m)));
            break;
        }
        case ColumnKind::Date: {
            // A date still being typed filters nothing yet.
            const QDate d = DisplayFormat::parseDate(text);
            if (!d.isValid())
                break;
            // The whole day as a half-open range: date d matches stored times from d 00:00 up to,
            // but not including, the next day's 00:00.
            parts << QStringLiteral("%1 >= %2a AND %1 < %2b").arg(col, p);
            w.params.insert(p + QLatin1Char('a'), database().encodeParam(d.startOfDay()));
            w.params.insert(p + QLatin1Char('b'), database().encodeParam(d.addDays(1).startOfDay()));
            break;
        }
        case ColumnKind::Check: {
            const QString t = TurkishText::lower(text);
            // After Turkish lower-casing, "1", any text starting with 'e', or the check mark means
            // checked; any other text means unchecked.
            const bool on = t == QLatin1String("1") || t.startsWith(QLatin1Char('e')) || t == QStringLiteral("✓");
            // COALESCE lets an unchecked filter also find rows whose value is NULL.
            parts << QStringLiteral("COALESCE(%1,0) = %2").arg(col, p);
            w.params.insert(p, on ? 1 : 0);
            break;
        }
        }
    }
    if (!parts.isEmpty())
        w.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return w;
}

QString SqlPagedModel::wrapped(const Where& w, bool ordered) const
{
    // Gives, for example, (SELECT ...) AS q WHERE q."Kod" LIKE :gf0 ESCAPE '\'; the filter follows
    // the alias because it tests the sub-query's columns. The unordered form serves counts, sums
    // and reads that add their own ORDER BY.
    return QStringLiteral("(%1) AS q%2").arg(ordered ? m_sql : m_unordered, w.sql);
}

void SqlPagedModel::loadFields()
{
    // LIMIT 0 returns no rows, only the result's column names.
    QSqlQuery q = database().exec(QStringLiteral("SELECT * FROM (%1) AS q LIMIT 0").arg(m_sql), m_params);
    const QSqlRecord rec = q.record();
    m_fields.clear();
    m_fieldIndex.clear();
    m_schemaColumns.clear();
    const Table* table = m_table.isEmpty() ? nullptr : &Schema::table(m_table);
    for (int i = 0; i < rec.count(); ++i) {
        m_fields << rec.fieldName(i);
        // Keyed in lower case so that value() and the order columns find fields without regard to
        // case.
        m_fieldIndex.insert(rec.fieldName(i).toLower(), i);
        // Null where the table has no such column, such as a computed field; decode() then goes by
        // the grid column's kind.
        m_schemaColumns << (table ? table->find(rec.fieldName(i)) : nullptr);
    }
    // Runs again so the order columns get the field indexes now known.
    parseOrder();
}

void SqlPagedModel::parseOrder()
{
    m_order.clear();
    // Each comma-separated item must be a bare or double-quoted name with an optional ASC or DESC.
    // Any other item, such as an expression or COLLATE, clears m_order, and so does an empty order
    // text; paging then uses the given order text with offsets instead of keys.
    static const QRegularExpression item(QStringLiteral("^\\s*\"?([A-Za-z_][A-Za-z0-9_]*)\"?(?:\\s+(ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    bool hasKey = false;
    for (const QString& part : m_orderBy.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch()) {
            m_order.clear();
            return;
        }
        OrderColumn c;
        c.name = m.captured(1);
        c.desc = m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        hasKey = hasKey || c.name.compare(m_keyColumn, Qt::CaseInsensitive) == 0;
        m_order << c;
    }
    // The key column is added ascending when absent, so rows equal in the given columns still have
    // one fixed order: CariUnv becomes CariUnv, then the key.
    if (!hasKey)
        m_order << OrderColumn { m_keyColumn, false, -1 };
    if (m_fields.isEmpty())
        return;
    // Each order column must be a field of the query, because page keys are read from the row by
    // field index.
    for (OrderColumn& c : m_order) {
        c.field = m_fieldIndex.value(c.name.toLower(), -1);
        if (c.field < 0) { // a column the query does not give
            m_order.clear();
            return;
        }
    }
}

QString SqlPagedModel::orderClause(bool reversed) const
{
    // Without parsed columns the given text is used unchanged; readPage() never asks for a
    // reversed order in that case.
    if (m_order.isEmpty())
        return m_orderBy;
    QStringList items;
    for (const OrderColumn& c : m_order)
        items << quoted(c.name) + (c.desc != reversed ? QStringLiteral(" DESC") : QString());
    return items.join(QStringLiteral(", "));
}

QString SqlPagedModel::seek(const QVariantList& key, bool after, QVariantMap& params) const
{
    // (c1, c2, ...) after the key, spelled out column by column: each
    // column may sort either way, and NULL (which sorts first in both
    // engines) compares with nothing. The leading column's bound comes
    // first, so an index on the order reads from the key on.
    QStringList alternatives;
    QStringList equalSoFar;
    QString leading;
    // Example: key (X, 7), ordered by Tarih DESC, Id ASC, read after the key. Tarih gives
    // (q."Tarih" < :gk0 OR q."Tarih" IS NULL), Id gives q."Tarih" = :gk0 AND q."Id" > :gk1, and
    // the two are ORed. No leading bound is added, because the first column descends.
    for (int i = 0; i < m_order.size() && i < key.size(); ++i) {
        const OrderColumn& c = m_order[i];
        const QString col = quoted(c.name);
        const QString p = QStringLiteral(":gk%1").arg(i);
        const bool greater = after != c.desc;
        const bool null = key[i].isNull();
        QString beyond;
        // For a NULL key value, every non-NULL value lies beyond it when reading upward. Reading
        // downward nothing does, so that column adds no alternative.
        if (null)
            beyond = greater ? col + QStringLiteral(" IS NOT NULL") : QString();
        else if (greater)
            beyond = QStringLiteral("%1 > %2").arg(col, p);
        else
            beyond = QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(col, p);
        // Only a first column read upward from a value gets the bound, giving e.g. q."CariUnv" >=
        // :gk0 AND (...).
        if (i == 0 && !null && greater)
            leading = QStringLiteral("%1 >= %2").arg(col, p);
        if (!beyond.isEmpty())
            alternatives << QStringList(equalSoFar + QStringList { beyond }).join(QStringLiteral(" AND "));
        // NULLs are matched with IS NULL and bind no parameter.
        equalSoFar << (null ? col + QStringLiteral(" IS NULL") : QStringLiteral("%1 = %2").arg(col, p));
        if (!null)
            params.insert(p, key[i]);
    }
    // With no alternative at all, no row lies beyond the key.
    const QString any = alternatives.isEmpty() ? QStringLiteral("0=1")
                                               : QStringLiteral("(") + alternatives.join(QStringLiteral(") OR ("))
            + QStringLiteral(")");
    return leading.isEmpty() ? QStringLiteral("(%1)").arg(any) : QStringLiteral("(%1 AND (%2))").arg(leading, any);
}

void SqlPagedModel::select()
{
    // Nothing can be read until setQuery() has given a statement.
    if (m_sql.isEmpty())
        return;
    // Read everything that can fail before the model changes.
    if (m_fields.isEmpty() || !m_selected)
        loadFields();
    // The first page alone decides the first screen: a count or a total
    // of a million rows would make it wait for all of them.
    const int size = m_rowLimit > 0 ? qMin(m_pageSize, m_rowLimit) : m_pageSize;
    bool reversed = false;
    QSqlQuery q = readPage(0, size, reversed);
    Page first = buildPage(q, size, reversed);
    // more means the page came back full and the row limit leaves room for further rows. A page
    // size of 100 with a limit of 30 asks for 30 rows and sets more to false. With no limit and
    // 100 rows back, the count is deferred.
    const bool more = first.rows.size() == size && (m_rowLimit == 0 || m_rowLimit > size);
    beginResetModel();
    // Until the count is known, the row count is the first page's size, so views show just those
    // rows.
    m_count = int(first.rows.size());
    m_countPending = more;
    m_pages.clear();
    m_lru.clear();
    m_pages.insert(0, first);
    m_lru.append(0);
    m_selected = true;
    m_footer.clear();
    // A new read ends any pending edit or insert, and its values are dropped.
    if (m_state != State::Browse) {
        m_state = State::Browse;
        m_pending.clear();
        emit stateChanged(m_state);
    }
    endResetModel();
    if (more) {
        emit totalsChanged();
        // The zero delay lets the first page be shown before the count runs. A failure there goes
        // out through failed(), because no caller is there to catch it.
        QTimer::singleShot(0, this, [this] {
            try {
                finishCount();
            } catch (const AppError& e) {
                emit failed(e);
            }
        });
    } else {
        // With less than a full page the count is already exact, so the sums are read now.
        refreshTotals();
    }
}

void SqlPagedModel::finishCount()
{
    if (!m_countPending)
        return;
    const int count = countRows(where());
    // Cleared before the model signals, so a view asking rowCount() or data() during them cannot
    // start the count again. If countRows() throws, the flag stays set and the next caller
    // retries.
    m_countPending = false;
    // Extra rows are appended so views keep their position. Fewer rows reset the model and drop
    // the cached pages, whose positions may no longer hold.
    if (count > m_count) {
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    } else if (count < m_count) { // rows deleted at another desk meanwhile
        beginResetModel();
        m_count = count;
        m_pages.clear();
        m_lru.clear();
        endResetModel();
    }
    refreshTotals();
}

void SqlPagedModel::ensureCounted() const
{
    // Const callers such as value() and totalCount() finish a deferred count synchronously.
    if (m_countPending)
        const_cast<SqlPagedModel*>(this)->finishCount();
}

int SqlPagedModel::totalCount() const
{
    ensureCounted();
    return m_count;
}

QVariant SqlPagedModel::footerValue(const QString& column) const
{
    ensureCounted();
    return m_footer.value(column);
}

int SqlPagedModel::countRows(const Where& w) const
{
    // Counted over the unordered statement and capped by the row limit: 5000 rows with a limit of
    // 1000 gives 1000.
    const int count = database().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + wrapped(w, false), w.params).toInt();
    return m_rowLimit > 0 ? qMin(count, m_rowLimit) : count;
}

void SqlPagedModel::setEditableColumns(const QStringList& columns)
{
    m_editableColumns = columns;
    // An empty list turns editing off for the whole grid; otherwise flags() also checks the list
    // when rows are fixed.
    m_editable = !columns.isEmpty();
}

void SqlPagedModel::clear()
{
    // Keeps the statement, fields, filters and grid columns. Because m_selected becomes false, the
    // next select() reads the field names again.
    beginResetModel();
    m_selected = false;
    m_count = 0;
    m_countPending = false;
    m_pages.clear();
    m_lru.clear();
    m_footer.clear();
    m_state = State::Browse;
    m_pending.clear();
    endResetModel();
    emit totalsChanged();
}

void SqlPagedModel::refreshTotals()
{
    m_footer.clear();
    QStringList sums;
    QStringList names;
    for (const GridColumn& c : std::as_const(m_columns))
        if (c.footerSum) {
            // COALESCE gives 0 rather than NULL when no row matches.
            sums << QStringLiteral("COALESCE(SUM(%1),0)").arg(quoted(c.name));
            names << c.name;
        }
    if (!sums.isEmpty()) {
        const Where w = where();
        QSqlQuery q = database().exec(
            QStringLiteral("SELECT %1 FROM %2").arg(sums.join(QLatin1Char(',')), wrapped(w, false)), w.params);
        if (Database::nextRow(q))
            for (int i = 0; i < names.size(); ++i)
                m_footer.insert(names[i], decode(m_fieldIndex.value(names[i].toLower(), -1), q.value(i)));
    }
    // Emitted even when no column is summed, so footers clear.
    emit totalsChanged();
}

QString SqlPagedModel::footerText(const QString& column) const
{
    return DisplayFormat::text(kindOf(column), footerValue(column));
}

QVariant SqlPagedModel::decode(int field, const QVariant& stored) const
{
    // The schema column decides when the table has one. Otherwise the grid kind of that field
    // converts the raw value, and NULL becomes an invalid QVariant.
    if (field >= 0 && field < m_schemaColumns.size() && m_schemaColumns[field])
        return database().decode(*m_schemaColumns[field], stored);
    if (stored.isNull())
        return QVariant();
    switch (field >= 0 && field < m_fields.size() ? kindOf(m_fields[field]) : ColumnKind::Text) {
    case ColumnKind::Money:
    case ColumnKind::Quantity:
        return QVariant::fromValue(Money::fromVariant(stored));
    case ColumnKind::Date:
        return database().readDateTime(stored);
    case ColumnKind::Check:
        return stored.toBool();
    case ColumnKind::Int:
    case ColumnKind::RecordNo:
        return stored.toLongLong();
    case ColumnKind::Text:
        break;
    }
    return stored;
}

const SqlPagedModel::Page* SqlPagedModel::page(int index) const
{
    // A hit moves the page to the back of m_lru, the most recently used end.
    if (auto it = m_pages.constFind(index); it != m_pages.constEnd()) {
        m_lru.removeOne(index);
        m_lru.append(index);
        return &*it;
    }
    Page p;
    try {
        bool reversed = false;
        // The last page may be short: with a page size of 100 and 250 rows, page 2 asks for 50.
        const int wanted = qMin(m_pageSize, m_count - index * m_pageSize);
        // The page is read before anything is evicted, so the neighbouring pages whose keys
        // readPage() uses are still cached.
        QSqlQuery q = readPage(index, wanted, reversed);
        p = buildPage(q, wanted, reversed);
    } catch (const AppError& e) {
        // A view asks for data while painting: nothing can be shown there,
        // the rows stay empty and the next refresh reads them again.
        qWarning("%s", qPrintable(e.fullText()));
        // Nothing is cached, so the next request reads the page again.
        return nullptr;
    }
    // The oldest pages are dropped until there is room for this one.
    while (m_lru.size() >= m_maxPages)
        m_pages.remove(m_lru.takeFirst());
    m_lru.append(index);
    return &*m_pages.insert(index, p);
}

SqlPagedModel::Page SqlPagedModel::buildPage(QSqlQuery& q, int wanted, bool reversed) const
{
    Page p;
    // Stops at wanted even if the query gives more rows.
    while (p.rows.size() < wanted && Database::nextRow(q)) {
        QVariantList row;
        row.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row << decode(i, q.value(i));
        QVariantList key;
        for (const OrderColumn& c : std::as_const(m_order))
            key << q.value(c.field);
        if (p.rows.isEmpty())
            p.firstKey = key;
        p.lastKey = key;
        // The colour callback sees the decoded row, keyed by field name.
        if (m_rowColour) {
            QVariantMap rec;
            for (int i = 0; i < m_fields.size(); ++i)
                rec.insert(m_fields[i], row[i]);
            p.colours << m_rowColour(rec);
        }
        p.rows << row;
        // Counts every row read, across all pages.
        ++m_rowsFetched;
    }
    // A reversed read returns the rows last first. The rows, their colours and the edge keys are
    // turned around so the page is in display order.
    if (reversed) {
        std::reverse(p.rows.begin(), p.rows.end());
        std::reverse(p.colours.begin(), p.colours.end());
        std::swap(p.firstKey, p.lastKey);
    }
    return p;
}

QSqlQuery SqlPagedModel::readPage(int index, int size, bool& reversed) const
{
    Where w = where();
    // The page's position in the whole result, computed in 64 bits.
    const qint64 first = qint64(index) * m_pageSize;
    w.params.insert(QStringLiteral(":glimit"), size);
    reversed = false;
    if (!m_order.isEmpty()) {
        // From a neighbour's key: a page costs the same at the ledger's end
        // as at its start, and a row another desk added meanwhile neither
        // repeats nor hides one at the page's edge.
        const auto before = m_pages.constFind(index - 1);
        const auto after = m_pages.constFind(index + 1);
        QString from;
        if (index == 0) {
            from = QString();
        } else if (before != m_pages.constEnd() && !before->lastKey.isEmpty()) {
            // The previous page is cached: read forward from just after its last row.
            from = seek(before->lastKey, true, w.params);
        } else if (after != m_pages.constEnd() && !after->firstKey.isEmpty()) {
            // The next page is cached: read backward from just before its first row; buildPage()
            // then reverses the rows.
            from = seek(after->firstKey, false, w.params);
            reversed = true;
        } else if (m_rowLimit == 0 && first + size >= m_count) {
            reversed = true; // the last page: read from the end
        }
        // Any other page of a keyed order falls through to the offset read below.
        if (index == 0 || !from.isEmpty() || reversed) {
            QString sql = QStringLiteral("SELECT * FROM ") + wrapped(w, false);
            if (!from.isEmpty())
                sql += (w.sql.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + from;
            sql += QStringLiteral(" ORDER BY %1 LIMIT :glimit").arg(orderClause(reversed));
            return database().exec(sql, w.params);
        }
    }
    ++m_pagesByPosition;
    // A page far from its neighbours (a jump of the scroll bar) is counted
    // out from the nearer end: the engine steps over at most half the rows.
    qint64 skip = first;
    // Example: 1000 rows, page 7 of 100. 700 + 50 passes 500, so the page is read reversed with
    // skip 1000 - 700 - 100 = 200, giving rows 799 down to 700. This needs a key order to reverse
    // and no row limit.
    if (!m_order.isEmpty() && m_rowLimit == 0 && first + size / 2 > m_count / 2) {
        reversed = true;
        skip = qMax<qint64>(0, m_count - first - size);
    }
    w.params.insert(QStringLiteral(":goffset"), skip);
    // Without a key order, the sub-query keeps the statement's own ORDER BY, and the given order
    // text follows outside.
    return database().exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT :glimit OFFSET :goffset")
                               .arg(wrapped(w, m_order.isEmpty()), orderClause(reversed)),
        w.params);
}

QVariant SqlPagedModel::value(int row, const QString& column) const
{
    // Pending values of the edited or inserted row come first, matched by column name without
    // regard to case.
    if (m_state != State::Browse && row == m_editRow)
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            if (it.key().compare(column, Qt::CaseInsensitive) == 0)
                return it.value();
    // The new row at the end has no stored values, so any column not set yet shows empty.
    if (m_state == State::Insert && row == m_count)
        return {};
    if (row >= m_count) // a row past the first page, asked before the count came
        ensureCounted();
    if (row < 0 || row >= m_count)
        return {};
    const int field = m_fieldIndex.value(column.toLower(), -1);
    if (field < 0)
        return {};
    const Page* p = page(row / m_pageSize);
    // Row 250 with a page size of 100 is row 50 of page 2.
    const int r = row % m_pageSize;
    // A page that failed to read or came back short shows empty cells.
    if (!p || r >= p->rows.size())
        return {};
    return p->rows[r][field];
}

QVariantMap SqlPagedModel::record(int row) const
{
    QVariantMap out;
    for (const QString& f : m_fields)
        out.insert(f, value(row, f));
    return out;
}

int SqlPagedModel::rowOfKey(const QVariant& key) const
{
    // Nothing is found before the first select().
    if (!key.isValid() || key.isNull() || !m_selected)
        return -1;
    // The count must be known for the range test at the end.
    ensureCounted();
    Where w = where();
    w.params.insert(QStringLiteral(":gkey"), key);
    // Most keys asked for are not in the list at all (the row of another
    // customer's statement): a look-up by key says so without numbering
    // every row.
    const bool present
        = database()
              .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 %2 q.\"%3\" = :gkey")
                          .arg(wrapped(w, false), w.sql.isEmpty() ? QStringLiteral("WHERE") : QStringLiteral("AND"),
                              m_keyColumn),
                  w.params)
              .toLongLong()
        > 0;
    if (!present)
        return -1;
    // ROW_NUMBER over the same order the pages use gives the row's position. It is 1-based, so rn
    // 1 is row 0, and a number beyond m_count, as with rows cut off by a row limit, gives -1.
    const QVariant rn = database().scalar(
        QStringLiteral("SELECT rn FROM (SELECT ROW_NUMBER() OVER (ORDER BY %1) AS rn, q.\"%2\" AS gk FROM %3) AS r "
                       "WHERE gk = :gkey")
            .arg(orderClause(false), m_keyColumn, wrapped(w, false)),
        w.params);
    return rn.isValid() && !rn.isNull() && rn.toInt() <= m_count ? rn.toInt() - 1 : -1;
}

int SqlPagedModel::findPrefix(const QString& column, const QString& text) const
{
    if (!m_selected)
        return -1;
    ensureCounted();
    Where w = where();
    w.params.insert(QStringLiteral(":gprefix"), TurkishText::likePrefix(text));
    // MIN(rn) picks the first row in display order whose value matches the pattern
    // TurkishText::likePrefix() builds; -1 when no row matches.
    const QVariant rn = database().scalar(
        QStringLiteral(
            "SELECT MIN(rn) FROM (SELECT ROW_NUMBER() OVER (ORDER BY %1) AS rn, q.\"%2\" AS gv FROM %3) AS r "
            "WHERE gv LIKE :gprefix ESCAPE '\\'")
            .arg(orderClause(false), column, wrapped(w, false)),
        w.params);
    return rn.isValid() && !rn.isNull() && rn.toInt() <= m_count ? rn.toInt() - 1 : -1;
}

// ---- editing ---------------------------------------------------------------------

void SqlPagedModel::setState(State s)
{
    // stateChanged is emitted only when the state actually changes.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

int SqlPagedModel::insertNew()
{
    if (rowsFixed())
        throw AppError(QStringLiteral("Bu listeye satır eklenemez."));
    // An open edit or insert is written first; if that throws, no row is added.
    if (m_state != State::Browse)
        post();
    // The new row goes after all rows, so a deferred count must be known first.
    ensureCounted();
    beginInsertRows({}, m_count, m_count);
    m_editRow = m_count;
    m_pending = m_defaults;
    m_state = State::Insert;
    endInsertRows();
    emit stateChanged(m_state);
    return m_editRow;
}

QVariantMap SqlPagedModel::pendingValues() const
{
    QVariantMap out;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        if (it.key().compare(m_keyColumn, Qt::CaseInsensitive) != 0)
            out.insert(it.key(), it.value());
    return out;
}

QVariant SqlPagedModel::post()
{
    // Nothing pending: returns an invalid key and writes nothing.
    if (m_state == State::Browse)
        return {};
    if (m_table.isEmpty())
        throw AppError(QStringLiteral("Bu liste değiştirilemez."));
    ensureCounted();
    QVariant key;
    if (m_state == State::Insert) {
        // If the write throws, the state and pending values stay, so the row can be corrected and
        // posted again.
        key = database().insert(m_table, pendingValues());
    } else {
        key = this->key(m_editRow);
        database().update(m_table, key.toLongLong(), pendingValues());
    }
    const Where w = where();
    // Recounted with the filters, because the written row may no longer match them.
    const int count = countRows(w);
    m_pending.clear();
    m_pages.clear();
    m_lru.clear();
    // An insert is expected to add one row: with 40 rows and the new one shown as row 40, a count
    // of 41 keeps every place.
    const bool inserted = m_state == State::Insert;
    m_state = State::Browse;
    // As expected, the rows keep their places and only values change (a new
    // row takes the place of the one that stood for it); otherwise, as when
    // the written row no longer matches the filter, the list is read anew.
    if (count == m_count + (inserted ? 1 : 0)) {
        m_count = count;
        emit dataChanged(index(0, 0), index(qMax(0, m_count - 1), columnCount() - 1));
    } else {
        beginResetModel();
        m_count = count;
        endResetModel();
    }
    emit stateChanged(m_state);
    refreshTotals();
    // The written row's key, whether new or existing.
    return key;
}

void SqlPagedModel::cancel()
{
    if (m_state == State::Insert) {
        // m_dropping is set only while the row is being removed.
        m_dropping = true;
        beginRemoveRows({}, m_count, m_count);
        m_state = State::Browse;
        m_pending.clear();
        endRemoveRows();
        m_dropping = false;
    } else if (m_state == State::Edit) {
        const int row = m_editRow;
        m_state = State::Browse;
        m_pending.clear();
        // The row repaints with its stored values.
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    } else {
        return;
    }
    emit stateChanged(m_state);
}

void SqlPagedModel::removeAt(int row)
{
    // Removing the unsaved new row only cancels it.
    if (m_state == State::Insert && row == m_count) {
        cancel();
        return;
    }
    ensureCounted();
    if (row < 0 || row >= m_count)
        return;
    if (m_table.isEmpty())
        throw AppError(QStringLiteral("Bu liste değiştirilemez."));
    if (rowsFixed())
        throw AppError(QStringLiteral("Bu listeden satır silinemez."));
    // Pending values are dropped before the delete.
    if (m_state == State::Edit)
        cancel();
    const QVariant k = key(row);
    // The row is deleted from the table before the model changes, so a throw leaves the list as it
    // was.
    database().remove(m_table, k.toLongLong());
    beginRemoveRows({}, row, row);
    --m_count;
    // Later rows move up one place, so every cached page is dropped.
    m_pages.clear();
    m_lru.clear();
    endRemoveRows();
    refreshTotals();
}

// ---- QAbstractItemModel ---------------------------------------------------------------

int SqlPagedModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The pending new row counts as one extra row at the end.
    return m_count + (m_state == State::Insert ? 1 : 0);
}

int SqlPagedModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SqlPagedModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const GridColumn& c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return DisplayFormat::text(c.kind, value(index.row(), c.name));
    case Qt::EditRole:
    case ValueRole:
        return value(index.row(), c.name);
    case Qt::CheckStateRole:
        if (c.kind == ColumnKind::Check)
            return value(index.row(), c.name).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        switch (c.kind) {
        case ColumnKind::Money:
        case ColumnKind::Quantity:
        case ColumnKind::Int:
            // Numbers align right, everything else left.
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case Qt::BackgroundRole: {
        // Colours exist only for stored rows and come from the page that holds the row.
        if (!m_rowColour || index.row() >= m_count)
            return {};
        const Page* p = page(index.row() / m_pageSize);
        const int r = index.row() % m_pageSize;
        if (!p || r >= p->colours.size() || !p->colours[r].isValid())
            return {};
        return p->colours[r];
    }
    default:
        return {};
    }
}

QVariant SqlPagedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? m_columns[section].header() : QVariant();
    // The row indicator: only the row being edited or inserted is marked.
    if (m_state != State::Browse && section == m_editRow)
        return m_state == State::Insert ? QStringLiteral("*") : QStringLiteral("✎");
    return QString();
}

Qt::ItemFlags SqlPagedModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !m_editable || index.column() >= m_columns.size())
        return f;
    const GridColumn& c = m_columns[index.column()];
    // The key column is never editable, matching pendingValues(), which drops it.
    if (c.readOnly || c.name.compare(m_keyColumn, Qt::CaseInsensitive) == 0)
        return f;
    // When rows are fixed, only the listed editable columns accept edits.
    if (rowsFixed() && !m_editableColumns.contains(c.name, Qt::CaseInsensitive))
        return f;
    if (c.kind == ColumnKind::Check)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool SqlPagedModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn& c = m_columns[index.column()];
    QVariant v = value;
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    // Editing another row first writes the pending one. If that fails, the error goes to failed()
    // and this edit is refused.
    if (m_state != State::Browse && index.row() != m_editRow) {
        try {
            post();
        } catch (const AppError& e) {
            emit failed(e); // the other row stays pending
            return false;
        }
    }
    // The first change made in Browse starts an edit of this row.
    if (m_state == State::Browse) {
        m_editRow = index.row();
        m_pending.clear();
        setState(State::Edit);
    }
    m_pending.insert(c.name, v);
    // The whole row repaints, since its other columns may show pending values too.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

} // namespace savu
