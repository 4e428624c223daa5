// Rules of the vehicle cards. A plate names a vehicle in vouchers, ledger
// rows and the monthly report, which find it by comparing texts: two cards
// whose plates differ only in case or blanks ("34 ABC 123", "34 abc  123 ")
// would split one vehicle's figures, so a plate is unique in that sense.
#pragma once

#include "db/Database.h"

namespace savu {

class AracKartlari {
public:
    explicit AracKartlari(Database& db)
        : m_db(db)
    {
    }

    // The plate as it is kept: no blanks at the ends, one blank between parts.
    static QString plaka(const QString& typed);
    // Another card (not `exceptId`) has this plate, Turkish
    // case-insensitively and ignoring blanks as plaka() tidies them.
    bool plakaKullaniliyor(const QString& plaka, qint64 exceptId = 0);
    // The card's values tidied for writing; throws AppError when the plate
    // is empty or another card has it.
    QVariantMap kontrolEt(const QVariantMap& card, qint64 id);

private:
    Database& m_db;
};

} // namespace savu
