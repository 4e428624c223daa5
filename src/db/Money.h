// The program's one money type: an exact count of ten-thousandths.
//
// Every amount the firm records (leg amounts, VAT, balances, card instalments)
// travels as a Money, is stored as an integer in the database and is summed
// there as an integer, so a million-row total is exact to the last digit.
// Conversions from floating point round half to even, a product of two values
// truncates toward zero (as the voucher arithmetic prescribes), and every
// operation that would leave the 64-bit range throws instead of wrapping.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace savu {

class Money {
public:
    static constexpr qint64 Scale = 10000;
    // 10 to the n-th (0..18): a count moved between four decimals and fewer.
    static constexpr qint64 powerOfTen(int n)
    {
        qint64 p = 1;
        while (n-- > 0)
            p *= 10;
        return p;
    }

    constexpr Money() = default;

    static constexpr Money fromCount(qint64 count) { return Money(count); }
    // Rounds to four decimals, halves to the even neighbour, judged on the
    // decimal value the number stands for (0.00015 is a half).
    static Money fromDouble(double x);
    // Rounds to `decimals` places (0..4), halves away from zero, judged on
    // the decimal value as fromDouble does: fromDouble(0.125, 2) is 0,13.
    static Money fromDouble(double x, int decimals);
    static Money fromInt(qint64 units);
    // A database or model value: NULL and invalid read as 0; a Money is
    // taken as it is; an integer is a stored count; a double is converted.
    static Money fromVariant(const QVariant& v);

    constexpr qint64 count() const { return m_count; }
    double toDouble() const { return double(m_count) / double(Scale); }

    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money operator-() const;
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    // Product of two values, truncated toward zero at the fourth decimal.
    Money operator*(Money o) const;

    constexpr bool isZero() const { return m_count == 0; }
    constexpr bool isPositive() const { return m_count > 0; }
    constexpr bool isNegative() const { return m_count < 0; }
    Money abs() const { return m_count < 0 ? -*this : *this; }
    // Rounds to `decimals` places (0..4), halves away from zero, as a
    // database rounds a value into a narrower decimal column.
    Money rounded(int decimals) const;
    // this × numerator ÷ denominator, computed exactly and rounded once to
    // the kuruş, halves away from zero: the VAT of an amount at a rate.
    Money ratio(qint64 numerator, qint64 denominator) const;
    Money kurus() const { return rounded(2); }

    constexpr auto operator<=>(const Money&) const = default;

    // "1.234,56" (two decimals, Turkish separators, rounded half away from zero).
    QString toString(int decimals = 2) const;
    // Plain text with a point and four decimals: "-1234.5600". For files and logs.
    QString toPlainString() const;
    // Parses typed Turkish amounts: "1.234,56", "1234,5", "-12", "1234.56"
    // (a lone point followed by other than three digits is a decimal point).
    // Returns nothing for text that is not an amount or has more than four decimals.
    static std::optional<Money> parse(const QString& text);

private:
    constexpr explicit Money(qint64 count) : m_count(count) {}
    qint64 m_count = 0;
};

} // namespace savu

Q_DECLARE_METATYPE(savu::Money)
