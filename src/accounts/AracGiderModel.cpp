/*
 * Holds the expense lines typed into the vehicle-expense dialog, in one list that the view reads
 * and edits. setSatirlar replaces the whole list, and setData changes one amount. Each of these
 * emits toplamDegisti, so a listener can read toplam() again. Only the amount column can be
 * edited; the definition names stay as they were loaded.
 */
#include "accounts/AracGiderModel.h"

namespace savu {

AracGiderModel::AracGiderModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void AracGiderModel::setSatirlar(const QList<AracGiderSatiri>& satirlar)
{
    // The reset brackets the swap, so attached views drop their old indexes before the row count
    // changes.
    beginResetModel();
    m_satirlar = satirlar;
    endResetModel();
    emit toplamDegisti();
}

std::optional<Money> AracGiderModel::toplam() const
{
    // The sum starts from a default Money, which an empty list returns unchanged. The AppError
    // that Money's += throws when the sum leaves its range becomes nullopt.
    Money t;
    try {
        for (const AracGiderSatiri& s : m_satirlar)
            t += s.tutar;
    } catch (const AppError&) {
        return std::nullopt;
    }
    return t;
}

int AracGiderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_satirlar.size());
}

int AracGiderModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : KolonSayisi;
}

QVariant AracGiderModel::data(const QModelIndex& index, int role) const
{
    // Rows past the list give an empty QVariant.
    if (!index.isValid() || index.row() >= m_satirlar.size())
        return {};
    const AracGiderSatiri& s = m_satirlar.at(index.row());
    // The name column answers only display and edit, so it gets no right alignment.
    if (index.column() == Aciklama)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(s.tanim) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return s.tutar.toString(2);
    case Qt::EditRole:
        // Editors get the Money itself, not the two-decimal text shown in the cell.
        return QVariant::fromValue(s.tutar);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool AracGiderModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the Gider column takes edits, in agreement with flags().
    if (role != Qt::EditRole || !index.isValid() || index.column() != Gider || index.row() >= m_satirlar.size())
        return false;
    // An emptied cell is no expense.
    m_satirlar[index.row()].tutar = value.isValid() && !value.isNull() ? Money::fromVariant(value) : Money();
    // Only this one cell changed, and then the total is announced.
    emit dataChanged(index, index);
    emit toplamDegisti();
    return true;
}

Qt::ItemFlags AracGiderModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Gider)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant AracGiderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == Aciklama ? QStringLiteral("Açıklama") : QStringLiteral("Gider");
}

} // namespace savu
