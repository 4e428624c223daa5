// How every grid shows and edits amounts: the value travels as a Money in
// SqlPagedModel::ValueRole, is shown "#,##0.00" (or "#0.000" for quantities)
// and is edited in a MoneyEdit, which takes as many decimals as it shows and
// keeps a stored amount's further decimals until the cell is changed.
#pragma once

#include <QStyledItemDelegate>

namespace savu {

class AmountDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AmountDelegate(int decimals = 2, QObject* parent = nullptr);

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    int m_decimals;
};

} // namespace savu
