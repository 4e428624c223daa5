// Saving, reading and deleting trip vouchers, and keeping each voucher's share
// of the ledger in step with it.
//
// A save stores the voucher with the totals of its calculation, removes the
// ledger rows the voucher posted before and, when it is approved, posts a
// customer debit per leg, a credit per fuel amount and a payment per other
// cost, then moves the stored balances of the customers it touched by the
// difference it made. All of it is
// one transaction: when any statement fails, the voucher and the ledger stay
// as they were and the error reaches the caller.
#pragma once

#include "db/Database.h"
#include "trips/GunlukFis.h"
#include "trips/GunlukHesap.h"

#include <QStringList>

namespace savu {

class GunlukFisService {
public:
    explicit GunlukFisService(Database& db)
        : m_db(db)
    {
    }

    // A new, unsaved voucher with the defaults of "Yeni Fiş": today, the
    // company's default VAT rate (FirmaAyarlari) on every leg, not approved.
    // Nothing is written until it is saved; stored vouchers keep their rates.
    GunlukFis yeni() const;

    // The stored voucher, with its fingerprint; throws AppError when there
    // is none.
    GunlukFis oku(qint64 id);

    // Stores the voucher (a new one gets its Id) and re-posts it. On success
    // `fis` holds what was stored: its Id, the stored amounts and totals.
    // On failure `fis` is left as it was given. A voucher changed or deleted
    // at another desk since it was read is refused (ChangedElsewhere).
    GunlukHesap kaydet(GunlukFis& fis);

    // Removes the voucher and its ledger rows and takes their amounts off the
    // stored balances of its customers, in one transaction. With `surum`,
    // a voucher changed since then is refused, as one already deleted is.
    void sil(qint64 id, const QByteArray& surum = {});

    // The ledger rows a voucher's save posts, column by column, in posting
    // order. `fis` must carry its Id and stored amounts.
    static QList<QVariantMap> defterSatirlari(const GunlukFis& fis);

private:
    // Throws AppError naming the first leg of an approved voucher that would
    // post to no customer card.
    void cariKontrolu(const GunlukFis& fis);

    Database& m_db;
};

} // namespace savu
