// A small list read whole from the database (customers, plates, staff,
// transaction types, cards) for look-up boxes. Values are decoded by the
// schema of `table`; SqlPagedModel::ValueRole gives the value, DisplayRole
// the text. The owner calls refresh() after a change so every look-up that
// shows the list sees it at once.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace savu {

class Database;

class SqlListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SqlListModel(const QString& table, const QString& sql, QObject* parent = nullptr);

    void setDatabase(Database* db) { m_db = db; }
    // Reads the list again. Throws AppError.
    void refresh();
    // Reads the list once if it has not been read and the connection is
    // open; false when it could not be read.
    bool ensureLoaded();
    bool isLoaded() const { return m_loaded; }
    // Forgets the rows (the connection closed); the next ensureLoaded() reads again.
    void clear();

    int columnIndex(const QString& name) const;
    QVariant value(int row, const QString& column) const;
    // First row whose `column` equals `v` (texts Turkish case-insensitively); -1 if none.
    int rowOf(const QString& column, const QVariant& v) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Database& database() const;

    Database* m_db = nullptr;
    QString m_table;
    QString m_sql;
    QStringList m_fields;
    QList<QVariantList> m_rows;
    bool m_loaded = false;
};

} // namespace savu
