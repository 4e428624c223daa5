/* The floor of the whole account report to a spreadsheet: libxlsxwriter in
 * its constant-memory mode writing the same cells the program writes (a
 * bold caption line, amounts and quantities as numbers with their look,
 * dates as date cells, texts trimmed) from the same statement on the same
 * company file.
 * Usage: floor_xlsx COMPANY.sqlite OUT.xlsx
 */
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xlsxwriter.h>

#include "floor_report.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: floor_xlsx COMPANY.sqlite OUT.xlsx\n");
        return 2;
    }
    sqlite3* db;
    sqlite3_stmt* q;
    if (!floor_open(argv[1], &db, &q))
        return 1;
    /* Constant-memory mode streams each row out as it goes, so cells must be written in ascending
       row order and each row finished before the next. The loop below keeps that order. */
    lxw_workbook_options options = { .constant_memory = LXW_TRUE };
    lxw_workbook* wb = workbook_new_opt(argv[2], &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Hesap İşlemleri");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format* quantity = workbook_add_format(wb);
    format_set_num_format(quantity, "#,##0.000");
    /* Text columns ('t') get width 24 and the rest 14. Row 0 holds the bold captions, so data
       starts at row 1. */
    for (int c = 0; c < FLOOR_COLUMNS; ++c) {
        worksheet_set_column(ws, c, c, floor_kinds[c] == 't' ? 24 : 14, NULL);
        worksheet_write_string(ws, 0, c, floor_captions[c], bold);
    }
    lxw_row_t row = 0;
    char trimmed[512];
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        /* row is both the data row's sheet row, since the caption takes row 0, and the running
           count printed at the end. */
        ++row;
        for (int c = 0; c < FLOOR_COLUMNS; ++c) {
            /* The FLOOR_SIRA column is not in the query and gets the running row number. Every
               later sheet column reads the query column one to its left. */
            if (c == FLOOR_SIRA) {
                worksheet_write_number(ws, row, c, (double)row, NULL);
                continue;
            }
            const int source = c < FLOOR_SIRA ? c : c - 1;
            /* A NULL value leaves its cell unwritten rather than writing zero or empty text. */
            if (sqlite3_column_type(q, source) == SQLITE_NULL)
                continue;
            switch (floor_kinds[c]) {
            case 'm':
                /* Money is held as an integer in ten-thousandths: 12345678 becomes 1234.5678,
                   displayed with two decimals by the money look. */
                worksheet_write_number(ws, row, c, (double)sqlite3_column_int64(q, source) / 10000.0, money);
                break;
            case 'd': {
                const char* s = (const char*)sqlite3_column_text(q, source);
                /* The date text is read at fixed offsets, year at 0, month at 5 and day at 8, with
                   each atoi stopping at the dash. This assumes YYYY-MM-DD text; the time is
                   midnight. */
                lxw_datetime d = { atoi(s), atoi(s + 5), atoi(s + 8), 0, 0, 0 };
                worksheet_write_datetime(ws, row, c, &d, date);
                break;
            }
            case 'f':
                worksheet_write_number(ws, row, c, sqlite3_column_double(q, source),
                    c == FLOOR_MIKTAR ? quantity : money);
                break;
            case 'i':
                worksheet_write_number(ws, row, c, (double)sqlite3_column_int64(q, source), NULL);
                break;
            default: {
                const char* s = (const char*)sqlite3_column_text(q, source);
                /* s points into SQLite's buffer, so trimming moves the start pointer and shortens
                   n instead of writing into the text. */
                while (*s == ' ')
                    ++s;
                size_t n = strlen(s);
                while (n > 0 && s[n - 1] == ' ')
                    --n;
                /* Longer texts are cut to 511 bytes so the terminator still fits in trimmed. */
                if (n >= sizeof trimmed)
                    n = sizeof trimmed - 1;
                memcpy(trimmed, s, n);
                trimmed[n] = 0;
                worksheet_write_string(ws, row, c, trimmed, NULL);
            }
            }
        }
    }
    /* Any code other than SQLITE_DONE means the step failed partway; the message comes from the
       connection. */
    if (rc != SQLITE_DONE) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    /* The second sheet is added only after every data row has been written. */
    lxw_worksheet* info = workbook_add_worksheet(wb, "Bilgiler");
    worksheet_write_string(info, 0, 0, "Filtre", bold);
    worksheet_write_string(info, 0, 1, "Tüm hareketler", NULL);
    sqlite3_finalize(q);
    sqlite3_close(db);
    if (workbook_close(wb) != LXW_NO_ERROR)
        return 1;
    /* row now equals the number of data rows written. */
    printf("%u satır\n", row);
    return 0;
}
