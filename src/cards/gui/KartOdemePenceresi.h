// "Kart Ödeme": a payment towards a credit card's debt, new or a recorded
// one changed. A payment lowers the card's debt and is not posted to the
// ledger. The number box shows the Id of the payment being changed; empty,
// the window records a new one.
#pragma once

#include "cards/KrediKartService.h"

#include <QWidget>

class QLineEdit;

namespace savu {

class DateBox;
class LookupBox;
class MoneyEdit;

class KartOdemePenceresi : public QWidget {
    Q_OBJECT
public:
    explicit KartOdemePenceresi(QWidget* parent = nullptr);

    // Emptied for a new payment on the given card (0: none), dated today.
    void yeniOdeme(qint64 kartId);
    // The recorded payment, for changing. Throws AppError when the movement
    // is gone or is not a payment.
    void odemeAc(qint64 hareketId);
    KartOdemesi odeme() const;
    // F2: saves; true when saved (the window then closes).
    bool kaydet();

signals:
    void kaydedildi(qint64 kartId);

private:
    void goster(const KartOdemesi& o);

    DateBox* m_tarih;
    LookupBox* m_kart;
    QLineEdit* m_aciklama;
    MoneyEdit* m_tutar;
    QLineEdit* m_no;
};

} // namespace savu
