// Rules of the customer cards that the card window asks before it writes:
// the next free code, whether a code is already taken, whether a customer
// has ledger rows (then it can be neither deleted nor recoded, or its
// history would fall out of its statement and balance).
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
    bool hasMovements(const QString& code);

private:
    Database& m_db;
};

} // namespace savu
