// The monthly vehicle report: what one vehicle earned and spent over a
// period, from the ledger rows that carry its plate.
//
// Income is the gross amount of its customer debit rows ("Cari Borç"), with
// the VAT contained in it; the expenses are the credit amounts of every
// other row of the plate, one line per transaction type (fuel, allowance,
// commission, other costs, vehicle expenses by their definition names...),
// and the card spendings made for the vehicle itself (a plate and no
// customer: such a spending reaches no ledger row, so it is counted once).
// The profit is the income without its VAT, which is owed to the state,
// less the expenses.
// Both days of the period count whole, whatever time of day a row carries;
// without a first day the report covers everything up to the last one. The
// last day is required.
//
// A run in the window also writes the period, plate, income and VAT into
// the monthly sheet's current row (AylikTablo), and the print shows the
// sheet's expense columns and totals beside the lines.
#pragma once

#include "reports/AylikTablo.h"
#include "reports/ReportDataset.h"

#include <QByteArray>
#include <optional>

namespace savu {

class Database;

struct AylikGider {
    QString islemTuru;
    // Empty when the type's rows of the plate carry only debit amounts.
    std::optional<Money> giderler;
    // The line of card spendings, read from the card movements, not the ledger.
    bool kartHarcamasi = false;
};

struct AylikRaporSonucu {
    QString plaka;
    QDate bas; // invalid: no first day
    QDate bit;
    Money gelirler;
    Money kdvTutar;
    QList<AylikGider> giderler; // by transaction type, alphabetically

    Money giderToplami() const;
    Money netGelir() const { return gelirler - kdvTutar; }
    // The profit: net income (without VAT) less the expenses.
    Money kalan() const { return netGelir() - giderToplami(); }
};

class AylikRapor {
public:
    static inline const QString BitisYok = QStringLiteral("Bitiş tarihini girin.");
    // The expense line of the card spendings for the vehicle.
    static inline const QString KartHarcamalari = QStringLiteral("Kredi Kartı Harcamaları");
    // The card spendings that count as a vehicle's expense: a plate and no
    // customer (with a customer they are posted to the customer's account),
    // by the spending's date. Bound names :pPlaka (when `plakaIle`; else
    // any plate), :pBas, :pBit.
    static QString kartGiderKosulu(bool plakaIle = true);

    // The figures of the period. Throws AppError: no last day, a first day
    // after the last one, an engine error while reading.
    static AylikRaporSonucu hesapla(Database& db, const QString& plaka, const QDate& bas, const QDate& bit);

    // The sheet's current row as a run leaves it: the run's period, plate,
    // income and VAT, the row's own expense columns. Nothing is written
    // (savu-cli prints what the window would).
    static AylikTablo tabloIle(Database& db, const AylikRaporSonucu& sonuc);
    // Writes it (a new row when the sheet is empty) and returns it as stored.
    static AylikTablo tabloyaYaz(Database& db, const AylikRaporSonucu& sonuc);

    // The print's data: the expense lines as rows; the plate, period, income,
    // VAT, the lines' total and remainder, the sheet's expense columns and
    // totals as header values; the chart (PNG) when given.
    static ReportDataset veriler(
        const AylikRaporSonucu& sonuc, const AylikTablo& tablo, const QByteArray& grafikPng = {});
};

} // namespace savu
