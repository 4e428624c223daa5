/* What the two floor programs of the whole account report share: the
 * report's statement (every ledger row with a title, in the report's order,
 * with its running balance), its columns and their look. */
#pragma once

#include <math.h>
#include <sqlite3.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define FLOOR_REPORT_SQL                                                                                      \
    "SELECT Id, Tarih, IslemTuru, CariKod, CariUnv, Aciklama, Borc, Alacak, KdvTutar, KdvOran, Fiyat, "      \
    "Miktar, Tipi, KaynakId, KaynakAdi, YaziIle, Plaka, DovizTipi, BelgeNo, "                               \
    "SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)) OVER (ORDER BY Tarih, BelgeNo, Id ROWS UNBOUNDED PRECEDING) " \
    "FROM TBLHesap WHERE (CariUnv IS NULL OR trim(CariUnv) <> '') ORDER BY Tarih, BelgeNo, Id"

enum { FLOOR_COLUMNS = 21, FLOOR_MIKTAR = 11, FLOOR_SIRA = 19 };

/* m money, d date, f number, i integer, t text; sira is counted. */
static const char floor_kinds[FLOOR_COLUMNS + 1] = "idttttmmmiffticttttim";
static const char* const floor_captions[FLOOR_COLUMNS] = { "No", "Tarih", "İşlem Türü", "Cari Kod", "Ünvan",
    "Açıklama", "Borç", "Alacak", "Kdv Tutarı", "Kdv Oranı", "Fiyat", "Miktar", "Tür", "KaynakId", "KaynakAdi",
    "YaziIle", "Plaka", "Döviz Tipi", "Belge No", "Sıra", "Bakiye" };

/* The company's collation, as the program registers it on every connection
 * (Turkish letters in their order, case ignored, trailing blanks not
 * counted); the report's order comes from its index, so it is hardly called. */
static inline uint32_t floor_next(const unsigned char** p, const unsigned char* end)
{
    const unsigned char b = *(*p)++;
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
    if (b < 0x80 || !extra || end - *p < extra)
        return b;
    uint32_t c = b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i)
        c = (c << 6) | (*(*p)++ & 0x3F);
    return c;
}

static inline uint32_t floor_weight(uint32_t c)
{
    static const uint16_t latin[26] = { 1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1100, 1110, 1120,
        1130, 1140, 1150, 1155, 1160, 1170, 1180, 1190, 1200, 1205, 1207, 1210, 1220 };
    if (c == 'I')
        c = 0x131;
    else if (c >= 'A' && c <= 'Z')
        c += 32;
    else if (c == 0x130)
        c = 'i';
    else if (c == 0xC7 || c == 0xD6 || c == 0xDC)
        c += 32;
    else if (c == 0x11E || c == 0x15E)
        c += 1;
    if (c >= 'a' && c <= 'z')
        return latin[c - 'a'];
    if (c < 0x80)
        return c;
    switch (c) {
    case 0xE7: return 1025;
    case 0x11F: return 1065;
    case 0x131: return 1075;
    case 0xF6: return 1145;
    case 0x15F: return 1175;
    case 0xFC: return 1195;
    default: return 2000 + c;
    }
}

static inline int floor_collate(void* unused, int alen, const void* a, int blen, const void* b)
{
    (void)unused;
    const unsigned char* pa = (const unsigned char*)a;
    const unsigned char* pb = (const unsigned char*)b;
    while (alen > 0 && pa[alen - 1] == ' ')
        --alen;
    while (blen > 0 && pb[blen - 1] == ' ')
        --blen;
    const unsigned char *ea = pa + alen, *eb = pb + blen;
    for (;;) {
        if (pa == ea || pb == eb)
            return pa != ea ? 1 : (pb != eb ? -1 : 0);
        const uint32_t wa = floor_weight(floor_next(&pa, ea)), wb = floor_weight(floor_next(&pb, eb));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
}

/* Ten-thousandths to two decimals, halves away from zero: "-1234,56". */
static inline const char* floor_money(int64_t count, char* out)
{
    const int neg = count < 0;
    uint64_t a = neg ? (uint64_t)0 - (uint64_t)count : (uint64_t)count;
    a = (a + 50) / 100;
    sprintf(out, "%s%llu,%02llu", neg && a ? "-" : "", (unsigned long long)(a / 100), (unsigned long long)(a % 100));
    return out;
}

/* "2025-03-01 00:00:00" to "01.03.2025". */
static inline const char* floor_date(const char* s, char* out)
{
    if (!s || strlen(s) < 10)
        return "";
    memcpy(out, s + 8, 2);
    out[2] = '.';
    memcpy(out + 3, s + 5, 2);
    out[5] = '.';
    memcpy(out + 6, s, 4);
    out[10] = 0;
    return out;
}

/* A number with `decimals` places and a decimal comma. */
static inline const char* floor_number(double x, int decimals, char* out)
{
    sprintf(out, "%.*f", decimals, x);
    char* dot = strchr(out, '.');
    if (dot)
        *dot = ',';
    return out;
}

/* The company opened read-only with its collation, and the report's statement
   prepared; on failure the reason is printed and 0 returned. */
static inline int floor_open(const char* file, sqlite3** db, sqlite3_stmt** q)
{
    if (sqlite3_open_v2(file, db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK
        || sqlite3_create_collation(*db, "Turkish_CI_AS", SQLITE_UTF8, NULL, floor_collate) != SQLITE_OK
        || sqlite3_prepare_v2(*db, FLOOR_REPORT_SQL, -1, q, NULL) != SQLITE_OK) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(*db));
        return 0;
    }
    return 1;
}
