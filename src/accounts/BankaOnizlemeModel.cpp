/*
 * Shows a bank statement's preview as a table with one row per proposal and one column per Sutun
 * value; the check box in the first column is the only thing the user can change. The preview is
 * held by value, so code that changes a proposal through onizleme() must then call satirDegisti()
 * to have the view repaint that row.
 */
#include "accounts/BankaOnizlemeModel.h"

namespace savu {

void BankaOnizlemeModel::setOnizleme(const BankaOnizlemesi& o)
{
    // A new preview replaces every row at once, so the view drops any index it was holding.
    beginResetModel();
    m_o = o;
    endResetModel();
}

void BankaOnizlemeModel::satirDegisti(int satir)
{
    // Repaints every column of the row, because one change to a proposal can alter several of its
    // cells together.
    emit dataChanged(index(satir, 0), index(satir, SutunSayisi - 1));
}

int BankaOnizlemeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_o.oneriler.size());
}

int BankaOnizlemeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : SutunSayisi;
}

QVariant BankaOnizlemeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_o.oneriler.size())
        return {};
    const BankaOnerisi& o = m_o.oneriler.at(index.row());
    if (role == Qt::CheckStateRole && index.column() == Kaydet)
        return o.onayli ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && (index.column() == Tutar || index.column() == Guven))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Tooltips repeat the display text, so a description cut off in its cell can still be read in
    // full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Kaydet:
        return o.onayli ? QStringLiteral("Kaydet") : QStringLiteral("Sonraya");
    case Tarih:
        return o.satir.tarih.toString(QStringLiteral("dd.MM.yyyy"));
    case Tutar:
        // The amount is stored as a positive value, and the sign is added only for display: an
        // outgoing 150.00 shows as -150.00.
        return (o.satir.gelen ? QString() : QStringLiteral("-")) + o.satir.tutar.toString(2);
    case KarsiTaraf:
        return o.satir.ad;
    case Aciklama:
        return o.satir.aciklama;
    case Cari:
        return o.cariKod.isEmpty() ? QString() : QStringLiteral("%1 %2").arg(o.cariKod, o.cariUnv);
    case Neden:
        return o.gerekce;
    case Guven:
        // QString::arg fills %1 and keeps the leading %, so 85 shows as %85; a confidence of 0
        // leaves the cell blank.
        return o.guven > 0 ? QStringLiteral("%%1").arg(o.guven) : QString();
    }
    return {};
}

bool BankaOnizlemeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != Kaydet || role != Qt::CheckStateRole)
        return false;
    BankaOnerisi& o = m_o.oneriler[index.row()];
    // A line without a customer cannot be posted; it waits for one.
    o.onayli = value.toInt() == Qt::Checked && !o.cariKod.isEmpty();
    // This is emitted even when the check was refused, so the view redraws the box as unchecked.
    satirDegisti(index.row());
    return true;
}

Qt::ItemFlags BankaOnizlemeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Kaydet)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant BankaOnizlemeModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList basliklar
        = { QStringLiteral("Kaydet"), QStringLiteral("Valör"), QStringLiteral("Tutar"), QStringLiteral("Karşı Taraf"),
              QStringLiteral("Açıklama"), QStringLiteral("Cari"), QStringLiteral("Neden"), QStringLiteral("Güven") };
    // A section outside the eight titles gets an empty title from value().
    return basliklar.value(section);
}

} // namespace savu
