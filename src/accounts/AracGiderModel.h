// The expense lines of the vehicle-expense dialog while they are typed: one
// line per marked definition, its name fixed and its amount ("Gider")
// editable; held in the program, never in the database.
#pragma once

#include "accounts/AracGiderService.h"

#include <QAbstractTableModel>
#include <optional>

namespace savu {

class AracGiderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Kolon { Aciklama, Gider, KolonSayisi };

    explicit AracGiderModel(QObject* parent = nullptr);

    void setSatirlar(const QList<AracGiderSatiri>& satirlar);
    const QList<AracGiderSatiri>& satirlar() const { return m_satirlar; }
    // The sum of the amounts; nothing when it leaves the money range.
    std::optional<Money> toplam() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void toplamDegisti();

private:
    QList<AracGiderSatiri> m_satirlar;
};

} // namespace savu
