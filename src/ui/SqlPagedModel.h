// A table model over one SELECT that never holds the whole result: it asks
// the database for the row count, reads rows a page at a time as the view
// needs them and keeps only a bounded number of pages. Filters become bound
// values in a WHERE around the query, and column totals are summed by the
// database over the same filtered query, so a list of a million ledger rows
// opens as fast as one of ten.
//
// The query is wrapped as a sub-query ("SELECT * FROM (<query>) AS q ..."),
// so filters, totals and ordering work on computed columns (a live balance)
// as well as on stored ones. Columns are addressed by name.
//
// Optionally editable, row by row, the way a data grid edits a table: values
// typed into a row are kept as pending until the row is posted (one UPDATE or
// INSERT of that row through Database, schema-checked) or cancelled; a new
// row appears at the end until it is posted.
#pragma once

#include "db/Database.h"
#include "ui/GridColumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <functional>

namespace savu {

class SqlPagedModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // ValueRole: the decoded value (savu::Money for amounts, QDateTime, bool,
    // qlonglong, QString). DisplayRole is the formatted text.
    enum Roles { ValueRole = Qt::UserRole + 1 };
    enum class State { Browse, Edit, Insert };
    using RowColour = std::function<QColor(const QVariantMap& row)>;

    explicit SqlPagedModel(QObject* parent = nullptr);

    void setDatabase(Database* db) { m_db = db; }
    Database& database() const;

    // `orderBy` is a column list of the query ("Tarih, Id"); it must make the
    // order total, or pages could overlap.
    void setQuery(const QString& sql, const QVariantMap& params = {}, const QString& orderBy = QStringLiteral("Id"));
    QString query() const { return m_sql; }
    void setKeyColumn(const QString& column)
    {
        m_keyColumn = column;
        parseOrder();
    }
    QString keyColumn() const { return m_keyColumn; }
    // Values of this table's columns are decoded by its schema, and edits
    // are written to it.
    void setTable(const QString& table);
    QString table() const { return m_table; }
    void setColumns(const GridColumns& columns);
    const GridColumns& columns() const { return m_columns; }
    int columnIndex(const QString& name) const; // among the declared columns, -1 if none
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    void setMaxCachedPages(int pages) { m_maxPages = qMax(1, pages); }
    void setRowColour(RowColour colour) { m_rowColour = std::move(colour); }
    // At most this many rows, the first in order; a filter looks at every
    // row and the limit applies to what it finds. 0: no limit.
    void setRowLimit(int rows) { m_rowLimit = qMax(0, rows); }

    // The filter-row text of one column: text columns match what begins with
    // it (Turkish, case-insensitive), numbers, amounts and dates match equal
    // values. Re-runs the query. Throws AppError.
    void setFilter(const QString& column, const QString& text);
    QString filter(const QString& column) const { return m_filters.value(column); }
    void clearFilters();

    // Drops every cached page and reads the first one. A list longer than
    // a page is counted and totalled right after, off the first screen's
    // path (the next turn of the event loop), or at once when the count or
    // a total is asked for. Throws AppError.
    void select();
    // The count and the totals are still to come (rowCount() is the rows
    // read so far).
    bool countPending() const { return m_countPending; }
    bool isSelected() const { return m_selected; }
    // Forget the rows (the connection closed).
    void clear();

    int totalCount() const; // exact: counts now when still to come
    QVariant value(int row, const QString& column) const;
    QVariantMap record(int row) const;
    QVariant key(int row) const { return value(row, m_keyColumn); }
    // Position of a key in the current filtered order; -1 if absent.
    int rowOfKey(const QVariant& key) const;
    // First row whose `column` begins with `text`, Turkish case-insensitively.
    int findPrefix(const QString& column, const QString& text) const;
    QVariant footerValue(const QString& column) const;
    QString footerText(const QString& column) const;

