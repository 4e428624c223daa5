// Reads the rows of a spreadsheet a firm already keeps: an Excel or
// LibreOffice workbook (.xlsx), an OpenDocument sheet (.ods), or a CSV file
// as a Turkish spreadsheet writes it (";" between cells, "," before the
// decimals, UTF-8 with or without its mark, or the older Windows-1254).
//
// The workbooks are zip containers: the system's minizip (the library the
// xlsx export writes with) unpacks the sheet, Qt's XML reader walks it row
// by row. Cells come as the file holds them: a
// text, a number (a date is a number in .xlsx: days since 30.12.1899), a
// date (.ods), a yes/no. Deciding what a cell means is the caller's.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace savu {

struct SheetRow {
    int number = 0; // as the spreadsheet program shows it, from 1
    QVariantList cells; // by column from A; an invalid QVariant is an empty cell
};

struct SheetData {
    QString sheet; // the name of the sheet read; empty for a CSV file
    QList<SheetRow> rows; // rows with at least one cell, in order
};

class SpreadsheetReader {
public:
    // How far the reading is: `done` of `total` (bytes of the sheet).
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // The sheets of a workbook in their order; empty for a CSV file. Throws
    // AppError when the file cannot be read.
    static QStringList sheetNames(const QString& path);
    // The rows of one sheet (empty name: the first). Throws AppError with a
    // Turkish sentence when the file is missing, of an unknown kind, damaged,
    // or has no such sheet.
    static SheetData read(const QString& path, const QString& sheet = {}, const Progress& progress = {});

    // Bytes of a text file as text: UTF-8 (with or without its mark), UTF-16
    // with its mark, and otherwise Windows-1254, in which Turkish files were
    // written before UTF-8.
    static QString decode(const QByteArray& bytes);
    // CSV text as rows of cells: quoted cells may hold the separator, line
    // breaks and doubled quotes. The separator is the one the first line
    // uses most of ";", tab and ",", in that order of preference.
    static QList<QStringList> parseCsv(const QString& text);

    // A spreadsheet's day number as a date: days since 30.12.1899, which is
    // Excel's and LibreOffice's count for every date from March 1900 on.
    // Invalid below 1 and after 9999.
    static QDate serialDate(double serial);
    // "AB" of "AB12": the column from 0.
    static int columnOfReference(QStringView reference);
};

} // namespace savu
