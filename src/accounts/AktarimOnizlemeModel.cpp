/*
 * Presents one import preview as a flat table, one row per preview line. Its five columns show the
 * sheet row number, the outcome, the code, the name and the explanation. setOnizleme replaces the
 * whole preview inside a model reset, so attached views drop their rows and read everything again;
 * temizle does the same with an empty preview. Cells are coloured by the row's outcome, and the
 * code and name headers change with the import kind.
 */
#include "accounts/AktarimOnizlemeModel.h"

#include <QColor>

namespace savu {

AktarimOnizlemeModel::AktarimOnizlemeModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void AktarimOnizlemeModel::setOnizleme(const AktarimOnizlemesi& onizleme)
{
    // A reset is used rather than row inserts because the new preview can differ in length, kind
    // and header captions, and the reset makes views fetch all of them again.
    beginResetModel();
    m_onizleme = onizleme;
    endResetModel();
}

void AktarimOnizlemeModel::temizle()
{
    setOnizleme({});
}

int AktarimOnizlemeModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_onizleme.satirlar.size());
}

int AktarimOnizlemeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : KolonSayisi;
}

QVariant AktarimOnizlemeModel::data(const QModelIndex& index, int role) const
{
    // The row check stops a view asking for a row that a reset has just removed.
    if (!index.isValid() || index.row() >= m_onizleme.satirlar.size())
        return {};
    const OnizlemeSatiri& s = m_onizleme.satirlar.at(index.row());
    // Tooltips carry the same text as the cell, so a long explanation can be read whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case SatirNo:
            return s.satirNo;
        case Sonuc:
            return AktarimService::sonucAdi(s.sonuc);
        case Kod:
            return s.anahtar;
        case Ad:
            return s.ad;
        case Aciklama:
            return s.aciklama;
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == SatirNo)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Background by outcome: refused rows, updates, and unchanged or skipped rows each get a
    // colour. New rows return an empty QVariant and keep the view's default.
    if (role == Qt::BackgroundRole) {
        switch (s.sonuc) {
        case SatirSonucu::Red:
            return QColor(0xf8, 0xd0, 0xd0);
        case SatirSonucu::Guncelleme:
            return QColor(0xfc, 0xee, 0xc0);
        case SatirSonucu::Degismez:
        case SatirSonucu::Atlanir:
            return QColor(0xe8, 0xe8, 0xe8);
        case SatirSonucu::Yeni:
            return {};
        }
    }
    return {};
}

QVariant AktarimOnizlemeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Only the explanation caption depends on devir. Code and name captions switch on the kind,
    // and customers and balances share the customer captions.
    const bool devir = m_onizleme.tur == AktarimTuru::Devirler;
    switch (section) {
    case SatirNo:
        return QStringLiteral("Satır");
    case Sonuc:
        return QStringLiteral("Sonuç");
    case Kod:
        switch (m_onizleme.tur) {
        case AktarimTuru::Araclar:
            return QStringLiteral("Plaka");
        case AktarimTuru::Personel:
            return QStringLiteral("Kimlik No");
        default:
            return QStringLiteral("Cari Kod");
        }
    case Ad:
        switch (m_onizleme.tur) {
        case AktarimTuru::Araclar:
            return QStringLiteral("Marka");
        case AktarimTuru::Personel:
            return QStringLiteral("Adı Soyadı");
        default:
            return QStringLiteral("Ünvan");
        }
    case Aciklama:
        return devir ? QStringLiteral("Devir / Neden") : QStringLiteral("Açıklama");
    default:
        return {};
    }
}

} // namespace savu
