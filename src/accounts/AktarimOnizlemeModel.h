// The preview of an import as a table: each row of the file with what it
// becomes and why, coloured by its outcome, so refused rows stand out in a
// list of hundreds.
#pragma once

#include "accounts/AktarimService.h"

#include <QAbstractTableModel>

namespace savu {

class AktarimOnizlemeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Kolon { SatirNo, Sonuc, Kod, Ad, Aciklama, KolonSayisi };

    explicit AktarimOnizlemeModel(QObject* parent = nullptr);

    void setOnizleme(const AktarimOnizlemesi& onizleme);
    void temizle();
    const AktarimOnizlemesi& onizleme() const { return m_onizleme; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    AktarimOnizlemesi m_onizleme;
};

} // namespace savu
