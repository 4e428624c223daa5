// "Stok Kartı": the stock cards (TBLStok). The list shows the first 100
// cards by code; its filter row reaches every card. The code is typed only
// while a new card is entered; afterwards it is fixed. Every save writes the
// day's price row and the card's name into its movement details
// (StokKartlari); "Sil" refuses a card with movements; the button beside
// the sale price opens the card's price history ("StkFiyat1").
#pragma once

#include "ui/CardWindow.h"

class QLineEdit;

namespace savu {

class StokKartPenceresi : public CardWindow {
    Q_OBJECT
public:
    static constexpr int ListLimit = 100;

    explicit StokKartPenceresi(QWidget* parent = nullptr);

public slots:
    // Reads the list again (the main window's "Stok Kartı").
    void requery();
    // "Düzenle": the current card into edit mode (its code stays fixed).
    void RzToolButton2Click();
    // "Kaydet": saves the card, changed or not (each save is a price row).
    void RzToolButton3Click();
    // "Sil": refused for a card with movements, else asked and deleted.
    void RzToolButton5Click();
    // The price history of the current card.
    void SpeedButton1Click();

protected:
    qint64 write(const QVariantMap& values, qint64 id) override;

private:
    QLineEdit* m_kod;
};

} // namespace savu
