/*
 * Turns a filter into a condition on TBLHesap. Each field that is set adds one clause, with its
 * value bound under a parameter whose name starts with "pS", and the clauses are joined with AND.
 */
#include "accounts/HesapSuzgeci.h"

#include "db/LedgerTerms.h"

#include <QStringList>

namespace savu {

bool HesapSuzgeci::bos() const
{
    // baslik and tipiHaric are not checked: a caption, or an exclusion flag with no kind, narrows
    // nothing.
    return plaka.isEmpty() && cariKod.isEmpty() && !bas.isValid() && !bit.isValid() && tipi.isEmpty() && !islemTuru
        && taraf == Taraf::Hepsi;
}

QString HesapSuzgeci::kosul(QVariantMap& params) const
{
    QStringList parcalar;
    if (!plaka.isEmpty()) {
        parcalar << QStringLiteral("Plaka=:pSPlaka");
        params.insert(QStringLiteral("pSPlaka"), plaka.trimmed());
    }
    if (!cariKod.isEmpty()) {
        parcalar << QStringLiteral("CariKod=:pSKod");
        params.insert(QStringLiteral("pSKod"), cariKod);
    }
    if (bas.isValid() || bit.isValid()) {
        parcalar << QStringLiteral("Tarih>=:pSBas");
        // A lower bound is added whenever either end is set. The upper bound is the start of the
        // day after bit, compared with "<", so bit = day D takes every time on D.
        params.insert(QStringLiteral("pSBas"), (bas.isValid() ? bas : Ledger::EnEskiGun).startOfDay());
    }
    if (bit.isValid()) {
        parcalar << QStringLiteral("Tarih<:pSBit");
        params.insert(QStringLiteral("pSBit"), bit.addDays(1).startOfDay());
    }
    if (!tipi.isEmpty()) {
        parcalar << (tipiHaric ? QStringLiteral("Tipi<>:pSTipi") : QStringLiteral("Tipi=:pSTipi"));
        params.insert(QStringLiteral("pSTipi"), tipi);
    }
    if (islemTuru) {
        if (islemTuru->isEmpty()) {
            // An empty type matches NULL as well as '', the two ways a row can have no type.
            parcalar << QStringLiteral("(IslemTuru IS NULL OR IslemTuru='')");
        } else {
            parcalar << QStringLiteral("IslemTuru=:pSIslem");
            params.insert(QStringLiteral("pSIslem"), *islemTuru);
        }
    }
    if (taraf == Taraf::Borc)
        parcalar << QStringLiteral("COALESCE(Borc,0)<>0");
    else if (taraf == Taraf::Alacak)
        parcalar << QStringLiteral("COALESCE(Alacak,0)<>0");
    return parcalar.join(QStringLiteral(" AND "));
}

} // namespace savu
