// "Cari Borç / Alacak Raporu": the customers whose ledger balance is not
// zero (CariBARaporu). The title box and the "Borç"/"Alacak" boxes list again
// on every change; at least one of the two boxes stays ticked. The grid shows
// the live balance; the footer under it sums the stored balances of the
// cards listed, so a difference between the two shows that the stored
// figures lag behind, which "Kontrol" mends. "  Yazdır  " previews the list.
//
// The main window only shows the window: the list stays empty until the
// first listing, and "Kontrol" before it lists first.
#pragma once

#include "reports/CariBARaporu.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace savu {

class DataGrid;

class CariBARaporPenceresi : public QWidget {
    Q_OBJECT
public:
    // Above this many customers "Kontrol" shows its progress.
    static constexpr int IlerlemeSiniri = 200;

    explicit CariBARaporPenceresi(QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    CariBAFiltre filtre() const;
    bool listelendi() const { return m_listelendi; }

public slots:
    // "  Listele   "; false when the listing failed (the error was shown).
    bool Listele();
    // "  Yazdır  "
    void RzToolButton3Click();
    // "Kontrol"
    void RzToolButton4Click();

private:
    void kutuTiklandi(QCheckBox* tiklanan, QCheckBox* diger);
    void altToplamiYaz();

    QLineEdit* m_unvan;
    QCheckBox* m_borc;
    QCheckBox* m_alacak;
    DataGrid* m_grid;
    bool m_listelendi = false;
};

} // namespace savu
