#include "db/TurkishText.h"

#include <QList>

namespace savu::TurkishText {

namespace {

char32_t fold(char32_t c)
{
    if (c < 0x80) {
        if (c == 'I')
            return 0x131; // dotless ı
        if (c >= 'A' && c <= 'Z')
            return c + 32;
        return c;
    }
    switch (c) {
    case 0x130: return 'i';   // İ
    case 0xC7: return 0xE7;   // Ç
    case 0x11E: return 0x11F; // Ğ
    case 0xD6: return 0xF6;   // Ö
    case 0x15E: return 0x15F; // Ş
    case 0xDC: return 0xFC;   // Ü
    default: return QChar::toLower(c);
    }
}

char32_t upperOne(char32_t c)
{
    if (c == 'i')
        return 0x130;
    if (c == 0x131)
        return 'I';
    return QChar::toUpper(c);
}

// Primary weight of a folded character: punctuation and digits first, then
// the Turkish alphabet (with q, w, x where Latin puts them), then the rest.
quint32 weight(char32_t c)
{
    if (c >= 'a' && c <= 'z') {
        static const quint16 latin[26] = {1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1100, 1110, 1120,
                                          1130, 1140, 1150, 1155, 1160, 1170, 1180, 1190, 1200, 1205, 1207, 1210, 1220};
        return latin[c - 'a'];
    }
    if (c < 0x80)
        return c;
    switch (c) {
    case 0xE7: return 1025;  // ç
    case 0x11F: return 1065; // ğ
    case 0x131: return 1075; // ı
    case 0xF6: return 1145;  // ö
    case 0x15F: return 1175; // ş
    case 0xFC: return 1195;  // ü
    default: return 2000 + c;
    }
}

// Decodes one code point; malformed bytes are taken as Latin-1 so that
// comparison never fails.
char32_t nextUtf8(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        return b;
    }
    if (end - p < extra)
        return b;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return b;
    }
    for (int i = 0; i < extra; ++i)
        c = (c << 6) | (*p++ & 0x3F);
    return c;
}

QList<char32_t> folded(QStringView s)
{
    QList<char32_t> out;
    out.reserve(s.size());
    for (char32_t c : s.toUcs4())
        out << fold(c);
    return out;
}

} // namespace

QString lower(QStringView s)
{
    QList<uint> out;
    for (char32_t c : s.toUcs4())
        out << uint(fold(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size());
}

QString upper(QStringView s)
{
    QList<uint> out;
    for (char32_t c : s.toUcs4())
        out << uint(upperOne(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size());
}

// Trailing blanks do not count: the server the data came from compared texts
// as if the shorter were padded with blanks, so "Yakıt " is "Yakıt" and a
// code typed as "1 " is customer "1".
static QStringView withoutTrailingBlanks(QStringView s)
{
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

int compare(QStringView a, QStringView b)
{
    a = withoutTrailingBlanks(a);
    b = withoutTrailingBlanks(b);
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    const qsizetype n = qMin(ua.size(), ub.size());
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 wa = weight(fold(ua[i]));
        const quint32 wb = weight(fold(ub[i]));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return ua.size() == ub.size() ? 0 : (ua.size() < ub.size() ? -1 : 1);
}

int compareUtf8(const char* a, int alen, const char* b, int blen)
{
    while (alen > 0 && a[alen - 1] == ' ')
        --alen;
    while (blen > 0 && b[blen - 1] == ' ')
        --blen;
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    const auto ea = pa + alen;
    const auto eb = pb + blen;
    for (;;) {
        if (pa == ea || pb == eb)
            return pa != ea ? 1 : (pb != eb ? -1 : 0);
        // Plain ASCII bytes that are equal need no folding.
        if (*pa == *pb && *pa < 0x80) {
            ++pa;
            ++pb;
            continue;
        }
        const quint32 wa = weight(fold(nextUtf8(pa, ea)));
        const quint32 wb = weight(fold(nextUtf8(pb, eb)));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
}

bool like(QStringView pattern, QStringView text, QChar escape)
{
    const QList<char32_t> p = folded(pattern);
    const QList<char32_t> t = folded(text);
    const char32_t esc = escape.isNull() ? 0 : fold(escape.unicode());

    // Iterative wildcard match with one back-track point for the last %.
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size()) {
            char32_t pc = p[pi];
            if (esc && pc == esc && pi + 1 < p.size()) {
                if (p[pi + 1] == t[ti]) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (pc == '%') {
                starP = pi++;
                starT = ti;
                continue;
            } else if (pc == '_' || pc == t[ti]) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == '%')
        ++pi;
    return pi == p.size();
}

static QString escapeLike(QString s)
{
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s;
}

QString likePrefix(const QString& prefix)
{
    return escapeLike(prefix) + QLatin1Char('%');
}

QString likeContains(const QString& part)
{
    return QLatin1Char('%') + escapeLike(part) + QLatin1Char('%');
}

} // namespace savu::TurkishText
