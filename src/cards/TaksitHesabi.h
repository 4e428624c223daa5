// The arithmetic of a card spending paid in instalments: the due date of each
// instalment and its amount.
//
// Due dates step by 30 days, not by calendar months, as the firm's earlier
// program did and its users expect: a spending on 1 January with statement
// day 10 has its first two instalments due on 10 January. Each step's date
// is moved to the card's statement day of its month; a spending made on the
// statement day itself or after it starts in the next period.
//
// A statement day is 1 to 31. A month shorter than the card's day closes on
// its last day (day 31 is 30 April, 28 or 29 February), as banks close such
// cards, so a due date is always a real date and every instalment of a
// spending lands in the period the bank bills it in.
//
// Instalments are whole kuruş, because the movement rows keep two decimals,
// and add up to the amount exactly: the remainder of the division goes to
// the last instalment (100 in 3: 33,33 + 33,33 + 33,34).
#pragma once

#include "db/Money.h"

#include <QDate>
#include <QList>

namespace savu {

struct Taksit {
    QDate vade; // due date
    int no = 0; // 1 to n
    Money tutar; // whole kuruş

    bool operator==(const Taksit&) const = default;
};

class TaksitHesabi {
public:
    static constexpr int EnBuyukTaksitSayisi = 120;

    // 1 to 31.
    static bool gecerliHesapGunu(int hesapGunu);
    // The statement date of that month: its day `hesapGunu`, or its last day
    // when the month is shorter. Invalid when the statement day is not valid.
    static QDate kesimTarihi(int hesapGunu, int yil, int ay);
    // The due date of the current period: the statement date of today's
    // month, whether today is before or after it.
    static QDate donemVadesi(int hesapGunu, const QDate& bugun);

    // The amount rounded to kuruş, as the movement rows keep it.
    static Money kurusa(Money tutar);
    // The instalment table of `tutar` paid in `sayi` instalments, spent on
    // `tarih` with a card whose statement day is `hesapGunu`. No rows for a
    // count of 0 (a spending without instalments). Throws AppError for a
    // negative or too large count, more instalments than the amount has
    // kuruş, an invalid statement day or date.
    static QList<Taksit> TaksitHesapla(Money tutar, int sayi, const QDate& tarih, int hesapGunu);
};

} // namespace savu
