// The monthly income/expense sheet: one row of TBLAylik, a vehicle's income
// and VAT over a period with eleven expense amounts, and the two totals the
// sheet shows but never stores (Gid_Toplam, GenelToplam). The monthly vehicle
// report writes the period, plate, income and VAT of each run into the
// sheet's current row (its first) and prints the row beside its own lines.
#pragma once

#include "db/Money.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

namespace savu {

class Database;

struct AylikTablo {
    struct Kalem {
        QString kolon; // "Gid_Mazot"
        QString baslik; // "Mazot"
    };
    // The eleven expense columns, in the order the sheet lays them out.
    static const QList<Kalem>& giderKalemleri();

    qint64 id = 0; // 0: the table has no row yet
    QString fisNo;
    QString plaka;
    QDate tarih1; // invalid: the period had no first day (everything before Tarih2)
    QDate tarih2;
    Money gelirler;
    Money kdvTutar;
    QMap<QString, Money> giderler; // by column; a NULL amount reads as 0

    Money gider(const QString& kolon) const { return giderler.value(kolon); }
    // Sum of the eleven expense columns.
    Money gidToplam() const;
    // Income less the expenses: negative when the expenses exceed it.
    Money genelToplam() const { return gelirler - gidToplam(); }

    static AylikTablo fromRow(const QVariantMap& row);

    // The sheet's current row: the first by Id; an empty sheet (id 0) when
    // the table has none.
    static AylikTablo guncel(Database& db);
};

} // namespace savu