    // ---- editing -------------------------------------------------------------
    void setEditable(bool on) { m_editable = on; }
    // Only these columns are edited, row by row and written back by key,
    // and rows are neither added nor deleted: a list of rows that belong to
    // another part of the program, of which one value is kept here.
    void setEditableColumns(const QStringList& columns);
    QStringList editableColumns() const { return m_editableColumns; }
    bool rowsFixed() const { return !m_editableColumns.isEmpty(); }
    bool isEditable() const { return m_editable; }
    State state() const { return m_state; }
    int editRow() const { return m_state == State::Browse ? -1 : m_editRow; }
    void setInsertDefaults(const QVariantMap& values) { m_defaults = values; }
    // Adds the new row at the end and returns its row number.
    int insertNew();
    // Writes the pending row; returns its key. Throws AppError (the row stays pending).
    QVariant post();
    void cancel();
    // True while a cancelled new row is being taken away (views moving off
    // it must not post it).
    bool isDroppingNewRow() const { return m_dropping; }
    // Deletes the row from the table. Throws AppError.
    void removeAt(int row);

    // ---- QAbstractItemModel -----------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // ---- for tests -------------------------------------------------------------
    qint64 rowsFetched() const { return m_rowsFetched; }
    // Pages read by position (OFFSET) rather than from a neighbour's key or an end.
    qint64 pagesReadByPosition() const { return m_pagesByPosition; }
    int cachedPages() const { return int(m_pages.size()); }

signals:
    void stateChanged(savu::SqlPagedModel::State state);
    // Count and totals are new (after select, a post or a delete).
    void totalsChanged();
    // A write started by a view (typing into another row) failed.
    void failed(const savu::AppError& error);

private:
    struct Page {
        QList<QVariantList> rows;
        QList<QColor> colours;
        // The sort key of the first and the last row as stored: the
        // neighbouring pages are read from there (keyset paging).
        QVariantList firstKey;
        QVariantList lastKey;
    };
    struct OrderColumn {
        QString name;
        bool desc = false;
        int field = -1;
    };
    struct Where {
        QString sql;
        QVariantMap params;
    };
    Where where() const;
    // The query as a sub-query "(...) AS q" with the filters; `ordered`
    // keeps the query's own ORDER BY (pages), otherwise it is left out
    // (counts, totals, look-ups, which SQLite then answers from an index).
    QString wrapped(const Where& w, bool ordered) const;
    const Page* page(int index) const;
    // The rows of a page: after (or before) a neighbour's key when one is
    // cached, from the nearer end, or by position when nothing else serves.
    QSqlQuery readPage(int index, int size, bool& reversed) const;
    Page buildPage(QSqlQuery& q, int wanted, bool reversed) const;
    void finishCount();
    void ensureCounted() const;
    // "ORDER BY" items of the sort key, reversed when reading backwards.
    QString orderClause(bool reversed) const;
    // The rows after (`after`) or before `key` in the sort order, as a
    // condition on the sub-query's columns with bound values.
    QString seek(const QVariantList& key, bool after, QVariantMap& params) const;
    // The sort key parsed from the order text, the key column added when
    // missing so that the order is total; empty when the text is not a
    // plain column list (then pages are read by position).
    void parseOrder();
    QVariant decode(int field, const QVariant& stored) const;
    QVariant storedFilterValue(const QString& column, const QVariant& v) const;
    ColumnKind kindOf(const QString& column) const;
    void loadFields();
    void refreshTotals();
    void setState(State s);
    QVariantMap pendingValues() const;
    int countRows(const Where& w) const;

    Database* m_db = nullptr;
    QString m_sql;
    QString m_unordered; // m_sql without a trailing ORDER BY
    QVariantMap m_params;
    QString m_orderBy = QStringLiteral("Id");
    QList<OrderColumn> m_order; // the sort key, with its fields once known
    QString m_keyColumn = QStringLiteral("Id");
    QString m_table;
    GridColumns m_columns;
    QMap<QString, QString> m_filters;
    RowColour m_rowColour;
    int m_pageSize = 100;
    int m_maxPages = 10;

    bool m_selected = false;
    int m_count = 0;
    bool m_countPending = false;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex; // lower-cased name -> field
    QList<const Column*> m_schemaColumns;
    QHash<QString, QVariant> m_footer;
    mutable QHash<int, Page> m_pages;
    mutable QList<int> m_lru;
    mutable qint64 m_rowsFetched = 0;
    mutable qint64 m_pagesByPosition = 0;

    bool m_editable = false;
    QStringList m_editableColumns;
    int m_rowLimit = 0;
    State m_state = State::Browse;
    int m_editRow = -1;
    QVariantMap m_pending;
    QVariantMap m_defaults;
    bool m_dropping = false;
};

} // namespace savu
