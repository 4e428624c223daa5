#include "ui/LookupBox.h"

#include "ui/SqlListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTableView>

namespace savu {

LookupBox::LookupBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this] {
        m_orphan = QVariant();
        setPlaceholderText(QString());
        emit picked();
    });
}

void LookupBox::setList(SqlListModel* list, const QString& displayColumn, const QString& keyColumn)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_keyColumn = keyColumn;
    m_displayColumn = displayColumn;
    setModel(list);
    setModelColumn(qMax(0, list->columnIndex(displayColumn)));
    connect(list, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_keptKey = key(); });
    connect(list, &QAbstractItemModel::modelReset, this, [this] {
        setModelColumn(qMax(0, m_list->columnIndex(m_displayColumn))); // known after the first read
        applyListColumns();
        setKey(m_keptKey);
    });
    setKey(QVariant());
}

void LookupBox::setListColumns(const QStringList& columns)
{
    m_listColumns = columns;
    auto* v = new QTableView(this);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->verticalHeader()->hide();
    v->horizontalHeader()->hide();
    v->setShowGrid(false);
    v->setWordWrap(false);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setView(v);
    applyListColumns();
}

void LookupBox::applyListColumns()
{
    auto* v = qobject_cast<QTableView*>(view());
    if (!v || !m_list)
        return;
    int width = 0;
    for (int c = 0; c < m_list->columnCount(); ++c) {
        const bool shown
            = m_listColumns.contains(m_list->headerData(c, Qt::Horizontal).toString(), Qt::CaseInsensitive);
        v->setColumnHidden(c, !shown);
        if (shown) {
            v->resizeColumnToContents(c);
            width += v->columnWidth(c);
        }
    }
    v->setMinimumWidth(width + 24);
}

void LookupBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool search = currentIndex() < 0 && count() > 0 && !text.isEmpty() && text.at(0).isPrint()
        && !text.at(0).isSpace() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!search)
        return QComboBox::keyPressEvent(event);
    // While nothing is chosen, the combo box's type-to-find searches the
    // list's first column (a key, not what the box shows). Standing on the
    // last row first makes it start over at the first row of the shown one.
    const int last = count() - 1;
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(last);
    }
    QComboBox::keyPressEvent(event);
    if (currentIndex() != last)
        return; // found, and announced as a choice
    if (itemText(last).startsWith(text, Qt::CaseInsensitive)) {
        emit activated(last);
    } else {
        const QSignalBlocker quiet(this);
        setCurrentIndex(-1);
    }
}

QVariant LookupBox::key() const
{
    if (!m_list || currentIndex() < 0)
        return m_orphan;
    return m_list->value(currentIndex(), m_keyColumn);
}

void LookupBox::setKey(const QVariant& key)
{
    const int row = m_list ? m_list->rowOf(m_keyColumn, key) : -1;
    const bool orphan = row < 0 && key.isValid() && !key.isNull() && !key.toString().isEmpty();
    m_orphan = orphan ? key : QVariant();
    // Emptying the placeholder of a box that shows nothing makes QComboBox
    // pick its first row: the placeholder goes first, the row after it.
    setPlaceholderText(orphan ? key.toString() : QString());
    setCurrentIndex(row);
}

QVariant LookupBox::value(const QString& column) const
{
    return m_list && currentIndex() >= 0 ? m_list->value(currentIndex(), column) : QVariant();
}

} // namespace savu
