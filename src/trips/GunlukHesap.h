// The money arithmetic of a trip voucher: each leg's amount and VAT (added on
// top, or contained in the price when "Kdv Dahil" is ticked), the sub-total,
// VAT total and grand total, the day's costs and what remains.
//
// The gross of a leg is taken in floating point, as quantity and price are
// typed, and rounded to the kuruş; from there on every figure is an exact
// Money rounded to the kuruş (the VAT once, halves away from zero), so the
// figures the window shows, the stored totals and the ledger rows are the
// same numbers.
#pragma once

#include "db/Money.h"
#include "trips/GunlukFis.h"

#include <array>
#include <optional>

namespace savu {

class GunlukHesap {
public:
    struct Bacak {
        // The leg amount as the window shows it: with VAT on top the gross,
        // with VAT included the net amount.
        double gosterilenTutar = 0;
        Money tutar; // what is stored and summed: the shown amount, in kuruş
        Money kdvTutar;
    };

    // Throws AppError (a Turkish sentence naming the leg) for a VAT rate
    // outside 0..100: a VAT-included rate of -100 would divide by zero, and
    // no other rate outside that range is a real one.
    static GunlukHesap hesapla(const GunlukFis& fis);

    // The leg amount written while a unit price is typed: quantity and price
    // each as a currency value, their product truncated at the fourth
    // decimal. VAT is not looked at; the save replaces it.
    static Money satirTutari(std::optional<double> miktar, std::optional<double> fiyat);

    // Copies the results into the voucher's stored amounts and totals.
    void fiseYaz(GunlukFis& fis) const;

    const Bacak& bacak(int n) const { return m_bacaklar.at(n - 1); } // n = 1..10
    Money araToplam() const { return m_araToplam; }
    Money kdvToplam() const { return m_kdvToplam; }
    Money genToplam() const { return m_genToplam; }
    Money toplam() const { return m_toplam; }
    Money kalan() const { return m_kalan; }

private:
    std::array<Bacak, GunlukFis::BacakSayisi> m_bacaklar;
    Money m_araToplam;
    Money m_kdvToplam;
    Money m_genToplam;
    Money m_toplam;
    Money m_kalan;
};

} // namespace savu
