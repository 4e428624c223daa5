/*
 * Splits a card spending into instalments and finds each one's due date from the card's statement
 * day. TaksitHesapla checks the count, date and statement day, then works in whole kuruş so the
 * division leaves no fraction. It steps the spending date by 30 days per instalment and moves each
 * step to that month's statement date through kesimTarihi. donemVadesi applies the same
 * statement-date rule to today's month.
 */
#include "cards/TaksitHesabi.h"

#include "db/AppError.h"

namespace savu {

bool TaksitHesabi::gecerliHesapGunu(int hesapGunu)
{
    return hesapGunu >= 1 && hesapGunu <= 31;
}

QDate TaksitHesabi::kesimTarihi(int hesapGunu, int yil, int ay)
{
    if (!gecerliHesapGunu(hesapGunu))
        return {};
    const QDate ilk(yil, ay, 1);
    if (!ilk.isValid())
        return {};
    // qMin clamps the day to the month's length: day 31 in February 2023 gives 28 February, and
    // day 31 in April gives 30 April.
    return QDate(yil, ay, qMin(hesapGunu, ilk.daysInMonth()));
}

QDate TaksitHesabi::donemVadesi(int hesapGunu, const QDate& bugun)
{
    // An invalid today gives an invalid date, as an invalid statement day does.
    return bugun.isValid() ? kesimTarihi(hesapGunu, bugun.year(), bugun.month()) : QDate();
}

Money TaksitHesabi::kurusa(Money tutar)
{
    return tutar.rounded(2);
}

QList<Taksit> TaksitHesabi::TaksitHesapla(Money tutar, int sayi, const QDate& tarih, int hesapGunu)
{
    if (sayi < 0)
        throw AppError(QStringLiteral("Taksit sayısı eksi olamaz."));
    if (sayi > EnBuyukTaksitSayisi)
        throw AppError(QStringLiteral("Taksit sayısı en fazla %1 olabilir.").arg(EnBuyukTaksitSayisi));
    if (sayi == 0)
        return {};
    if (!tarih.isValid())
        throw AppError(QStringLiteral("Harcama tarihi girilmemiş."));
    if (!gecerliHesapGunu(hesapGunu))
        throw AppError(QStringLiteral("Kartın hesap kesim günü (H.K.Günü) 1 ile 31 arasında olmalı; "
                                      "taksitlerin vadesi hesaplanamıyor. Kart bilgilerinden düzeltin."),
            QStringLiteral("KARTHESAPGUNU=%1").arg(hesapGunu));

    // In kuruş from here on: the remainder of the division goes to the last
    // instalment, so nothing of the amount is lost.
    const qint64 perKurus = Money::Scale / 100;
    // perKurus is the number of Money counts in one kuruş, so kurus is the rounded amount counted
    // in kuruş. For a zero or negative amount, the one-kuruş-per-instalment check below does not
    // apply.
    const qint64 kurus = kurusa(tutar).count() / perKurus;
    // Every instalment is at least one kuruş: 0,02 in 3 would be 0,00, 0,00
    // and 0,02.
    if (kurus > 0 && kurus < sayi)
        throw AppError(QStringLiteral("%1 TL en fazla %2 taksitle ödenebilir: her taksit en az 0,01 TL olmalı.")
                           .arg(kurusa(tutar).toString())
                           .arg(kurus));
    const qint64 taksit = kurus / sayi;
    // Worked example: 10000 kuruş in 3 gives taksit 3333 and son 10000 - 3333*2 = 3334.
    const qint64 son = kurus - taksit * (sayi - 1);

    // A spending on the statement date belongs to the next period.
    const bool kesimdenOnce = tarih.day() < kesimTarihi(hesapGunu, tarih.year(), tarih.month()).day();
    QList<Taksit> out;
    out.reserve(sayi);
    for (int i = 0; i < sayi; ++i) {
        // A spending on 15 March with day 10 is not before its statement, so the first step is +30
        // days to 14 April, due 10 April.
        const QDate taban = tarih.addDays(30 * (kesimdenOnce ? i : i + 1));
        out << Taksit { kesimTarihi(hesapGunu, taban.year(), taban.month()), i + 1,
            Money::fromCount((i == sayi - 1 ? son : taksit) * perKurus) };
    }
    return out;
}

} // namespace savu
