// The record navigator of an editable grid: first, previous, next, last,
// insert, delete, edit, post, cancel and refresh, each enabled as the grid's
// state allows. Buttons are named "first", "prior", "next", "last", "insert",
// "delete", "edit", "post", "cancel", "refresh".
#pragma once

#include <QHash>
#include <QWidget>

class QToolButton;

namespace savu {

class DataGrid;

class DataNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DataNavigator(DataGrid* grid, QWidget* parent = nullptr);
    QToolButton* button(const QString& name) const { return m_buttons.value(name); }

private:
    void updateButtons();

    DataGrid* m_grid;
    QHash<QString, QToolButton*> m_buttons;
};

} // namespace savu
