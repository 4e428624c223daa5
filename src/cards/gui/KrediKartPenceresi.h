// "Kredi Kart Bilgileri": the firm's credit cards and, for the card chosen in
// the list, its movements and its figures: the remaining limit, the card's
// debt and the balance of the current statement period. From here the user
// records a spending or a payment (in their own windows), changes a payment,
// deletes a spending with its ledger row, and previews or designs the
// period's statement.
//
// The figures and the movement list follow the current card and are read
// again after every save of the spending and payment windows, so they never
// show an earlier state.
#pragma once

#include "ui/CardWindow.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace savu {

class DataGrid;
class Database;
class MoneyEdit;

class KrediKartPenceresi : public CardWindow {
    Q_OBJECT
public:
    static inline const QString SilmeSorusu = QStringLiteral("Silmek istdiğinize emin misiniz?");

    explicit KrediKartPenceresi(QWidget* parent = nullptr);

    DataGrid* hareketler() const { return m_hareketler; }
    qint64 kartId() const; // the current card; 0 when none (or a new one being typed)
    // A movement of the list made current by its Id.
    bool hareketeGit(qint64 hareketId);

public slots:
    // The main window's command: the card list read again.
    void listAll();
    // Shows the window on the card of a spending, its movement current (a
    // ledger row of the spending opens it). `kaynakId` is the spending's
    // group key or, without instalments, its movement's Id. False when the
    // spending is gone.
    bool harcamayiGoster(qint64 kaynakId);
    // The current card's movements and figures read again.
    void ozetiYenile();
    // "Harcama" and "Ödeme" of "Yeni Ekle": the entry windows, emptied, with
    // the current card chosen.
    void kartHarcama();
    void kartOdeme();
    // "Düzenle": the selected payment in the payment window; nothing for
    // other movements.
    void odemeDuzenle();
    // "Sil" of the movements: the selected movement with its spending.
    void hareketSil();
    // "Ekstre": the statement of the current period; "Tasarım" its template.
    void ekstre();
    void tasarim();
    // "Düzenle" and "Sil" of the cards.
    void kartDuzenle();
    void kartSil();

protected:
    void showEvent(QShowEvent* event) override;
    QVariantMap checked(const QVariantMap& values, qint64 id) const override;

private:
    Database& db() const;
    void kaydedildi(qint64 kartId);

    QLineEdit* m_idKutusu;
    DataGrid* m_hareketler;
    MoneyEdit* m_kalanLimit;
    MoneyEdit* m_kartBakiyesi;
    MoneyEdit* m_donemBakiyesi;
    QLabel* m_donemVadesi;
    MoneyEdit* m_geciken;
};

} // namespace savu
