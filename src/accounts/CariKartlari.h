// Rules of the customer cards: the next free code, whether a code is
// already taken, whether a code is in use (ledger rows or voucher legs: then
// the customer can be neither deleted nor recoded, or its history would fall
// out of its statement and balance, and a voucher approved later would post
// to a code no card has). save() applies them all before it writes.
#pragma once

#include "db/Database.h"

namespace savu {

class CariKartlari {
public:
    explicit CariKartlari(Database& db)
        : m_db(db)
    {
    }

    // The greatest all-digit code plus one ("1" to "10" give "11"); "1" when
    // no code is a number.
    QString nextCode();
    // Another card (not `exceptId`) has this code, Turkish case-insensitively.
    bool codeInUse(const QString& code, qint64 exceptId = 0);
    // Ledger rows or voucher legs (customer or fuel supplier) carry the code.
    bool isInUse(const QString& code);
    // Writes the card (`id` 0: a new one) with its title copied into the
    // customer's rows, in one transaction; the code is trimmed and required,
    // and so is the title.
    // Throws AppError with the reason when a rule refuses it.
    qint64 save(qint64 id, const QVariantMap& card);
    // The card and its IBANs in one transaction (CariIban::kaydet); a code
    // changed takes its IBANs along.
    qint64 save(qint64 id, const QVariantMap& card, const QStringList& ibanlar);

    static const QString CodeLockedHint;

private:
    Database& m_db;
};

} // namespace savu
