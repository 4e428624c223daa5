// A report's rows as a spreadsheet or a CSV file, for whoever goes on
// working with the numbers: one header line of captions, then one line per
// row. In the .xlsx file amounts and quantities are numeric cells (with the
// "#,##0.00" look) and dates are date cells, so they sum and sort there.
// The CSV file is UTF-8 with ';' between fields and decimal commas, as a
// Turkish spreadsheet program reads it. A record's own fields (header
// values: a voucher's totals, a month's income) go to a second sheet of the
// .xlsx file and after an empty line of the CSV file; pictures to neither.
// Both are written as the rows are read (a streamed dataset's rows are never
// all held), the spreadsheet sheet after sheet when the rows fill one.
#pragma once

#include <QString>

namespace savu {

class ReportDataset;

class ReportExport {
public:
    // Throws AppError naming the file when `path` cannot be written (no
    // folder, no right to write there), before any work is done for it.
    static void checkTarget(const QString& path);
    // Both throw AppError naming the file when it cannot be written. A file
    // appears whole or not at all; an earlier file of the name stays as it
    // was until the new one is complete.
    static void writeXlsx(const ReportDataset& data, const QString& path, const QString& sheetName = {});
    static void writeCsv(const ReportDataset& data, const QString& path);
    // The CSV file's lines (CR LF after each), without the byte-order mark:
    // for standard output.
    static QString csv(const ReportDataset& data);

    // A spreadsheet sheet holds 1,048,576 rows, the caption line among them;
    // longer reports go on on further sheets ("Name (2)", ...). Tests set a
    // small limit (0 or 1: the spreadsheet's own again).
    static void setSheetRowLimit(int rows);
};

} // namespace savu
