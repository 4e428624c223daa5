/*
 * Turns a grid into a voucher-style line editor. Enter commits the cell and moves along the
 * configured entry columns, whether or not a cell editor is open, and at the end of that list it
 * emits satirSonu so the window can decide what follows. The editor filter installed in edit and
 * the keyPressEvent override cover those two cases, and both end in ileri. A footer widget,
 * created on first request, carries one bold right-aligned label per column. altSatiriYerlestir
 * repositions the labels after column resizes and moves, horizontal scrolling and geometry passes,
 * and does nothing until the footer exists.
 */
#include "accounts/gui/SatirGridi.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

namespace savu {

namespace {

    // True only for a key press of Return or keypad Enter with neither Ctrl nor Alt held; Shift is
    // not masked, so Shift+Enter also counts.
    bool enterMi(const QEvent* event)
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<const QKeyEvent*>(event);
        return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    }

} // namespace

SatirGridi::SatirGridi(QWidget* parent)
    : GridView(parent)
{
    // Single cells are selected, not whole rows, so the current cell is what Enter moves between.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing any key on a cell opens its editor, as do the edit key and a click on an already
    // selected cell; double-click is not among the triggers.
    setEditTriggers(
        QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Each of these three signals re-lays the footer labels, so they follow column widths, column
    // order and horizontal scrolling.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &SatirGridi::altSatiriYerlestir);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &SatirGridi::altSatiriYerlestir);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &SatirGridi::altSatiriYerlestir);
}

void SatirGridi::duzenlemeyiBitir()
{
    // Outside editing there is nothing to commit, so the window may call this before every save
    // without checking.
    if (state() != QAbstractItemView::EditingState)
        return;
    // commitData writes the editor's value into the model before closeEditor closes it, so a save
    // made right after sees the typed text.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void SatirGridi::hucreyeGit(int row, int column)
{
    const QModelIndex i = model()->index(row, column);
    setCurrentIndex(i);
    scrollTo(i);
    setFocus();
}

bool SatirGridi::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // When the base class opens no editor (a cell that cannot be edited, or a trigger that is not
    // enabled), nothing is installed and false is passed on.
    if (!QTableView::edit(index, trigger, event))
        return false;
    // The delegate's own filter would only close the editor on Enter; this
    // one, installed later, sees the key first and moves on.
    if (QWidget* editor = indexWidget(index))
        editor->installEventFilter(this);
    return true;
}

bool SatirGridi::eventFilter(QObject* watched, QEvent* event)
{
    // Only a plain Enter on the editor of the current cell is taken over; any other event, or an
    // Enter from another watched widget, goes to the base filter unchanged.
    if (enterMi(event) && watched->isWidgetType() && state() == QAbstractItemView::EditingState) {
        auto* editor = static_cast<QWidget*>(watched);
        if (indexWidget(currentIndex()) == editor) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            // The value is committed and the editor closed before moving, so ileri starts from the
            // committed cell; returning true stops the key here.
            ileri();
            return true;
        }
    }
    return GridView::eventFilter(watched, event);
}

void SatirGridi::keyPressEvent(QKeyEvent* event)
{
    // Without an open editor, Enter is consumed here and walks on; while editing, the key reaches
    // the editor and the filter above handles it.
    if (enterMi(event) && state() != QAbstractItemView::EditingState) {
        event->accept();
        ileri();
        return;
    }
    GridView::keyPressEvent(event);
}

void SatirGridi::ileri()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // at is the current column's place in the entry list, or -1 if the column is not in it.
    // Example: with list {1, 3, 4} and current column 3, at is 1 and the cursor goes to column 4;
    // on column 4, at is 2, the last place, so satirSonu is emitted.
    const int at = m_kolonlar.indexOf(current.column());
    if (at >= 0 && at + 1 < m_kolonlar.size()) {
        hucreyeGit(current.row(), m_kolonlar.at(at + 1));
        return;
    }
    // With list {1, 3, 4}, column 0 lies left of the first entry column and jumps to column 1;
    // column 2 is off the list but right of its start, so it ends the line, as does any column
    // when the list is empty.
    if (at < 0 && !m_kolonlar.isEmpty() && current.column() < m_kolonlar.first()) {
        hucreyeGit(current.row(), m_kolonlar.first());
        return;
    }
    emit satirSonu(current.row());
}

QWidget* SatirGridi::altSatir()
{
    // Created without a parent on first request; its height is one text line of the grid's font
    // plus 8 pixels.
    if (!m_alt) {
        m_alt = new QWidget;
        m_alt->setObjectName(QStringLiteral("footerRow"));
        m_alt->setFixedHeight(fontMetrics().height() + 8);
    }
    return m_alt;
}

QLabel* SatirGridi::altEtiket(int column)
{
    // Indexing the hash by reference inserts a null entry for a new column, which is then filled,
    // so each column gets at most one label; the call also creates the footer row.
    QLabel*& l = m_altEtiketler[column];
    if (!l) {
        l = new QLabel(altSatir());
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setContentsMargins(0, 0, 4, 0);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        // A new label is placed at once instead of waiting for the next resize or scroll.
        altSatiriYerlestir();
    }
    return l;
}

void SatirGridi::updateGeometries()
{
    // The base class places the headers and viewport first, so the footer is aligned against their
    // updated positions.
    GridView::updateGeometries();
    altSatiriYerlestir();
}

void SatirGridi::altSatiriYerlestir()
{
    if (!m_alt)
        return;
    // The footer row starts where the grid starts, so the viewport's offset
    // inside the grid lines the labels up with the columns.
    const int origin = viewport()->geometry().x();
    QHeaderView* header = horizontalHeader();
    for (auto it = m_altEtiketler.cbegin(); it != m_altEtiketler.cend(); ++it) {
        const int column = it.key();
        // sectionViewportPosition already includes horizontal scrolling and moved sections; a
        // column scrolled off to the left gets a negative x, and its label is clipped by the
        // footer widget.
        it.value()->setGeometry(
            origin + header->sectionViewportPosition(column), 0, header->sectionSize(column), m_alt->height());
        // Labels of hidden columns are hidden, not removed, and show again when their column does.
        it.value()->setVisible(!header->isSectionHidden(column));
    }
}

} // namespace savu
