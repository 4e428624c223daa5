// The debt/receivable report: the customers whose ledger balance is not
// zero, debtors ("Borç": the balance is positive), creditors ("Alacak":
// negative) or both, whose title begins with what the user typed (Turkish,
// case-insensitive). The balance is computed from the ledger when listing;
// the stored figures of the cards (CariBorc, CariAlacak, CariBakiye) may lag
// behind it, and "Kontrol" rewrites them for the customers listed.
#pragma once

#include "db/Money.h"
#include "reports/ReportDataset.h"

#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace savu {

class Database;

struct CariBAFiltre {
    QString unvan; // beginning of the title; empty: every customer with a title
    bool borc = true;
    bool alacak = true; // neither ticked reads as both
};

class CariBARaporu {
public:
    // The listing statement with its bound values; columns of TBLCari and the
    // live balance "Bakiye". No ORDER BY: the list orders by CariKod, Id.
    static QString sql(const CariBAFiltre& filtre, QVariantMap& params);
    static QString siralama() { return QStringLiteral("CariKod, Id"); }

    // The listed customers as the print reads them, by code.
    static ReportDataset liste(Database& db, const CariBAFiltre& filtre);
    // Sum of the stored CariBakiye of the listed customers.
    static Money kayitliToplam(Database& db, const CariBAFiltre& filtre);
    // Codes of the listed customers, by code.
    static QStringList kodlar(Database& db, const CariBAFiltre& filtre);

    // Rewrites the stored figures of every listed customer from the ledger,
    // all in one transaction. `ilerleme(done, total)` is told after each
    // customer; returning false stops and leaves every card as it was.
    // Returns how many customers were rewritten (0 when stopped). Throws
    // AppError.
    using Ilerleme = std::function<bool(int done, int total)>;
    static int kontrol(Database& db, const CariBAFiltre& filtre, const Ilerleme& ilerleme = {});
};

} // namespace savu
