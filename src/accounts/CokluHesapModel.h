// The lines of the multi-line entry sheet while they are typed: a small
// table held in the program, never in the database. It keeps a line on one
// side (an amount typed into "Borç" clears "Alacak" and the other way round)
// and tells when the user has typed a title, so the window can look the
// customer up; the customer's code and currency come only from that look-up.
#pragma once

#include "accounts/CokluHesapService.h"

#include <QAbstractTableModel>

namespace savu {

class CokluHesapModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Kolon { Unvan, Arac, Aciklama, IslemTuru, Borc, Alacak, Doviz, Kod, KolonSayisi };

    explicit CokluHesapModel(QObject* parent = nullptr);

    const QList<CokluHesapSatiri>& satirlar() const { return m_satirlar; }
    const CokluHesapSatiri& satir(int row) const { return m_satirlar.at(row); }
    // Every line removed, one empty line given.
    void temizle();
    // Appends an empty line (amounts 0); returns its row.
    int satirEkle();
    // The customer of a line, as the look-up found it (all empty: none).
    void cariAta(int row, const QString& kod, const QString& unvan, const QString& doviz);
    // The sum of "Borç" or "Alacak"; nothing when it leaves the money range.
    std::optional<Money> toplam(Kolon kolon) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The user typed another title into the line.
    void unvanYazildi(int row);
    void toplamlarDegisti();

private:
    void satirDegisti(int row);

    QList<CokluHesapSatiri> m_satirlar;
};

} // namespace savu
