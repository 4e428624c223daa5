// The table view inside a DataGrid: whole-row selection, the text shown when
// there are no rows, and typing-to-search in one column.
#pragma once

#include <QTableView>

namespace savu {

class SqlPagedModel;

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }
    // Typing while the grid has focus jumps to the first row whose text in
    // this column begins with what was typed. Empty: off.
    void setIncrementalSearchColumn(const QString& column);
    QString incrementalSearchColumn() const { return m_searchColumn; }
    QString searchText() const { return m_search; }
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Takes what an open cell editor holds into the model and closes it.
    void commitOpenEditor();

signals:
    // Enter in the grid (when not editing).
    void enterPressed();
    void insertPressed();
    void deletePressed();
    void escapePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    SqlPagedModel* pagedModel() const;
    bool search(const QString& text);

    QString m_emptyText;
    QString m_searchColumn;
    QString m_search;
    bool m_searching = false;
};

} // namespace savu
