#include "trips/GunlukHesap.h"

#include "db/AppError.h"

namespace savu {

GunlukHesap GunlukHesap::hesapla(const GunlukFis& fis)
{
    GunlukHesap h;
    for (int n = 1; n <= GunlukFis::BacakSayisi; ++n) {
        const GunlukFis::Bacak& b = fis.bacaklar[n - 1];
        const int oran = b.kdvOran.value_or(0);
        if (oran < 0 || oran > 100)
            throw AppError(
                QStringLiteral("%1. satırın Kdv oranı 0 ile 100 arasında olmalıdır (girilen: %2).").arg(n).arg(oran));
        // A refund is a credit entry in the ledger, not a negative leg: a
        // negative quantity would post a negative debit.
        if (b.miktar.value_or(0) < 0)
            throw AppError(QStringLiteral("%1. satırın miktarı eksi olamaz.").arg(n));
        if (b.fiyat.value_or(0) < 0)
            throw AppError(QStringLiteral("%1. satırın birim fiyatı eksi olamaz.").arg(n));
        // Every amount is rounded to the kuruş where it is computed, halves
        // away from zero: the voucher shows two decimals, and the ledger must
        // hold exactly what it shows, or a customer who pays the shown total
        // keeps a remainder of a fraction of a kuruş.
        const Money brut = Money::fromDouble(b.miktar.value_or(0) * b.fiyat.value_or(0), 2);
        Bacak& s = h.m_bacaklar[n - 1];
        if (b.kdvDahil) {
            s.kdvTutar = brut.ratio(oran, oran + 100);
            s.tutar = brut - s.kdvTutar;
        } else {
            s.tutar = brut;
            s.kdvTutar = brut.ratio(oran, 100);
        }
        s.gosterilenTutar = s.tutar.toDouble();
        h.m_araToplam += s.tutar;
        h.m_kdvToplam += s.kdvTutar;
    }
    // A negative cost would lower the remainder but post nothing.
    for (const auto& [tutar, ad] : { std::pair { fis.yakit, QStringLiteral("Mazot") },
             std::pair { fis.yakit2, QStringLiteral("Mazot") }, std::pair { fis.harcirah, QStringLiteral("Harcırah") },
             std::pair { fis.komisyon, QStringLiteral("Komisyon") }, std::pair { fis.diger, QStringLiteral("Diğer") } })
        if (tutar.isNegative())
            throw AppError(QStringLiteral("\"%1\" tutarı eksi olamaz; bir iade cari hesaba alacak olarak girilir.")
                               .arg(ad));
    h.m_genToplam = h.m_araToplam + h.m_kdvToplam;
    h.m_toplam = fis.yakit + fis.yakit2 + fis.harcirah + fis.komisyon + fis.diger;
    h.m_kalan = h.m_genToplam - h.m_toplam;
    return h;
}

Money GunlukHesap::satirTutari(std::optional<double> miktar, std::optional<double> fiyat)
{
    return Money::fromDouble(miktar.value_or(0)) * Money::fromDouble(fiyat.value_or(0));
}

void GunlukHesap::fiseYaz(GunlukFis& fis) const
{
    for (int n = 1; n <= GunlukFis::BacakSayisi; ++n) {
        fis.bacaklar[n - 1].tutar = m_bacaklar[n - 1].tutar;
        fis.bacaklar[n - 1].kdvTutar = m_bacaklar[n - 1].kdvTutar;
    }
    fis.araToplam = m_araToplam;
    fis.kdvToplam = m_kdvToplam;
    fis.genToplam = m_genToplam;
    fis.toplam = m_toplam;
    fis.kalan = m_kalan;
}

} // namespace savu
