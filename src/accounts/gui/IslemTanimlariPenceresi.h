// "İşlem Tanımları": the list of transaction-type names (TBLCTanim) that the
// entry dialogs offer, the account report filters by and, where "Seçim" is
// ticked, the vehicle-expense dialog lists as its lines. Edited directly in
// the grid; every change is written at once and the shared list follows, so
// the entry dialogs see a new name without reopening.
//
// Below the list, "Firma Ayarları" holds the company's own settings
// (FirmaAyarlari): the firm's title printed on every report and the VAT rate
// new vouchers start with, and whether the stock cards are offered. They
// are written by "Ayarları Kaydet" and, like a
// row being typed in the grid, when the window closes; a value that is
// refused keeps the window open with what was typed.
#pragma once

#include "db/FirmaAyarlari.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace savu {

class DateBox;

class DataGrid;
class DataNavigator;

class IslemTanimlariPenceresi : public QDialog {
    Q_OBJECT
public:
    explicit IslemTanimlariPenceresi(QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }

    // Writes the settings when they differ from what was read; false (after
    // telling the user why) when a value is refused.
    bool ayarlariKaydet();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ayarlariOku();
    FirmaAyarlari ayarlar() const;

    DataGrid* m_grid;
    DataNavigator* m_navigator;
    QLineEdit* m_firmaUnvani;
    QLineEdit* m_kdvOrani;
    QPushButton* m_ayarKaydet;
    QCheckBox* m_stokModulu; // the stock cards are offered
    DateBox* m_kilitliDonemSonu; // nothing dated on or before it is written
    QDate m_kilitOkunan;
    bool m_stokOkunan = false;
    FirmaAyarlari::Degerler m_okunan; // as last read or written
};

} // namespace savu
