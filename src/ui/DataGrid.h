// The list widget every window uses: a grid over one SQL query, with a
// filter row above the columns that filters in the database as the user
// types, totals under the columns summed by the database, the text shown
// when there are no rows, typing-to-search in one column, a colour per row,
// and the position "[row/count]" for a status bar. Rows load on demand
// (SqlPagedModel), so a list of a million rows opens at once.
//
// A window declares its grid by column names:
//
//   grid->setColumns({{"CariKod", "Kod"}, {"CariUnv", "Ünvan", ColumnKind::Text, 220},
//                     {"Bakiye", "Bakiye", ColumnKind::Money, 100, true}});
//   grid->setQuery("SELECT ... FROM TBLCari", {}, "Id");   // bound params only
//   grid->setFilterRowVisible(true);
//   grid->setIncrementalSearchColumn("CariUnv");
//   grid->select();
//
// Editable grids (setEditable) edit one table row by row: typing puts the
// row into edit state, leaving the row or post() writes it, Insert adds a
// row, Ctrl+Del deletes, Esc cancels. setEditableColumns() edits only some
// columns of rows that are neither added nor deleted. Text editors take no
// more characters than the table's column holds.
#pragma once

#include "ui/GridColumn.h"
#include "ui/SqlPagedModel.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace savu {

class GridView;

class DataGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
public:
    static inline const QString VeriYok = QStringLiteral("<Veri Yok>");

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    SqlPagedModel* model() const { return m_model; }
    GridView* view() const { return m_view; }

    void setColumns(const GridColumns& columns);
    void setQuery(const QString& sql, const QVariantMap& params = {}, const QString& orderBy = QStringLiteral("Id"));
    void setTable(const QString& table) { m_model->setTable(table); }
    void setKeyColumn(const QString& column) { m_model->setKeyColumn(column); }
    // Runs the query again, keeping the current row (by key) where it can.
    // Throws AppError.
    void select();
    // Writes a row being typed, then select(), errors shown to the user;
    // false when either failed.
    bool refresh();

    void setFilterRowVisible(bool visible);
    void setFilterHint(const QString& hint); // placeholder text of the filter boxes
    void setEmptyText(const QString& text);
    QString emptyText() const;
    void setIncrementalSearchColumn(const QString& column);
    void setRowColour(SqlPagedModel::RowColour colour) { m_model->setRowColour(std::move(colour)); }

    int currentRow() const;
    void setCurrentRow(int row);
    QVariant currentValue(const QString& column) const;
    QVariant currentKey() const;
    QVariantMap currentRecord() const;
    bool moveToKey(const QVariant& key);
    QString positionText() const { return m_position; }
    // Every row, counted now if the count is still to come, and the new
    // row being typed.
    int rowCount() const
    {
        m_model->totalCount();
        return m_model->rowCount();
    }

    QLineEdit* filterEdit(const QString& column) const { return m_filters.value(column.toLower()); }
    QLabel* footerLabel(const QString& column) const { return m_footers.value(column.toLower()); }

    // ---- editing (messages shown, false on failure) -------------------------------
    void setEditable(bool editable);
    // Only these columns are edited, in place, each row written back by its
    // key when the grid leaves it (or on post()); no row is added or
    // deleted. The cell cursor stays in an editable column.
    void setEditableColumns(const QStringList& columns);
    // At most this many rows, the first in order; the filter row reaches
    // every row of the query.
    void setRowLimit(int rows) { m_model->setRowLimit(rows); }
    bool insertRow();
    bool post();
    void cancel();
    bool removeCurrent();
    void beginEditCurrent(); // opens the editor of the current cell
    // In a grid whose rows are fixed and one column is typed (FaturaNo1):
    // the cell cursor to that column of the current row.
    void duzenlenenSutunaGit();

signals:
    void positionChanged(const QString& text);
    void currentRowChanged(int row);
    // Double click or Enter on a row (choosers close on it).
    void rowActivated(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutBars();
    void updatePosition();
    void updateFooter();
    void onCurrentRowChanged(int row, int previous);

    SqlPagedModel* m_model;
    GridView* m_view;
    QWidget* m_filterBar;
    QWidget* m_footerBar;
    QHash<QString, QLineEdit*> m_filters; // lower-cased column name
    QHash<QString, QLabel*> m_footers;
    QString m_position;
    QString m_filterHint;
    bool m_filterRow = false;
    bool m_fareIle = false; // a mouse button is down on the rows
};

} // namespace savu
