/* The floor of the whole account report to CSV: what the least program
 * takes to write the same rows and figures from the same company file. One
 * statement (the report's own filter, order and running balance), each
 * value formatted by hand as the program writes it (amounts with a decimal
 * comma and no grouping, dates dd.mm.yyyy, texts trimmed and quoted when
 * they hold ';', '"' or a line break), written through stdio's buffer.
 * Usage: floor_csv COMPANY.sqlite OUT.csv
 */
#include <inttypes.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "floor_report.h"

static void text(FILE* out, const unsigned char* s)
{
    if (!s)
        return;
    while (*s == ' ')
        ++s;
    size_t n = strlen((const char*)s);
    while (n > 0 && s[n - 1] == ' ')
        --n;
    if (!memchr(s, ';', n) && !memchr(s, '"', n) && !memchr(s, '\n', n)) {
        fwrite(s, 1, n, out);
        return;
    }
    fputc('"', out);
    for (size_t i = 0; i < n; ++i) {
        if (s[i] == '"')
            fputc('"', out);
        fputc(s[i], out);
    }
    fputc('"', out);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: floor_csv COMPANY.sqlite OUT.csv\n");
        return 2;
    }
    sqlite3* db;
    sqlite3_stmt* q;
    if (!floor_open(argv[1], &db, &q))
        return 1;
    FILE* out = fopen(argv[2], "wb");
    if (!out)
        return 1;
    static char buffer[1 << 20];
    setvbuf(out, buffer, _IOFBF, sizeof buffer);
    fputs("\xEF\xBB\xBF", out);
    for (int c = 0; c < FLOOR_COLUMNS; ++c)
        fprintf(out, c ? ";%s" : "%s", floor_captions[c]);
    fputs("\r\n", out);
    int64_t sira = 0;
    char cell[64];
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        ++sira;
        for (int c = 0; c < FLOOR_COLUMNS; ++c) {
            if (c)
                fputc(';', out);
            if (c == FLOOR_SIRA) {
                fprintf(out, "%" PRId64, sira);
                continue;
            }
            const int source = c < FLOOR_SIRA ? c : c - 1;
            if (sqlite3_column_type(q, source) == SQLITE_NULL)
                continue;
            switch (floor_kinds[c]) {
            case 'm':
                fputs(floor_money(sqlite3_column_int64(q, source), cell), out);
                break;
            case 'd':
                fputs(floor_date((const char*)sqlite3_column_text(q, source), cell), out);
                break;
            case 'f':
                fputs(floor_number(sqlite3_column_double(q, source), c == FLOOR_MIKTAR ? 3 : 2, cell), out);
                break;
            case 'i':
                fprintf(out, "%" PRId64, (int64_t)sqlite3_column_int64(q, source));
                break;
            default:
                text(out, sqlite3_column_text(q, source));
            }
        }
        fputs("\r\n", out);
    }
    if (rc != SQLITE_DONE) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    fprintf(out, "\r\nFiltre;Tüm hareketler\r\n");
    sqlite3_finalize(q);
    sqlite3_close(db);
    if (fclose(out) != 0)
        return 1;
    printf("%" PRId64 " satır\n", sira);
    return 0;
}
