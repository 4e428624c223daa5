// "Cari Ekstre": one customer's ledger rows over a period, opening with the
// balance brought forward and carrying the running balance row by row, and
// the age of what the customer still owes at the period's last day.
//
// Ageing settles the oldest debits first: every credit (a collection, a
// return) pays off the earliest debit still open, and a credit larger than
// what is open waits for the next debits as an advance. What remains open is
// put in buckets by the days between its date and the last day: 0-30, 31-60,
// 61-90 and over 90. The buckets add up to the closing balance whenever the
// customer is in debit; a customer in credit has nothing to age.
//
// The batch writes one PDF per customer whose balance at the last day is not
// zero, through the company's "CariEkstre" template.
#pragma once

#include "db/Money.h"
#include "reports/ReportDataset.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <functional>

namespace savu {

class Database;

struct EkstreSatiri {
    qint64 id = 0;
    QDate tarih;
    QString tipi;
    QString islemTuru;
    QString aciklama;
    QString belgeNo;
    QString plaka;
    Money borc;
    Money alacak;
    Money bakiye; // running, after this row
};

// One movement as ageing sees it: positive is a debit, negative a credit.
struct EkstreHareketi {
    QDate tarih;
    Money tutar;
};

struct Yaslandirma {
    Money gun0_30;
    Money gun31_60;
    Money gun61_90;
    Money gun90Ustu;
    QDate enEskiAcikBorc; // invalid when nothing is open

    Money toplam() const { return gun0_30 + gun31_60 + gun61_90 + gun90Ustu; }
    // Days between the oldest open debit and `gun`; -1 when nothing is open.
    int enEskiYas(const QDate& gun) const { return enEskiAcikBorc.isValid() ? int(enEskiAcikBorc.daysTo(gun)) : -1; }
};

struct CariEkstreSonucu {
    QString cariKod;
    QString cariUnv;
    QDate bas; // invalid: from the first row (nothing brought forward)
    QDate bit;
    Money devir; // balance before the first day
    qint64 satirSayisi = 0; // rows in the period
    Money borcToplam; // of the period's rows
    Money alacakToplam;
    Yaslandirma yas; // at `bit`

    Money borcToplami() const { return borcToplam; }
    Money alacakToplami() const { return alacakToplam; }
    Money bakiye() const { return devir + borcToplam - alacakToplam; }
    // The period's rows in order, each with the balance after it, read
    // afresh from the ledger at each call: a statement of any length is
    // never held whole. Throws AppError (an engine error, a balance out of
    // range).
    void herSatir(const std::function<void(const EkstreSatiri&)>& visit) const;

    Database* db = nullptr; // where the rows are read; none for an empty form
};

struct BakiyeliCari {
    QString kod;
    QString unvan;
    Money bakiye;
};

class CariEkstre {
public:
    static inline const QString RaporAdi = QStringLiteral("CariEkstre");

    // Throws AppError: no customer code, no last day, a first day after the
    // last, no such customer, an engine error while reading.
    static CariEkstreSonucu hesapla(Database& db, const QString& cariKod, const QDate& bas, const QDate& bit);

    // Oldest debits first, as above; `hareketler` in the order they happened.
    static Yaslandirma yaslandir(const QList<EkstreHareketi>& hareketler, const QDate& gun);
    // A customer's movements up to `gun` (inclusive), oldest first.
    static QList<EkstreHareketi> hareketler(Database& db, const QString& cariKod, const QDate& gun);

    // The print's data: the rows (with the running balance) as rows; the
    // customer, period, balance brought forward, totals, closing balance and
    // the ageing buckets as header values.
    static ReportDataset veriler(const CariEkstreSonucu& sonuc);

    // Customers whose ledger balance at the end of `gun` is not zero, by code.
    static QList<BakiyeliCari> bakiyeliCariler(Database& db, const QDate& gun);

    // A file name for a customer's statement that any file system takes.
    static QString dosyaAdi(const QString& cariKod);

    // Writes the statement of every customer with a balance into `klasor`,
    // one PDF each, each statement read just before its file is written.
    // `ilerleme(done, total)` is told after each file; returning
    // false stops there. Returns the files written. Throws AppError.
    using Ilerleme = std::function<bool(int done, int total)>;
    static QStringList topluPdf(
        Database& db, const QString& klasor, const QDate& bas, const QDate& bit, const Ilerleme& ilerleme = {});

    // A company whose report folder predates this report gets the shipped
    // template written into it (never over one the firm changed).
    static void sablonuHazirla(Database& db);
};

} // namespace savu
