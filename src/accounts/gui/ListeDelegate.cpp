/*
 * Edits a grid cell through a LookupBox over a shared SqlListModel and stores the chosen key back
 * as text.
 */
#include "accounts/gui/ListeDelegate.h"

#include "ui/LookupBox.h"
#include "ui/SqlListModel.h"

namespace savu {

ListeDelegate::ListeDelegate(SqlListModel* liste, const QString& kolon, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_liste(liste)
    , m_kolon(kolon)
{
}

QWidget* ListeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* b = new LookupBox(parent);
    // The same column serves as both key and shown text, so what the user picks is exactly what
    // the cell stores.
    b->setList(m_liste, m_kolon, m_kolon);
    b->setFrame(false);
    return b;
}

void ListeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<LookupBox*>(editor)->setKey(index.data(Qt::EditRole));
}

void ListeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The key is written as a string, so the cell always gets text.
    model->setData(index, static_cast<LookupBox*>(editor)->key().toString());
}

} // namespace savu
