/*
 * Shows amounts right-aligned with a fixed number of decimals and edits them in a MoneyEdit.
 * initStyleOption formats the raw value through displayText, preferring ValueRole over EditRole.
 * createEditor, setEditorData and setModelData move the value between model and editor as Money,
 * and an emptied editor writes a null.
 */
#include "ui/AmountDelegate.h"

#include "ui/DisplayFormat.h"
#include "ui/MoneyEdit.h"
#include "ui/SqlPagedModel.h"

namespace savu {

AmountDelegate::AmountDelegate(int decimals, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_decimals(decimals)
{
}

QString AmountDelegate::displayText(const QVariant& value, const QLocale&) const
{
    // A null or missing value shows as an empty cell, not as a zero amount.
    if (!value.isValid() || value.isNull())
        return {};
    return DisplayFormat::amount(Money::fromVariant(value), m_decimals);
}

void AmountDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Format the value itself, never the display text of some other layer.
    const QVariant v = index.data(SqlPagedModel::ValueRole);
    // A model without ValueRole gives an invalid variant here, and the edit value is formatted
    // instead.
    option->text = displayText(v.isValid() ? v : index.data(Qt::EditRole), option->locale);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

QWidget* AmountDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* e = new MoneyEdit(parent);
    e->setDecimals(m_decimals);
    e->setFrame(false);
    return e;
}

void AmountDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant v = index.data(Qt::EditRole);
    static_cast<MoneyEdit*>(editor)->setValue(
        v.isNull() || !v.isValid() ? std::nullopt : std::optional(Money::fromVariant(v)));
}

void AmountDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* e = static_cast<MoneyEdit*>(editor);
    // Text of only spaces clears the cell to a null value.
    if (e->text().trimmed().isEmpty())
        model->setData(index, QVariant());
    else if (const auto v = e->value())
        model->setData(index, QVariant::fromValue(*v));
    // Unreadable text is not taken; the cell keeps its amount.
}

} // namespace savu
