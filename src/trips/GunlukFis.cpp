/*
 * Converts a GunlukFis to and from a TBLGunluk row map and builds a new voucher. fromRow reads
 * each column by name and reads the legs through bacakKolonu; a NULL or missing numeric leg value
 * becomes an empty optional. toRow writes the same names back, turning empty optionals into typed
 * null variants and amounts into Money variants. Id is read but never written, and neither
 * function touches surum. The file-local helpers keep both directions using the same conversions.
 */
#include "trips/GunlukFis.h"

#include <QDateTime>

namespace savu {

namespace {

    // Wraps the amount as a Money-typed QVariant, so the row keeps the Money type instead of a
    // plain number.
    QVariant money(Money m)
    {
        return QVariant::fromValue(m);
    }

    template <class T> QVariant optional(const std::optional<T>& v)
    {
        // An empty optional becomes a null QVariant of T's type rather than an invalid one. For
        // example, an empty miktar gives a null double variant, while 2.5 gives QVariant(2.5).
        return v ? QVariant::fromValue(*v) : QVariant(QMetaType::fromType<T>());
    }

    std::optional<double> readDouble(const QVariant& v)
    {
        // A missing key (invalid) and a NULL column both read as empty.
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().toDouble();
        return v.toDouble();
    }

    std::optional<int> readInt(const QVariant& v)
    {
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        // Any other value goes through QVariant::toInt, which yields 0 for text that is not a
        // number.
        return v.toInt();
    }

} // namespace

GunlukFis GunlukFis::yeni(const QDate& gun, int kdvOrani)
{
    GunlukFis f;
    f.tarih = gun;
    f.kdvOran = kdvOrani;
    // Every leg starts with the same rate as the header.
    for (Bacak& b : f.bacaklar)
        b.kdvOran = kdvOrani;
    f.onay = false;
    // The firm bills in lira unless the user picks another label; an empty
    // label would post rows that no currency filter finds.
    f.dovizTipi = QStringLiteral("TL");
    return f;
}

GunlukFis GunlukFis::fromRow(const QVariantMap& r)
{
    GunlukFis f;
    f.id = r.value("Id").toLongLong();
    const QVariant tarih = r.value("Tarih");
    // Tarih may arrive as a QDate or as a date-time. Any other value goes through
    // toDateTime().date(), so a value of 14:30 on some day keeps only that day; a value that
    // cannot be read gives an invalid date.
    f.tarih = tarih.metaType().id() == QMetaType::QDate ? tarih.toDate() : tarih.toDateTime().date();
    f.plaka = r.value("Plaka").toString();
    f.onay = r.value("Onay").toBool();
    f.dovizTipi = r.value("DovizTipi").toString();
    f.nots = r.value("Nots").toString();
    f.kdvOran = readInt(r.value("KdvOran"));
    // Leg n maps to array index n-1 and to column suffix n. For example, n=3 reads bacaklar[2]
    // from columns such as "Tutar3".
    for (int n = 1; n <= BacakSayisi; ++n) {
        Bacak& b = f.bacaklar[n - 1];
        b.cariKod = r.value(bacakKolonu("CariKod", n)).toString();
        b.cariUnv = r.value(bacakKolonu("CariUnv", n)).toString();
        b.belgeNo = r.value(bacakKolonu("BelgeNo", n)).toString();
        b.basla = r.value(bacakKolonu("Basla", n)).toString();
        b.hedef = r.value(bacakKolonu("Hedef", n)).toString();
        // Quantity and price go through readDouble, so a NULL stays empty instead of turning into
        // 0.
        b.miktar = readDouble(r.value(bacakKolonu("Miktar", n)));
        b.fiyat = readDouble(r.value(bacakKolonu("Fiyat", n)));
        b.kdvOran = readInt(r.value(bacakKolonu("KdvOran", n)));
        b.kdvDahil = r.value(bacakKolonu("KdvDahil", n)).toBool();
        b.tutar = Money::fromVariant(r.value(bacakKolonu("Tutar", n)));
        b.kdvTutar = Money::fromVariant(r.value(bacakKolonu("KdvTutar", n)));
    }
    f.yakit = Money::fromVariant(r.value("Yakit"));
    f.yakitCariKod = r.value("YakitCariKod").toString();
    f.yakitUnvan = r.value("YakitUnvan").toString();
    f.yakit2 = Money::fromVariant(r.value("Yakit2"));
    f.yakitCariKod2 = r.value("YakitCariKod2").toString();
    f.yakitUnvan2 = r.value("YakitUnvan2").toString();
    f.harcirah = Money::fromVariant(r.value("Harcirah"));
    f.komisyon = Money::fromVariant(r.value("Komisyon"));
    f.diger = Money::fromVariant(r.value("Diger"));
    f.araToplam = Money::fromVariant(r.value("AraToplam"));
    f.kdvToplam = Money::fromVariant(r.value("KdvToplam"));
    f.genToplam = Money::fromVariant(r.value("GenToplam"));
    f.toplam = Money::fromVariant(r.value("Toplam"));
    f.kalan = Money::fromVariant(r.value("Kalan"));
    return f;
}

QVariantMap GunlukFis::toRow() const
{
    QVariantMap r;
    // An invalid date is written as a typed null QDate, not as an invalid date value.
    r.insert("Tarih", tarih.isValid() ? QVariant(tarih) : QVariant(QMetaType::fromType<QDate>()));
    r.insert("Plaka", plaka);
    r.insert("Onay", onay);
    r.insert("DovizTipi", dovizTipi);
    r.insert("Nots", nots);
    // The header rate is written as well, as a typed null when it is empty.
    r.insert("KdvOran", optional(kdvOran));
    // This loop walks the same index-to-suffix mapping as fromRow, so a row read and written back
    // keeps every leg in its own columns.
    for (int n = 1; n <= BacakSayisi; ++n) {
        const Bacak& b = bacaklar[n - 1];
        r.insert(bacakKolonu("CariKod", n), b.cariKod);
        r.insert(bacakKolonu("CariUnv", n), b.cariUnv);
        r.insert(bacakKolonu("BelgeNo", n), b.belgeNo);
        r.insert(bacakKolonu("Basla", n), b.basla);
        r.insert(bacakKolonu("Hedef", n), b.hedef);
        r.insert(bacakKolonu("Miktar", n), optional(b.miktar));
        r.insert(bacakKolonu("Fiyat", n), optional(b.fiyat));
        r.insert(bacakKolonu("KdvOran", n), optional(b.kdvOran));
        r.insert(bacakKolonu("KdvDahil", n), b.kdvDahil);
        r.insert(bacakKolonu("Tutar", n), money(b.tutar));
        r.insert(bacakKolonu("KdvTutar", n), money(b.kdvTutar));
    }
    // The cost and total fields are written as Money variants, matching how fromRow reads them
    // back through Money::fromVariant.
    r.insert("Yakit", money(yakit));
    r.insert("YakitCariKod", yakitCariKod);
    r.insert("YakitUnvan", yakitUnvan);
    r.insert("Yakit2", money(yakit2));
    r.insert("YakitCariKod2", yakitCariKod2);
    r.insert("YakitUnvan2", yakitUnvan2);
    r.insert("Harcirah", money(harcirah));
    r.insert("Komisyon", money(komisyon));
    r.insert("Diger", money(diger));
    r.insert("AraToplam", money(araToplam));
    r.insert("KdvToplam", money(kdvToplam));
    r.insert("GenToplam", money(genToplam));
    r.insert("Toplam", money(toplam));
    r.insert("Kalan", money(kalan));
    return r;
}

} // namespace savu
