#include "reports/ReportText.h"

#include "db/Money.h"
#include "reports/ReportDataset.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace savu::ReportText {

namespace {

    // The digits of `units`, with a '.' between thousands when grouped,
    // then `decimals` digits of `fraction` after a ',', and a '-' first.
    char* digits(char* p, quint64 units, quint64 fraction, int decimals, bool negative, bool grouped)
    {
        if (decimals > 0) {
            for (int i = 0; i < decimals; ++i) {
                *--p = char('0' + fraction % 10);
                fraction /= 10;
            }
            *--p = ',';
        }
        int n = 0;
        do {
            if (grouped && n > 0 && n % 3 == 0)
                *--p = '.';
            *--p = char('0' + units % 10);
            units /= 10;
            ++n;
        } while (units);
        if (negative)
            *--p = '-';
        return p;
    }

    // Money::toString()'s form: rounded half away from zero (Money::rounded,
    // which refuses a count it cannot round within range), unsigned digits
    // so that the most negative count survives.
    const char* money(char* end, Money m, int decimals, bool grouped)
    {
        decimals = qBound(0, decimals, 4);
        const qint64 r = m.rounded(decimals).count();
        const bool negative = r < 0;
        const quint64 a = negative ? quint64(0) - quint64(r) : quint64(r);
        const quint64 scale = quint64(Money::Scale);
        return digits(end, a / scale, (a % scale) / quint64(Money::powerOfTen(4 - decimals)), decimals, negative, grouped);
    }

    // QLocale's fixed form of a double (Turkish: '.' between thousands, ','
    // before the decimals): the value rounded to `decimals` places, halves
    // away from zero, judged on the double's exact value. A double times
    // 10^decimals (decimals <= 4) is exact in the 64-bit significand of a
    // long double, so the rounding is judged exactly, as the locale does.
    const char* number(char* end, double x, int decimals, bool grouped)
    {
        static constexpr long double scales[] = { 1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L };
        if (decimals < 0 || decimals > 4 || !std::isfinite(x))
            return nullptr;
        const long double scaled = std::roundl(static_cast<long double>(x) * scales[decimals]);
        // A negative value that rounds to nothing keeps its sign in the
        // locale's form; those and the very large are left to it.
        if (scaled == 0.0L && std::signbit(x))
            return nullptr;
        if (std::fabs(scaled) >= 9.0e18L)
            return nullptr;
        const qint64 count = static_cast<qint64>(scaled);
        const bool negative = count < 0;
        const quint64 a = negative ? quint64(0) - quint64(count) : quint64(count);
        const quint64 scale = quint64(Money::powerOfTen(decimals));
        return digits(end, a / scale, a % scale, decimals, negative, grouped);
    }

    void twoDigits(char* p, int n)
    {
        p[0] = char('0' + n / 10);
        p[1] = char('0' + n % 10);
    }

    // "dd.MM.yyyy" of years with four digits.
    const char* date(char* end, const QDate& d)
    {
        if (!d.isValid() || d.year() < 1000 || d.year() > 9999)
            return nullptr;
        char* p = end - 10;
        twoDigits(p, d.day());
        p[2] = '.';
        twoDigits(p + 3, d.month());
        p[5] = '.';
        twoDigits(p + 6, d.year() / 100);
        twoDigits(p + 8, d.year() % 100);
        return p;
    }

} // namespace

const char* ascii(char* end, const ReportField& f, const QVariant& v, bool grouped)
{
    if (v.isNull())
        return nullptr;
    const QMetaType type = v.metaType();
    switch (f.type) {
    case ReportFieldType::Money:
    case ReportFieldType::Number:
        if (type == QMetaType::fromType<Money>())
            return money(end, *static_cast<const Money*>(v.constData()), f.decimals, grouped);
        if (f.type == ReportFieldType::Number && type.id() == QMetaType::Double)
            return number(end, *static_cast<const double*>(v.constData()), f.decimals, grouped);
        return nullptr;
    case ReportFieldType::Integer: {
        qint64 n;
        if (type.id() == QMetaType::Int)
            n = *static_cast<const int*>(v.constData());
        else if (type.id() == QMetaType::LongLong)
            n = *static_cast<const qlonglong*>(v.constData());
        else
            return nullptr;
        const bool negative = n < 0;
        return digits(end, negative ? quint64(0) - quint64(n) : quint64(n), 0, 0, negative, false);
    }
    case ReportFieldType::Date:
        if (type.id() == QMetaType::QDate)
            return date(end, *static_cast<const QDate*>(v.constData()));
        if (type.id() == QMetaType::QDateTime)
            return date(end, static_cast<const QDateTime*>(v.constData())->date());
        return nullptr;
    default:
        return nullptr;
    }
}

} // namespace savu::ReportText
