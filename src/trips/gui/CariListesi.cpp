/*
 * Passes the shared customer list through row for row, but answers the display and edit roles with
 * code and title joined by a dash and gives code and title their own roles; any other role goes to
 * the source model.
 */
#include "trips/gui/CariListesi.h"

#include "ui/SqlListModel.h"

namespace savu {

CariListesi::CariListesi(SqlListModel* kaynak, QObject* parent)
    : QIdentityProxyModel(parent)
    , m_kaynak(kaynak)
{
    setSourceModel(kaynak);
}

QString CariListesi::gosterim(const QString& kod, const QString& unvan)
{
    // A row with neither code nor title shows as empty rather than as a lone dash.
    if (kod.isEmpty() && unvan.isEmpty())
        return {};
    return kod + QStringLiteral(" — ") + unvan;
}

QVariant CariListesi::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = mapToSource(index).row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return gosterim(m_kaynak->value(row, QStringLiteral("CariKod")).toString(),
            m_kaynak->value(row, QStringLiteral("CariUnv")).toString());
    case KodRole:
        return m_kaynak->value(row, QStringLiteral("CariKod")).toString();
    case UnvanRole:
        return m_kaynak->value(row, QStringLiteral("CariUnv")).toString();
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

} // namespace savu
