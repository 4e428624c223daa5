// Small spreadsheets made by the tests themselves, as a firm's own files
// come: .xlsx through libxlsxwriter (texts, numbers, date cells), .ods as
// LibreOffice writes it (zipped with minizip), CSV as raw bytes in any
// encoding.
#pragma once

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <QXmlStreamWriter>
#include <xlsxwriter.h>
#include <zip.h>

namespace savu::test {

using SheetRows = QList<QVariantList>;

// Texts as text cells, numbers as number cells, QDate as date cells
// ("dd.mm.yyyy"), an invalid QVariant as no cell. `inlineStrings` writes
// texts into the cells (as streaming writers do) instead of the shared table.
inline bool writeXlsx(const QString& path, const SheetRows& rows, const QString& sheet = QStringLiteral("Sayfa1"),
    bool inlineStrings = false, const QString& secondSheet = {})
{
    // constant_memory makes libxlsxwriter write each row as it goes and store texts inline in the
    // cells rather than in the shared strings table; it needs rows in increasing order, which the
    // loop below keeps.
    lxw_workbook_options options {};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.toUtf8().constData(), &options);
    // A null workbook means the file could not be started.
    if (!wb)
        return false;
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    // The second sheet is added before the data sheet, so it comes first in the workbook and a
    // reader must pick the data sheet by name.
    if (!secondSheet.isEmpty()) {
        lxw_worksheet* other = workbook_add_worksheet(wb, secondSheet.toUtf8().constData());
        worksheet_write_string(other, 0, 0, "Başka sayfa", nullptr);
    }
    // Row and column indexes follow the list from zero; a shorter row leaves its remaining columns
    // without cells.
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.toUtf8().constData());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant& v = rows.at(r).at(c);
            // Switches on the exact stored type, so a numeric string such as "100" stays a text
            // cell while 100.0 becomes a number cell. Any other type, including an invalid
            // QVariant, writes nothing.
            switch (v.metaType().id()) {
            case QMetaType::QString:
                worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), nullptr);
                break;
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                // All time fields are zero, giving a pure date shown through the dd.mm.yyyy
                // format.
                lxw_datetime dt { d.year(), d.month(), d.day(), 0, 0, 0 };
                worksheet_write_datetime(ws, r, c, &dt, dateFormat);
                break;
            }
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
                break;
            default:
                break;
            }
        }
    }
    // workbook_close is what writes the file; only its result tells whether writing succeeded.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// An OpenDocument sheet: texts as string cells, numbers as float cells,
// QDate as date cells; a trailing run of empty rows repeated to the sheet's
// end, as LibreOffice writes it.
inline bool writeOds(const QString& path, const SheetRows& rows, const QString& sheet = QStringLiteral("Sayfa1"))
{
    // Builds content.xml in memory: the office, table and text namespaces and one table named
    // after sheet, with one table-row for each list row.
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    QByteArray content;
    QXmlStreamWriter x(&content);
    x.writeStartDocument();
    x.writeNamespace(office, QStringLiteral("office"));
    x.writeNamespace(table, QStringLiteral("table"));
    x.writeNamespace(text, QStringLiteral("text"));
    x.writeStartElement(office, QStringLiteral("document-content"));
    x.writeStartElement(office, QStringLiteral("body"));
    x.writeStartElement(office, QStringLiteral("spreadsheet"));
    x.writeStartElement(table, QStringLiteral("table"));
    x.writeAttribute(table, QStringLiteral("name"), sheet);
    for (const QVariantList& row : rows) {
        x.writeStartElement(table, QStringLiteral("table-row"));
        for (const QVariant& v : row) {
            // Every value, including an invalid QVariant, gets its own table-cell, so later cells
            // keep their columns; an empty one just has no value-type and no paragraph.
            x.writeStartElement(table, QStringLiteral("table-cell"));
            QString shown;
            switch (v.metaType().id()) {
            case QMetaType::QString:
                x.writeAttribute(office, QStringLiteral("value-type"), QStringLiteral("string"));
                shown = v.toString();
                break;
            case QMetaType::QDate:
                x.writeAttribute(office, QStringLiteral("value-type"), QStringLiteral("date"));
                // A date is written twice: in ISO form in date-value as the cell's value, and as
                // dd.MM.yyyy in the shown paragraph.
                x.writeAttribute(office, QStringLiteral("date-value"), v.toDate().toString(Qt::ISODate));
                shown = v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                x.writeAttribute(office, QStringLiteral("value-type"), QStringLiteral("float"));
                // Fifteen significant digits with 'g' drop trailing zeros, so 1234.56 is written
                // as "1234.56" and 100.0 as "100".
                x.writeAttribute(office, QStringLiteral("value"), QString::number(v.toDouble(), 'g', 15));
                shown = QString::number(v.toDouble(), 'g', 15);
                break;
            default:
                break;
            }
            if (!shown.isEmpty())
                x.writeTextElement(text, QStringLiteral("p"), shown);
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    // The closing filler is one row repeated 1048000 times, holding one cell repeated 1024 times.
    // It is the empty tail a reader has to pass over rather than expand.
    x.writeStartElement(table, QStringLiteral("table-row"));
    x.writeAttribute(table, QStringLiteral("number-rows-repeated"), QStringLiteral("1048000"));
    x.writeStartElement(table, QStringLiteral("table-cell"));
    x.writeAttribute(table, QStringLiteral("number-columns-repeated"), QStringLiteral("1024"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();

    // APPEND_STATUS_CREATE starts a new zip archive at path; the name goes through
    // QFile::encodeName so non-ASCII paths reach the file system as it expects.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // mimetype goes in as the first member, as OpenDocument places it. Only content.xml follows;
    // no manifest or styles are written.
    const QList<std::pair<QByteArray, QByteArray>> members = {
        { "mimetype", QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet") },
        { "content.xml", content },
    };
    // ok short-circuits, so the members after a failed step are skipped, but zipClose still runs
    // and the handle is released either way.
    bool ok = true;
    for (const auto& [name, bytes] : members) {
        // Zeroed file info: no timestamps or attributes are set for the member.
        zip_fileinfo info {};
        ok = ok
            && zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0)
                == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Writes the bytes exactly as given, with no encoding or line-ending change, so tests can hand
    // over BOMs or Windows-1254 text. It is false when the file does not open or not every byte
    // was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace savu::test
