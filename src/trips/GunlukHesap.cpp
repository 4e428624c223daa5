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
        const double brut = b.miktar.value_or(0) * b.fiyat.value_or(0);
        Bacak& s = h.m_bacaklar[n - 1];
        if (b.kdvDahil) {
            s.kdvTutar = Money::fromDouble(brut - (brut / (oran + 100)) * 100);
            const Money net = Money::fromDouble(brut) - s.kdvTutar;
            s.tutar = net;
            s.gosterilenTutar = net.toDouble();
        } else {
            s.kdvTutar = Money::fromDouble(brut * oran * 0.01);
            s.gosterilenTutar = brut;
            s.tutar = Money::fromDouble(brut);
        }
        h.m_araToplam += s.tutar;
        h.m_kdvToplam += s.kdvTutar;
    }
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
