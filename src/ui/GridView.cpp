/*
 * Gives the table view whole-row selection, fixed row heights, a grey text over an empty model,
 * and keys turned into signals or into type-to-search. Search works only when the model is a
 * SqlPagedModel: search() asks findPrefix for the first matching row and moves the current index
 * there. m_search builds up the typed text. m_searching tells currentChanged that the move came
 * from a search, so it does not clear that text.
 */
#include "ui/GridView.h"

#include "ui/SqlPagedModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace savu {

GridView::GridView(QWidget* parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    setWordWrap(false);
    // Fixed row heights: the view never measures a million rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(14);
    horizontalHeader()->setHighlightSections(false);
}

void GridView::commitOpenEditor()
{
    if (!isEditing())
        return;
    // Only the editor on the current index is committed and closed; with no editor widget there,
    // nothing happens.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GridView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

void GridView::setIncrementalSearchColumn(const QString& column)
{
    m_searchColumn = column;
    // The typed text is dropped so that a prefix typed for the old column is not searched in the
    // new one.
    m_search.clear();
}

SqlPagedModel* GridView::pagedModel() const
{
    return qobject_cast<SqlPagedModel*>(model());
}

void GridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The text is painted only when there is a model, it has no rows, and the text is not empty.
    if (!model() || model()->rowCount() > 0 || m_emptyText.isEmpty())
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_emptyText);
}

bool GridView::search(const QString& text)
{
    SqlPagedModel* m = pagedModel();
    if (!m)
        return false;
    // Empty text skips the lookup. The result is then true without moving, so a Backspace down to
    // nothing still counts as handled.
    const int row = text.isEmpty() ? -1 : m->findPrefix(m_searchColumn, text);
    if (row < 0)
        return text.isEmpty();
    // If the search column is not in the model, columnIndex gives -1 and qMax puts the cursor on
    // column 0.
    const int col = qMax(0, m->columnIndex(m_searchColumn));
    // Without this flag, currentChanged would see a new row and clear m_search in the middle of a
    // search.
    m_searching = true;
    setCurrentIndex(m->index(row, col));
    scrollTo(m->index(row, col));
    m_searching = false;
    return true;
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    const bool editing = state() == QAbstractItemView::EditingState;
    if (!editing) {
        // Shift and keypad are ignored, so a capital letter can still search and keypad Enter acts
        // like Return.
        const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit enterPressed();
            // In an editable grid, Enter also reaches QTableView; its text is not printable, so it
            // skips the search below.
            if (editTriggers() == NoEditTriggers) {
                event->accept();
                return;
            }
            break;
        case Qt::Key_Insert:
            emit insertPressed();
            event->accept();
            return;
        case Qt::Key_Delete:
            // A plain Delete goes on to QTableView; only Ctrl+Delete is turned into the signal.
            if (mods & Qt::ControlModifier) {
                emit deletePressed();
                event->accept();
                return;
            }
            break;
        case Qt::Key_Escape:
            m_search.clear();
            emit escapePressed();
            event->accept();
            return;
        case Qt::Key_Backspace:
            // Backspace shortens the typed text and searches again; with nothing typed, it falls
            // through to the view.
            if (!m_searchColumn.isEmpty() && !m_search.isEmpty()) {
                m_search.chop(1);
                search(m_search);
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
        const QString t = event->text();
        if (!m_searchColumn.isEmpty() && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && !t.isEmpty()
            && t.at(0).isPrint()) {
            // A letter that finds nothing is not taken, as the user expects
            // from a search that "jumps" rather than filters.
            if (search(m_search + t))
                m_search += t;
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Moving to another row clears the typed text; moving between columns of the same row keeps
    // it.
    if (!m_searching && current.row() != previous.row())
        m_search.clear();
    QTableView::currentChanged(current, previous);
}

} // namespace savu
