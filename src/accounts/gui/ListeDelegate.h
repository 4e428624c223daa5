// A grid cell chosen from a shared look-up list (a plate, a transaction
// definition): the cell holds the key as text and is edited in a LookupBox
// over the list, so typing the first letters picks as in the entry dialogs.
#pragma once

#include <QStyledItemDelegate>

namespace savu {

class SqlListModel;

class ListeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ListeDelegate(SqlListModel* liste, const QString& kolon, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    SqlListModel* m_liste;
    QString m_kolon;
};

} // namespace savu
