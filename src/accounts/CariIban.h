// The bank accounts (IBANs) of the customers. A customer may have several;
// an IBAN belongs to one customer only, so a bank statement's line that
// carries it names its customer without doubt.
#pragma once

#include "db/Database.h"

#include <QStringList>

namespace savu {

class CariIban {
public:
    explicit CariIban(Database& db)
        : m_db(db)
    {
    }

    // "TR33 0006 1005 1978 6457 8413 26" -> "TR330006100519786457841326".
    static QString duzelt(const QString& iban);
    // Empty when `iban` (as duzelt() gives it) is a valid IBAN, otherwise
    // why not: length, letters, check digits.
    static QString hata(const QString& iban);
    // IBANs written one per line, or separated by "," or ";".
    static QStringList ayir(const QString& metin);

    QStringList ibanlar(const QString& cariKod);
    // The customer whose IBAN it is; empty when nobody's.
    QString cari(const QString& iban);
    // Replaces the customer's IBANs with `ibanlar`. Throws AppError, nothing
    // written, for an invalid IBAN or one that is another customer's.
    void kaydet(const QString& cariKod, const QStringList& ibanlar);
    // Adds one IBAN to the customer's unless it is there already.
    void ekle(const QString& cariKod, const QString& iban);

private:
    void denetle(const QString& cariKod, const QString& iban);
    Database& m_db;
};

} // namespace savu
