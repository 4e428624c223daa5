/*
 * Holds a whole query result in memory as a flat table model. refresh() runs the SQL, decodes each
 * value through the schema column of the same name, and swaps the rows in with a model reset.
 * ensureLoaded() reads the list lazily and logs failures, clear() forgets the rows, and look-ups
 * match field names without regard to case.
 */
#include "ui/SqlListModel.h"

#include "db/Database.h"
#include "db/TurkishText.h"
#include "ui/DisplayFormat.h"
#include "ui/SqlPagedModel.h"

#include <QSqlRecord>

namespace savu {

SqlListModel::SqlListModel(const QString& table, const QString& sql, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_sql(sql)
{
}

Database& SqlListModel::database() const
{
    // A database given through setDatabase() takes precedence over the shared one.
    return m_db ? *m_db : Database::shared();
}

void SqlListModel::refresh()
{
    const Table& table = Schema::table(m_table);
    QSqlQuery q = database().exec(m_sql);
    const QSqlRecord rec = q.record();
    QStringList fields;
    QList<const Column*> columns;
    // A field with no schema column of that name, such as a computed one, gets a null entry here
    // and keeps its raw value below.
    for (int i = 0; i < rec.count(); ++i) {
        fields << rec.fieldName(i);
        columns << table.find(rec.fieldName(i));
    }
    QList<QVariantList> rows;
    while (Database::nextRow(q)) {
        QVariantList row;
        for (int i = 0; i < fields.size(); ++i)
            row << (columns[i] ? database().decode(*columns[i], q.value(i)) : q.value(i));
        rows << row;
    }
    // All rows are read before the reset, so a read that throws leaves the earlier rows and
    // m_loaded as they were.
    beginResetModel();
    m_fields = fields;
    m_rows = rows;
    m_loaded = true;
    endResetModel();
}

bool SqlListModel::ensureLoaded()
{
    if (m_loaded)
        return true;
    // A closed connection returns false without a warning and leaves m_loaded false, so a later
    // call tries again.
    if (!database().isOpen())
        return false;
    try {
        refresh();
        return true;
    } catch (const AppError& e) {
        qWarning("%s", qPrintable(e.fullText()));
        return false;
    }
}

void SqlListModel::clear()
{
    beginResetModel();
    // Field names stay, so columnIndex() and columnCount() keep answering while there are no rows.
    m_rows.clear();
    m_loaded = false;
    endResetModel();
}

int SqlListModel::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant SqlListModel::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    return m_rows[row][c];
}

int SqlListModel::rowOf(const QString& column, const QVariant& v) const
{
    const int c = columnIndex(column);
    if (c < 0 || !v.isValid() || v.isNull())
        return -1;
    // Only QString values use the Turkish comparison; any other type needs an equal QVariant.
    const bool text = v.metaType().id() == QMetaType::QString;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant& x = m_rows[r][c];
        if (text ? TurkishText::compare(x.toString(), v.toString()) == 0 : x == v)
            return r;
    }
    return -1;
}

int SqlListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SqlListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant SqlListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return {};
    const QVariant& v = m_rows[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Money and dates come out formatted for display, while ValueRole and EditRole give the
        // decoded value itself.
        if (v.metaType() == QMetaType::fromType<Money>())
            return DisplayFormat::money(v.value<Money>());
        if (v.metaType().id() == QMetaType::QDateTime)
            return DisplayFormat::date(v.toDateTime());
        return v.toString();
    case Qt::EditRole:
    case SqlPagedModel::ValueRole:
        return v;
    default:
        return {};
    }
}

QVariant SqlListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= m_fields.size())
        return {};
    return m_fields[section];
}

} // namespace savu
