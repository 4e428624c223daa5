/*
 * Money's conversions, arithmetic, formatting and parsing, all on a 64-bit count of
 * ten-thousandths. Doubles become counts through roundDecimal, which reads the shortest decimal
 * text of the double. Sums, differences and scalings use checked built-ins or 128-bit
 * intermediates, and any result outside qint64 goes through overflow(), which throws. toString and
 * parse use Turkish separators, with a point between thousands and a comma before decimals.
 */
#include "db/Money.h"

#include "db/AppError.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <limits>

namespace savu {

namespace {

// Every range failure ends here as an AppError with a message for the user and a technical detail;
// [[noreturn]] lets callers omit a return after it.
[[noreturn]] void overflow()
{
    throw AppError(QStringLiteral("Tutar izin verilen sınırın dışında."),
                   QStringLiteral("Money: 64-bit overflow"));
}

} // namespace

namespace {

    // The decimal value `x` stands for, in units of 10^-decimals, rounded at that
    // place: halves to the even neighbour or away from zero. It rounds the
    // number as it was typed or printed, not its binary approximation: 0.00015
    // is a half, although the nearest double lies a hair below it. The shortest
    // round-trip decimal form is exactly that number.
    qint64 roundDecimal(double x, int decimals, bool halfEven)
    {
        if (!std::isfinite(x))
            overflow();
        if (x == 0)
            return 0;
        char buf[64];
        // Without a precision, scientific to_chars gives the shortest text that reads back as the
        // same double, so 0.00015 appears as "1.5e-04".
        const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
        const std::string_view text(buf, res.ptr - buf);
        const bool neg = text.front() == '-';
        const size_t e = text.find('e');
        quint64 digits = 0;
        int ndigits = 0;
        // Only the mantissa's digits are gathered, skipping the point. For "1.5e-04" that gives
        // digits 15 and ndigits 2.
        for (char c : text.substr(neg ? 1 : 0, e - (neg ? 1 : 0))) {
            if (c >= '0' && c <= '9') {
                digits = digits * 10 + quint64(c - '0');
                ++ndigits;
            }
        }
        int exponent = 0;
        // The '+' is skipped because from_chars does not accept a leading plus sign.
        std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
        // x = digits * 10^(exponent - ndigits + 1); units = x * 10^decimals.
        const int shift = exponent - ndigits + 1 + decimals;
        quint64 count = 0;
        if (shift >= 0) {
            // digits is at least 1 here, so ten to a shift above 19 already exceeds qint64.
            if (shift > 19)
                overflow();
            unsigned __int128 c = digits;
            for (int i = 0; i < shift; ++i)
                c *= 10;
            if (c > quint64(std::numeric_limits<qint64>::max()))
                overflow();
            count = quint64(c);
        } else if (-shift < 19) {
            const quint64 div = quint64(Money::powerOfTen(-shift));
            count = digits / div;
            const quint64 rem = digits % div;
            // Trace of 0.00015 at four places: shift is -4-2+1+4 = -1, div 10, count 1, rem 5.
            // That is an exact half and count is odd, so half-even gives 2. Rounding acts on the
            // magnitude and the sign is applied afterwards, so the non-even mode rounds away from
            // zero.
            if (2 * rem > div || (2 * rem == div && (!halfEven || (count & 1))))
                ++count;
        } // else: far below the last place, rounds to 0
        return neg ? -qint64(count) : qint64(count);
    }

} // namespace

Money Money::fromDouble(double x)
{
    return Money(roundDecimal(x, 4, true));
}

Money Money::fromDouble(double x, int decimals)
{
    decimals = qBound(0, decimals, 4);
    // The value is rounded at the requested place and then scaled back to four decimals. For
    // fromDouble(0.125, 2), units is 13 and the count is 1300.
    const qint64 units = roundDecimal(x, decimals, false);
    qint64 c;
    if (__builtin_mul_overflow(units, Money::powerOfTen(4 - decimals), &c))
        overflow();
    return Money(c);
}

Money Money::ratio(qint64 numerator, qint64 denominator) const
{
    if (denominator == 0)
        overflow();
    // In kuruş, exactly: the product cannot overflow 128 bits.
    const __int128 p = __int128(m_count) * numerator;
    // Dividing by denominator × 100 turns ten-thousandths into kuruş. For count 1000000 (100,00)
    // at 18/100: p is 18000000, step 10000, q 1800, so out is 180000 (18,00).
    const __int128 step = __int128(denominator) * 100;
    __int128 q = p / step;
    __int128 r = p % step;
    if (r < 0)
        r = -r;
    const __int128 absStep = step < 0 ? -step : step;
    if (2 * r >= absStep)
        q += ((p < 0) != (step < 0)) ? -1 : 1;
    const __int128 out = q * 100;
    if (out > std::numeric_limits<qint64>::max() || out < std::numeric_limits<qint64>::min())
        overflow();
    return Money(qint64(out));
}

Money Money::fromInt(qint64 units)
{
    qint64 c;
    if (__builtin_mul_overflow(units, Scale, &c))
        overflow();
    return Money(c);
}

Money Money::fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
        // An integer is a count, not whole units: 5 reads as 0,0005.
        return Money(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        const qint64 c = v.toString().toLongLong(&ok);
        return ok ? Money(c) : fromDouble(v.toString().toDouble());
    }
    default:
        return fromDouble(v.toDouble());
    }
}

