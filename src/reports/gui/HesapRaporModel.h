// The account report's grid model: the columns of the report window over a
// HesapRaporu, which reads the rows a page at a time. Opening shows the
// first page at once; the count and totals follow (toplamlariOku), and only
// then does the model hold every row.
#pragma once

#include "reports/HesapRaporu.h"
#include "ui/GridColumn.h"

#include <QAbstractTableModel>
#include <memory>

namespace savu {

class AppError;

struct HesapRaporKolonu {
    GridColumn column;
    bool hidden = false;
};

class HesapRaporModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { ValueRole = Qt::UserRole + 1 };

    explicit HesapRaporModel(QObject* parent = nullptr);
    ~HesapRaporModel() override;

    // The grid's columns in their order, with those hidden at first.
    static const QList<HesapRaporKolonu>& kolonlar();
    int kolon(const QString& name) const; // -1 when unknown

    // Reads the first page. Throws AppError (the model is then empty).
    void ac(Database& db, const HesapRaporFiltresi& filtre);
    // Count and totals; the model grows to every row. Throws AppError.
    void toplamlariOku();
    void temizle();

    bool acik() const { return m_rapor != nullptr; }
    bool toplamHazir() const { return m_rapor && m_rapor->toplamlarHazir(); }
    HesapRaporu* rapor() const { return m_rapor.get(); }
    HesapRaporToplami toplamlar() const { return toplamHazir() ? m_rapor->toplamlar() : HesapRaporToplami {}; }
    QVariant deger(int row, const QString& column) const;
    static QString metin(const GridColumn& column, const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A page could not be read while the grid was painting.
    void okumaHatasi(const QString& message, const QString& detail);

private:
    std::unique_ptr<HesapRaporu> m_rapor;
    int m_count = 0;
    mutable bool m_hataBildirildi = false;
};

} // namespace savu
