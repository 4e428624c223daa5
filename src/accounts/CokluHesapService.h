// Multi-line entry: several ledger lines typed on one sheet under one date
// and one document number, each for a customer or for nobody, on the debit
// or the credit side. The side and whether the line has a customer decide the
// row's kind; a line without an amount is no line.
//
// A sheet is posted whole or not at all: one transaction for every row and
// for the stored figures of the customers the rows belong to, so a failure
// leaves nothing behind and the same sheet can simply be saved again.
#pragma once

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace savu {

struct CokluHesapSatiri {
    QString unvan;
    QString plaka;
    QString aciklama;
    QString islemTuru;
    QString doviz;
    QString cariKod;
    Money borc;
    Money alacak;

    bool tutarsiz() const { return borc.isZero() && alacak.isZero(); }
};

struct CokluHesapFisi {
    QDate tarih;
    QString belgeNo;
    QList<CokluHesapSatiri> satirlar;
};

// A refusal that concerns one line of the sheet: `satir` is its index among
// the sheet's lines (empty lines counted), -1 for the sheet as a whole.
class CokluHesapHatasi : public AppError {
public:
    CokluHesapHatasi(const QString& message, int satir, const QString& detail = {})
        : AppError(message, detail)
        , m_satir(satir)
    {
    }
    int satir() const { return m_satir; }

private:
    int m_satir;
};

class CokluHesapService {
public:
    explicit CokluHesapService(Database& db)
        : m_db(db)
    {
    }

    // The kind of the line's row: "Cari Borç" / "Cari Alacak" with a
    // customer code, "Muh. Tahsil" / "Muh. Tediye" without; empty for a
    // line that carries no positive amount.
    static QString tipi(const CokluHesapSatiri& s);

    // Throws CokluHesapHatasi for a sheet that cannot be posted: no date, a
    // negative amount, an amount on both sides.
    static void dogrula(const CokluHesapFisi& f);

    // Posts every line with an amount, in order, then refreshes the stored
    // figures of their customers; all in one transaction. Lines without an
    // amount are left out. Returns the new rows' Ids (none: nothing had an
    // amount, nothing was written). Throws CokluHesapHatasi naming the line
    // that could not be written; then nothing is.
    QList<qint64> kaydet(const CokluHesapFisi& f);
    // The ledger row a line posts, column by column.
    static QVariantMap kolonlar(const CokluHesapFisi& f, const CokluHesapSatiri& s);

    // The document number a new sheet proposes: the one after the last
    // sheet's ("B-77" → "B-78", "0099" → "0100"), skipping numbers the
    // ledger already has. Empty when there was no sheet yet or its number
    // ends in no digits.
    QString sonrakiBelgeNo();
    // `no` with its trailing number one higher, its width kept; empty when
    // it ends in no digits.
    static QString birSonraki(const QString& no);

private:
    void toplamSigarMi(const CokluHesapFisi& f);

    Database& m_db;
};

} // namespace savu