Money Money::operator+(Money o) const
{
    qint64 c;
    if (__builtin_add_overflow(m_count, o.m_count, &c))
        overflow();
    return Money(c);
}

Money Money::operator-(Money o) const
{
    qint64 c;
    if (__builtin_sub_overflow(m_count, o.m_count, &c))
        overflow();
    return Money(c);
}

Money Money::operator-() const
{
    if (m_count == std::numeric_limits<qint64>::min())
        overflow();
    return Money(-m_count);
}

Money Money::operator*(Money o) const
{
    // Both factors carry the scale, so one division removes it. 2,5 × 1,5 is 25000 × 15000 / 10000
    // = 37500.
    const __int128 p = __int128(m_count) * __int128(o.m_count) / Scale; // C++ division truncates toward zero
    if (p > std::numeric_limits<qint64>::max() || p < std::numeric_limits<qint64>::min())
        overflow();
    return Money(qint64(p));
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    // A negative decimals counts as 0.
    const qint64 step = Money::powerOfTen(4 - qMax(decimals, 0));
    const qint64 q = m_count / step;
    const qint64 r = m_count % step;
    qint64 out = q;
    // Halves round away from zero. -0,125 at two places: count -1250, step 100, q -12, r -50, so
    // the result is -13 and the count -1300.
    if (2 * std::llabs(r) >= step)
        out += (m_count < 0 ? -1 : 1);
    return Money(out * step);
}

QString Money::toString(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    const Money r = rounded(decimals);
    const bool neg = r.m_count < 0;
    // Work on unsigned to survive the most negative count.
    const quint64 absCount = neg ? quint64(0) - quint64(r.m_count) : quint64(r.m_count);
    const quint64 units = absCount / Scale;
    const quint64 frac = (absCount % Scale) / quint64(Money::powerOfTen(4 - decimals));

    QString digits = QString::number(units);
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        // A point goes before every group of three counted from the right: "1234567" becomes
        // "1.234.567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += digits.at(i);
    }
    QString out = neg ? QStringLiteral("-") + grouped : grouped;
    if (decimals > 0)
        out += QLatin1Char(',') + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    return out;
}

QString Money::toPlainString() const
{
    const bool neg = m_count < 0;
    const quint64 a = neg ? quint64(0) - quint64(m_count) : quint64(m_count);
    return QStringLiteral("%1%2.%3")
        .arg(neg ? "-" : "")
        .arg(a / Scale)
        .arg(a % Scale, 4, 10, QLatin1Char('0'));
}

std::optional<Money> Money::parse(const QString& input)
{
    QString t = input.trimmed();
    // Ordinary and no-break spaces are dropped, so "1 234,56 TL" parses.
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    if (t.endsWith(QLatin1String("TL"), Qt::CaseInsensitive))
        t.chop(2);
    if (t.isEmpty())
        return std::nullopt;
    bool neg = false;
    if (t.startsWith(QLatin1Char('-'))) {
        neg = true;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t.remove(0, 1);
    }

    QString intPart = t;
    QString fracPart;
    const int comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        intPart = t.left(comma);
        fracPart = t.mid(comma + 1);
        // With a comma present, every point before it is a thousands separator.
        intPart.remove(QLatin1Char('.'));
    } else if (t.count(QLatin1Char('.')) == 1) {
        // "1.234" is a Turkish thousand; "12.5" or "1234.56" is a decimal point.
        const int dot = t.indexOf(QLatin1Char('.'));
        const QString after = t.mid(dot + 1);
        // A lone point with three digits after it and one to three before it is a thousands
        // separator. So "1.234" is 1234, while "12.5" and "1234.567" read as decimals.
        if (after.size() == 3 && dot > 0 && dot <= 3) {
            intPart.remove(QLatin1Char('.'));
        } else {
            intPart = t.left(dot);
            fracPart = after;
        }
    } else {
        // With no comma and several points, all the points are thousands separators: "1.234.567".
        intPart.remove(QLatin1Char('.'));
    }
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    if (fracPart.size() > 4)
        return std::nullopt;
    for (const QChar c : intPart + fracPart)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;

    qint64 units = 0;
    for (const QChar c : intPart) {
        // Unlike arithmetic, parsing reports an out-of-range amount as nothing instead of
        // throwing.
        if (__builtin_mul_overflow(units, 10, &units) || __builtin_add_overflow(units, c.unicode() - '0', &units))
            return std::nullopt;
    }
    qint64 count;
    if (__builtin_mul_overflow(units, Scale, &count))
        return std::nullopt;
    // The fraction is padded on the right: "5" becomes 5000, that is 0,5.
    const qint64 frac = fracPart.isEmpty() ? 0 : fracPart.leftJustified(4, QLatin1Char('0')).toLongLong();
    if (__builtin_add_overflow(count, frac, &count))
        return std::nullopt;
    return Money(neg ? -count : count);
}

} // namespace savu
