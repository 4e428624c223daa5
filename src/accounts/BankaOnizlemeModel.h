// The proposals of a bank statement as the window lists them: one row per
// new line, the first column checkable ("Kaydet": post it or leave it for
// later).
#pragma once

#include "accounts/BankaHareketService.h"

#include <QAbstractTableModel>

namespace savu {

class BankaOnizlemeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Sutun { Kaydet, Tarih, Tutar, KarsiTaraf, Aciklama, Cari, Neden, Guven, SutunSayisi };

    using QAbstractTableModel::QAbstractTableModel;

    void setOnizleme(const BankaOnizlemesi& o);
    BankaOnizlemesi& onizleme() { return m_o; }
    void satirDegisti(int satir);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    BankaOnizlemesi m_o;
};

} // namespace savu
