// The single-row entry dialog of the account transactions window, one
// layout for the six kinds (customer debit and collection, personnel payment
// and receivable, miscellaneous collection and payment): a date, the party
// (customer by code or title, or a person), a vehicle, the transaction type,
// a description and the amount, with "?" buttons that open the card windows.
//
// The dialog holds its row in its editors only. "Kaydet" hands it to
// HesapIslemService, which writes it in one transaction; "Vazgeç", Esc or
// closing the window drop it, and nothing of it is left behind for a later
// save to pick up.
#pragma once

#include "accounts/HesapGirisi.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace savu {

class CardButton;
class Database;
class DateBox;
class LookupBox;
class MoneyEdit;

class HesapGirisFormu : public QDialog {
    Q_OBJECT
public:
    explicit HesapGirisFormu(GirisTuru tur, QWidget* parent = nullptr, Database* db = nullptr);

    GirisTuru tur() const { return m_tur; }
    // A new row: today's date and the dialog's kind, every other field empty.
    void yeniKayit();
    // The stored row, for changing. Throws AppError when it is gone.
    void kayitAc(qint64 id);
    // Id of the row the editors hold (0: a new one).
    qint64 kayitId() const { return m_id; }

    // The row as the editors hold it; the amount is left out when the box
    // does not hold a readable one.
    HesapGirisi giris() const;

    // "Kaydet": writes the row and closes; false (the dialog stays, with
    // what was typed) when it was refused or failed, the reason shown.
    bool kaydet();

signals:
    // A row was written (the list moves to it).
    void kaydedildi(qint64 id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void kur();
    void cariSecildi(LookupBox* secilen);
    void bosalt();

    Database& m_db;
    GirisTuru m_tur;
    qint64 m_id = 0;
    QByteArray m_surum; // the opened row's fingerprint: another desk's change is found at the save
    // Title of a stored row whose customer is no longer in the list.
    QString m_kayitliUnvan;

    QGroupBox* m_kutu = nullptr;
    DateBox* m_tarih = nullptr;
    LookupBox* m_cariKod = nullptr;
    LookupBox* m_cariUnv = nullptr;
    LookupBox* m_personel = nullptr;
    LookupBox* m_plaka = nullptr;
    LookupBox* m_islemTuru = nullptr;
    QLineEdit* m_aciklama = nullptr;
    MoneyEdit* m_tutar = nullptr;
    QPushButton* m_kaydet = nullptr;
};

} // namespace savu
