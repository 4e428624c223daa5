/*
 * Reads the monthly sheet's row out of TBLAylik. guncel finds the lowest Id and hands the fetched
 * column map to fromRow. fromRow trims the text columns, keeps only the date part of the two
 * period columns, and reads each expense column that giderKalemleri names. gidToplam and
 * genelToplam later sum that same map.
 */
#include "reports/AylikTablo.h"

#include "db/Database.h"

namespace savu {

const QList<AylikTablo::Kalem>& AylikTablo::giderKalemleri()
{
    // "Gid_Komisyon" is labelled as the allowance: that is what the firms
    // have always entered there.
    static const QList<Kalem> kalemler {
        { QStringLiteral("Gid_Taksit"), QStringLiteral("Taksit") },
        { QStringLiteral("Gid_SSK"), QStringLiteral("S.S.K.") },
        { QStringLiteral("Gid_Maas"), QStringLiteral("Maaş") },
        { QStringLiteral("Gid_Servis"), QStringLiteral("Servis") },
        { QStringLiteral("Gid_Komisyon"), QStringLiteral("Harcırah") },
        { QStringLiteral("Gid_Ceza"), QStringLiteral("Trafik Cezası") },
        { QStringLiteral("Gid_Kasko"), QStringLiteral("Kasko") },
        { QStringLiteral("Gid_Kgs"), QStringLiteral("KGS") },
        { QStringLiteral("Gid_Lastik"), QStringLiteral("Lastik") },
        { QStringLiteral("Gid_Genel"), QStringLiteral("Genel Gider") },
        { QStringLiteral("Gid_Mazot"), QStringLiteral("Mazot") },
    };
    return kalemler;
}

// The sum runs over the list of columns, not over the map's keys, so a key missing from the map
// adds nothing.
Money AylikTablo::gidToplam() const
{
    Money toplam;
    for (const Kalem& k : giderKalemleri())
        toplam += gider(k.kolon);
    return toplam;
}

AylikTablo AylikTablo::fromRow(const QVariantMap& row)
{
    AylikTablo t;
    // With no row fetched, the result is the default sheet: id 0, empty texts and dates, every
    // amount zero.
    if (row.isEmpty())
        return t;
    t.id = row.value(QStringLiteral("Id")).toLongLong();
    t.fisNo = row.value(QStringLiteral("FisNo")).toString().trimmed();
    t.plaka = row.value(QStringLiteral("Plaka")).toString().trimmed();
    t.tarih1 = row.value(QStringLiteral("Tarih1")).toDateTime().date();
    t.tarih2 = row.value(QStringLiteral("Tarih2")).toDateTime().date();
    t.gelirler = Money::fromVariant(row.value(QStringLiteral("Gelirler")));
    // A floating column: rounded to the money scale when read.
    t.kdvTutar = Money::fromVariant(row.value(QStringLiteral("KdvTutar")));
    // Every listed column gets an entry, even when its value is NULL, so a fetched row's map
    // always holds all eleven.
    for (const Kalem& k : giderKalemleri())
        t.giderler.insert(k.kolon, Money::fromVariant(row.value(k.kolon)));
    return t;
}

AylikTablo AylikTablo::guncel(Database& db)
{
    // MIN over an empty table gives NULL, and toLongLong turns that into 0. This lets the sheet be
    // known empty without a second query.
    const qint64 id = db.scalar(QStringLiteral("SELECT MIN(Id) FROM TBLAylik")).toLongLong();
    return id == 0 ? AylikTablo() : fromRow(db.fetch(QStringLiteral("TBLAylik"), id));
}

} // namespace savu
