// "Kart Hareket": one purchase made with a credit card. The user types the
// date, picks the card, describes the purchase, types the amount and the
// number of instalments and may name the customer and the vehicle it was
// made for; the window shows the instalments with their due dates as the
// user types, and "Kaydet" (F2) hands the spending to KrediKartService.
//
// The instalment table is computed again whenever the amount, the count, the
// date or the card changes, so what the window shows is what is saved.
// A refused save keeps the window and everything typed.
#pragma once

#include "cards/KrediKartService.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace savu {

class DateBox;
class LookupBox;
class MoneyEdit;

class KartHarcamaPenceresi : public QWidget {
    Q_OBJECT
public:
    explicit KartHarcamaPenceresi(QWidget* parent = nullptr);

    // Every field emptied for a new spending: today, the given card (0:
    // none), amount 0, one instalment.
    void yeniHarcama(qint64 kartId);
    // The spending as the editors hold it now.
    KartHarcamasi harcama() const;
    // F2: saves; true when saved (the window then closes).
    bool kaydet();

    QTableWidget* taksitTablosu() const { return m_taksitler; }

signals:
    // A spending was written for this card.
    void kaydedildi(qint64 kartId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void taksitHesapla();
    void kartDegisti();
    void cariBilgisi();
    // Enter in the title box: the customer with that title, chosen from
    // the search when several have it.
    void unvanAra();
    // The ellipsis (or F4): the customer search.
    void cariSec();
    Database& db() const;

    DateBox* m_tarih;
    LookupBox* m_kart;
    QLineEdit* m_kartNo;
    QLineEdit* m_aciklama;
    MoneyEdit* m_tutar;
    QSpinBox* m_taksitSayisi;
    QLineEdit* m_cariKod;
    QLineEdit* m_unvan;
    LookupBox* m_plaka;
    QTableWidget* m_taksitler;
    QLabel* m_toplam;
    QLabel* m_uyari;
    QLabel* m_cariNotu;
};

} // namespace savu
