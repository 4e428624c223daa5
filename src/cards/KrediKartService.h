// The firm's credit cards (TBLKartBilgisi) and their movements
// (TBLKartHareket): a spending laid out in instalments, a payment, the
// figures of a card, and the deletes.
//
// A spending writes one movement per instalment (one row when it has none)
// and, when it was made for a customer's vehicle, one "KrediKartı" row in
// the ledger with the whole amount. The rows of one spending are tied
// together by its group key: the Id the first movement received, written as
// RefId of every instalment and as KaynakId of the ledger row (source
// "KrediKart"). A spending without instalments has no RefId; its ledger row
// carries the movement's own Id. Payments carry RefId 0 and are never posted.
//
// Every save and delete runs in one transaction: a spending is written
// whole or not at all, and deleting it takes its ledger row with it.
#pragma once

#include "cards/TaksitHesabi.h"
#include "db/Database.h"

#include <QDate>

namespace savu {

// The figures of one card; none is stored.
struct KartOzeti {
    Money limit; // KARTLIMIT
    Money bakiye; // debt: every instalment ever recorded less every payment
    Money kalanLimit; // limit less debt
    QDate donemVadesi; // due date of this period; invalid when the statement day is
    Money donemBakiyesi; // movements due on that day
    // Instalments due before that day and not paid: a card's payments pay
    // its instalments off, earliest due first.
    Money geciken;
};

struct KartHarcamasi {
    qint64 kartId = 0;
    QDate tarih;
    QString aciklama;
    Money tutar;
    int taksitSayisi = 1; // 0: a spending without instalments
    QString cariKod; // from the customer search only
    QString unvan;
    QString plaka;

    // Posted to the customer's account only when made for a customer's vehicle.
    bool cariyeIslenir() const { return !cariKod.trimmed().isEmpty() && !plaka.trimmed().isEmpty(); }
};

struct KartOdemesi {
    qint64 id = 0; // 0: a new payment
    qint64 kartId = 0;
    QDate tarih;
    QString aciklama;
    Money tutar;
};

class KrediKartService {
public:
    static inline const QString KartTablosu = QStringLiteral("TBLKartBilgisi");
    static inline const QString HareketTablosu = QStringLiteral("TBLKartHareket");
    // The refusals the user reads.
    static inline const QString HareketVarMesaji = QStringLiteral("Kart'a ait harekletler var silinemez.");
    static inline const QString TutarYokMesaji = QStringLiteral("Tutar girilmemiş! ");
    static inline const QString KartYokMesaji = QStringLiteral("Kart seçilmemiş.");

    explicit KrediKartService(Database& db)
        : m_db(db)
    {
    }

    // ---- cards ------------------------------------------------------------
    // The card's values tidied for writing; throws AppError when the name is
    // missing or the statement day is not a day of a month (1 to 31).
    QVariantMap kartKontrolEt(const QVariantMap& kart) const;
    bool hareketiVar(qint64 kartId);
    // Refused (AppError with HareketVarMesaji) while the card has movements.
    void kartSil(qint64 kartId);
    // The card's statement day; 0 when the card is gone or has none.
    int hesapGunu(qint64 kartId);
    KartOzeti ozet(qint64 kartId, const QDate& bugun = QDate::currentDate());

    // ---- spending ---------------------------------------------------------
    // The instalments the spending would be written with.
    QList<Taksit> taksitler(const KartHarcamasi& h);
    // Writes the spending; returns its group key (the Id of its first
    // movement). Throws AppError, with nothing written, for an amount of 0
    // or less, no card, no date, an invalid statement day, a field too long.
    qint64 harcamaKaydet(const KartHarcamasi& h);

    // ---- payments ---------------------------------------------------------
    // A new payment (id 0) or a change of a recorded one, which keeps its Id.
    // Returns the Id.
    qint64 odemeKaydet(const KartOdemesi& o);
    // A recorded payment; throws AppError when the movement is gone or is
    // not a payment.
    KartOdemesi odemeOku(qint64 hareketId);

    // ---- deleting movements -------------------------------------------------
    // Deletes the movement: with every instalment of its spending and the
    // spending's ledger row when it belongs to one; alone otherwise (a
    // payment, a spending without instalments, then with its ledger row).
    // The stored figures of the customer posted to are recomputed. Returns
    // the number of movements deleted.
    int hareketSil(qint64 hareketId);

    // The movements of a card for its list: by due date, then Id.
    static QString hareketlerSql();

private:
    QVariantMap kart(qint64 kartId);
    Money toplam(const QString& where, const QVariantMap& params);

    Database& m_db;
};

} // namespace savu
