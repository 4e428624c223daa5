/*
 * Turns a spreadsheet file into numbered rows of typed cells. read and sheetNames choose a reader
 * by the file's suffix. Workbooks (.xlsx/.xlsm, .ods) are opened through the Zip wrapper over
 * minizip, and their XML members are walked with QXmlStreamReader; a .csv or .txt file is read
 * whole, decoded by decode and split by parseCsv. All three readers pass cells through putCell,
 * which drops empty values and out-of-range columns, and each keeps only rows left holding a cell.
 * Failures are thrown as AppError, most of them built by unreadable with the file name in the
 * sentence and the full path as detail.
 */
#include "db/SpreadsheetReader.h"

#include "db/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <unzip.h>

namespace savu {

namespace {

    // A sheet wider than this is not a list of cards: cells beyond it are
    // left out rather than filling memory with a repeated empty column.
    constexpr int MaxColumns = 1024;

    // Only the file name goes into the user's sentence; the full path is passed as the error's
    // second argument.
    AppError unreadable(const QString& path, const QString& why)
    {
        return AppError(QStringLiteral("\"%1\" dosyası okunamadı: %2").arg(QFileInfo(path).fileName(), why), path);
    }

    enum class Kind { Xlsx, Ods, Csv };

    // The suffix is lowered first, so "Liste.XLSX" is read as Xlsx. A .txt file is taken as CSV.
    // Any other suffix throws before the file is touched, so a missing file with an unknown suffix
    // reports the type, not the absence.
    Kind kindOf(const QString& path)
    {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm"))
            return Kind::Xlsx;
        if (suffix == QLatin1String("ods"))
            return Kind::Ods;
        if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
            return Kind::Csv;
        throw AppError(QStringLiteral("\"%1\" dosyasının türü tanınmadı. Excel (.xlsx), LibreOffice (.ods) ya da "
                                      "CSV (.csv) dosyası seçin.")
                           .arg(QFileInfo(path).fileName()));
    }

    // isFile is false for a directory as well as for a missing path, so both get the not-found
    // error.
    void mustExist(const QString& path)
    {
        if (!QFileInfo(path).isFile())
            throw AppError(QStringLiteral("\"%1\" dosyası bulunamadı.").arg(path));
    }

    // A zip container open for reading, closed with the object.
    class Zip {
    public:
        // Existence is checked first so that a missing file gets its own message rather than the
        // generic not-a-workbook one from a failed unzOpen64. The path goes through
        // QFile::encodeName to reach minizip in the file system's encoding.
        explicit Zip(const QString& path)
            : m_path(path)
        {
            mustExist(path);
            m_zip = unzOpen64(QFile::encodeName(path).constData());
            if (!m_zip)
                throw unreadable(path, QStringLiteral("bir Excel ya da LibreOffice dosyası değil, ya da bozuk."));
        }
        // The handle is owned here and closed exactly once; this is why copying is deleted below,
        // since two copies would both close it.
        ~Zip()
        {
            if (m_zip)
                unzClose(m_zip);
        }
        Zip(const Zip&) = delete;
        Zip& operator=(const Zip&) = delete;

        // One member, whole. A member that is not there reads as empty when
        // `optional`.
        QByteArray member(const QString& name, bool optional = false)
        {
            // The final argument 1 makes the name lookup case-sensitive, so member names must
            // match the container exactly.
            if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK) {
                if (optional)
                    return {};
                throw unreadable(
                    m_path, QStringLiteral("içinde %1 yok; dosya bozuk ya da başka türde olabilir.").arg(name));
            }
            unz_file_info64 info {};
            if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
                || unzOpenCurrentFile(m_zip) != UNZ_OK)
                throw unreadable(m_path, QStringLiteral("%1 açılamadı.").arg(name));
            // The size the container states is a hint, never trusted for
            // more than a first reservation.
            QByteArray bytes;
            // Reservation is capped at 64 MiB (64u << 20), so a false size in the header cannot
            // force a huge allocation up front; the loop below still appends whatever really
            // decompresses.
            bytes.reserve(qsizetype(qMin<quint64>(info.uncompressed_size, 64u << 20)));
            char buffer[1 << 16];
            int n = 0;
            // Reads in 64 KiB slices until minizip returns 0 at the end or a negative code on
            // error; n keeps that last code.
            while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0)
                bytes.append(buffer, n);
            // Closing also reports errors found at the end of the member. Both it and a negative
            // read throw, with the failing code in the message.
            const int closed = unzCloseCurrentFile(m_zip);
            if (n < 0 || closed != UNZ_OK)
                throw unreadable(m_path, QStringLiteral("%1 bozuk (hata %2).").arg(name).arg(n < 0 ? n : closed));
            return bytes;
        }

    private:
        // Kept only for error messages raised by member.
        QString m_path;
        unzFile m_zip = nullptr;
    };

    // A premature end is not treated as an error. This lets an empty optional member (an empty
    // byte array) read as having nothing in it, and a cut-off document yields whatever was parsed
    // before the cut. Any other XML error throws, with the line and the parser's text.
    void xmlCheck(const QXmlStreamReader& xml, const QString& path, const QString& part)
    {
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw unreadable(path,
                QStringLiteral("%1 okunamadı (satır %2: %3).").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
    }

    // ---- .xlsx ---------------------------------------------------------------

    struct XlsxSheet {
        QString name;
        QString member; // "xl/worksheets/sheet1.xml"
    };

    // Two passes. The relationships file maps each relationship Id to a member path, then
    // workbook.xml lists the sheets in order, each resolved through that map.
    QList<XlsxSheet> xlsxSheets(Zip& zip, const QString& path)
    {
        QHash<QString, QString> targets; // relationship id -> member
        {
            QXmlStreamReader xml(zip.member(QStringLiteral("xl/_rels/workbook.xml.rels")));
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                    // Example: "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
                    // "/xl/worksheets/sheet2.xml" loses its leading slash.
                    QString target = xml.attributes().value(QLatin1String("Target")).toString();
                    // Relative to xl/, or absolute within the container.
                    target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
                    targets.insert(xml.attributes().value(QLatin1String("Id")).toString(), target);
                }
            }
            xmlCheck(xml, path, QStringLiteral("workbook.xml.rels"));
        }
        QList<XlsxSheet> sheets;
        QXmlStreamReader xml(zip.member(QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                QString id;
                // The sheet's id attribute is namespaced; matching on the local name finds it
                // whatever prefix the file uses.
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        id = a.value().toString();
                // An id missing from the relationships map gives an empty member name.
                sheets.append({ xml.attributes().value(QLatin1String("name")).toString(), targets.value(id) });
            }
        }
        xmlCheck(xml, path, QStringLiteral("workbook.xml"));
        return sheets;
    }

    // The text of a <si> or <is>: its <t>, or the <t> of each run; phonetic
    // hints (<rPh>) are not part of the text.
    QString richText(QXmlStreamReader& xml)
    {
        // The name of the element being read (si or is) is remembered, so the loop stops at its
        // own end tag and leaves the reader just past it for the caller.
        const QString end = xml.name().toString();
        QString text;
        // Counts open rPh elements; any t inside one is ignored, so phonetic runs never join the
        // visible text.
        int phonetic = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t") && phonetic == 0)
                    text += xml.readElementText();
            } else if (xml.isEndElement()) {
                if (xml.name() == QLatin1String("rPh"))
                    --phonetic;
                else if (xml.name() == end)
                    break;
            }
        }
        return text;
    }

    // Builds the shared-string table in file order, so a cell's index selects its entry. The
    // member is optional: a workbook without one yields an empty list, and shared-string cells
    // then stay empty.
    QStringList sharedStrings(Zip& zip, const QString& path)
    {
        QStringList strings;
        QXmlStreamReader xml(zip.member(QStringLiteral("xl/sharedStrings.xml"), true));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                strings << richText(xml);
        }
        xmlCheck(xml, path, QStringLiteral("sharedStrings.xml"));
        return strings;
    }

    // Rejects invalid values, empty strings and columns outside 0 to MaxColumns - 1. The list
    // grows to fit, and the gaps become invalid QVariants. Example: writing column 3 into an empty
    // row resizes it to 4 cells, with 0 to 2 left empty.
    void putCell(SheetRow& row, int column, const QVariant& value)
    {
        if (column < 0 || column >= MaxColumns || !value.isValid())
            return;
        if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())
            return;
        if (row.cells.size() <= column)
            row.cells.resize(column + 1);
        row.cells[column] = value;
    }

    // Picks the sheet, loads the shared strings, then streams the sheet's XML one row at a time.
    // For each cell it reads a v or is child and converts it according to the cell's t attribute.
    SheetData readXlsx(const QString& path, const QString& sheetName, const SpreadsheetReader::Progress& progress)
    {
        Zip zip(path);
        const QList<XlsxSheet> sheets = xlsxSheets(zip, path);
        if (sheets.isEmpty())
            throw unreadable(path, QStringLiteral("içinde hiç sayfa yok."));
        // With an empty name the first sheet in workbook order is used. A name is matched
        // case-insensitively; if several match, the loop keeps the last.
        const XlsxSheet* chosen = &sheets.first();
        if (!sheetName.isEmpty()) {
            chosen = nullptr;
            for (const XlsxSheet& s : sheets)
                if (s.name.compare(sheetName, Qt::CaseInsensitive) == 0)
                    chosen = &s;
            if (!chosen)
                throw AppError(QStringLiteral("\"%1\" dosyasında \"%2\" adında bir sayfa yok. Sayfalar: %3.")
                                   .arg(QFileInfo(path).fileName(), sheetName, [&] {
                                       QStringList names;
                                       for (const XlsxSheet& s : sheets)
                                           names << s.name;
                                       return names.join(QStringLiteral(", "));
                                   }()));
        }
        // Loaded only after the sheet is known, so a wrong sheet name fails before this member is
        // read.
        const QStringList strings = sharedStrings(zip, path);

        SheetData data;
        data.sheet = chosen->name;
        const QByteArray content = zip.member(chosen->member);
        // The byte size of the sheet member is the total that progress is reported against.
        const qint64 total = content.size();
        QXmlStreamReader xml(content);
        SheetRow row;
        // Used when a row or cell has no r attribute: rows count on from the previous row's
        // number, and cells from the previous cell's column.
        int nextRow = 1;
        int nextColumn = 0;
        int rowsSeen = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("row")) {
                    const QStringView r = xml.attributes().value(QLatin1String("r"));
                    // Example: a row with r="7" followed by one without r is numbered 7 and then
                    // 8.
                    row = SheetRow { r.isEmpty() ? nextRow : r.toInt(), {} };
                    nextColumn = 0;
                } else if (xml.name() == QLatin1String("c")) {
                    const QXmlStreamAttributes attributes = xml.attributes();
                    const QStringView ref = attributes.value(QLatin1String("r"));
                    // An empty or unparsable reference gives -1 from columnOfReference; putCell
                    // discards it.
                    const int column = ref.isEmpty() ? nextColumn : SpreadsheetReader::columnOfReference(ref);
                    nextColumn = column + 1;
                    const QString type = attributes.value(QLatin1String("t")).toString();
                    QString raw;
                    bool hasValue = false;
                    // <v> holds the value (or the cached result of a
                    // formula); <is> an inline text.
                    while (!xml.atEnd()) {
                        xml.readNext();
                        if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                            raw = xml.readElementText();
                            hasValue = true;
                        } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                            raw = richText(xml);
                            hasValue = true;
                        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                            break;
                        }
                    }
                    // A cell with neither v nor is (only a style, say) stores nothing, but
                    // nextColumn has already moved past it.
                    if (!hasValue)
                        continue;
                    QVariant value;
                    // "s" is an index into the shared strings. An index that is not a number or is
                    // out of range leaves value invalid, so the cell is dropped.
                    if (type == QLatin1String("s")) {
                        bool ok = false;
                        const int index = raw.toInt(&ok);
                        if (ok && index >= 0 && index < strings.size())
                            value = strings.at(index);
                    } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")
                        || type == QLatin1String("e")) {
                        value = raw;
                    } else if (type == QLatin1String("b")) {
                        // A boolean is true only for "1" after trimming; any other text reads as
                        // false.
                        value = raw.trimmed() == QLatin1String("1");
                    } else if (type == QLatin1String("d")) {
                        // Only the first ten characters ("yyyy-MM-dd") are parsed, so a time part
                        // is cut off. Text that does not parse gives an invalid QDate.
                        value = QDate::fromString(raw.left(10), Qt::ISODate);
                    } else {
                        // Numbers and cells without a t attribute end up here. Text that is not a
                        // number is kept as a string rather than lost.
                        bool ok = false;
                        const double d = raw.toDouble(&ok);
                        value = ok ? QVariant(d) : QVariant(raw);
                    }
                    putCell(row, column, value);
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
                // An empty row is not stored, yet its number still sets the count for the next row
                // without an r attribute.
                if (!row.cells.isEmpty())
                    data.rows.append(row);
                nextRow = row.number + 1;
                // Reported at the end of every 500th row, as the reader's character offset against
                // the member's byte size.
                if (progress && (++rowsSeen % 500) == 0)
                    progress(xml.characterOffset(), total);
            }
        }
        // Named after the sheet so the message says which part failed.
        xmlCheck(xml, path, chosen->name);
        // A final call with done equal to total marks completion.
        if (progress)
            progress(total, total);
        return data;
    }

    // ---- .ods ----------------------------------------------------------------

    QString attribute(const QXmlStreamAttributes& attributes, QLatin1String localName)
    {
        // Compares local names only, so a namespace prefix such as "table:" or "office:" does not
        // matter.
        for (const QXmlStreamAttribute& a : attributes)
            if (a.name() == localName)
                return a.value().toString();
        return {};
    }

    // The text of a cell: its paragraphs, one per line, with the spaces and
    // tabs the format keeps as elements.
    QString odsCellText(QXmlStreamReader& xml)
    {
        QString text;
        // The depth includes the cell element itself, so the loop ends at the cell's own end tag.
        // Text is taken only at depth 2 or more, inside a child such as a paragraph; whitespace
        // lying directly in the cell element is ignored.
        int depth = 1;
        int paragraphs = 0;
        while (!xml.atEnd() && depth > 0) {
            xml.readNext();
            if (xml.isStartElement()) {
                ++depth;
                // Every paragraph after the first starts a new line, so two paragraphs "a" and "b"
                // give "a\nb".
                if (xml.name() == QLatin1String("p") && paragraphs++ > 0)
                    text += QLatin1Char('\n');
                else if (xml.name() == QLatin1String("s")) {
                    // Example: c="3" gives three spaces; a missing or zero count still gives one.
                    const int n = attribute(xml.attributes(), QLatin1String("c")).toInt();
                    text += QString(qMax(1, n), QLatin1Char(' '));
                } else if (xml.name() == QLatin1String("tab"))
                    text += QLatin1Char('\t');
                else if (xml.name() == QLatin1String("line-break"))
                    text += QLatin1Char('\n');
                else if (xml.name() == QLatin1String("annotation")) {
                    // A comment on the cell is not part of its value. Skipping consumes the end
                    // tag, so depth is lowered here instead of in the end-element branch.
                    xml.skipCurrentElement();
                    --depth;
                }
            } else if (xml.isEndElement()) {
                --depth;
            } else if (xml.isCharacters() && depth >= 2) {
                text += xml.text();
            }
        }
        return text;
    }

    // Lists every table element in document order; readOds counts tables in the same order to find
    // the chosen one.
    QStringList odsSheetNames(const QByteArray& content)
    {
        QStringList names;
        QXmlStreamReader xml(content);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("table"))
                names << attribute(xml.attributes(), QLatin1String("name"));
        }
        return names;
    }

    // content.xml is read once and parsed twice, first for the sheet names and then for the chosen
    // sheet's rows.
    SheetData readOds(const QString& path, const QString& sheetName, const SpreadsheetReader::Progress& progress)
    {
        Zip zip(path);
        const QByteArray content = zip.member(QStringLiteral("content.xml"));
        const QStringList names = odsSheetNames(content);
        if (names.isEmpty())
            throw unreadable(path, QStringLiteral("içinde hiç sayfa yok."));
        // Index of the sheet to read: 0 when no name is given. A name is matched
        // case-insensitively, and the last match wins.
        int wanted = 0;
        if (!sheetName.isEmpty()) {
            wanted = -1;
            for (int i = 0; i < names.size(); ++i)
                if (names.at(i).compare(sheetName, Qt::CaseInsensitive) == 0)
                    wanted = i;
            if (wanted < 0)
                throw AppError(QStringLiteral("\"%1\" dosyasında \"%2\" adında bir sayfa yok. Sayfalar: %3.")
                                   .arg(QFileInfo(path).fileName(), sheetName, names.join(QStringLiteral(", "))));
        }
        SheetData data;
        data.sheet = names.at(wanted);
        QXmlStreamReader xml(content);
        // Counts table elements as they open. Tables before the wanted one are skipped whole, and
        // reading stops at the next one.
        int table = -1;
        int rowNumber = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("table")) {
                if (++table > wanted)
                    break;
                if (table < wanted)
                    xml.skipCurrentElement();
                continue;
            }
            if (table != wanted || xml.name() != QLatin1String("table-row"))
                continue;
            // A row's repeat count, at least 1. rowNumber advances by it whether or not the row is
            // kept, so later rows keep the numbers the spreadsheet shows.
            const int repeatRows = qMax(1, attribute(xml.attributes(), QLatin1String("number-rows-repeated")).toInt());
            SheetRow row { rowNumber + 1, {} };
            int column = 0;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("table-row"))
                    break;
                if (!xml.isStartElement())
                    continue;
                // Only cells count toward the column position. A covered cell (part of a merged
                // area) still takes up a column, so the cells after it keep their places.
                if (xml.name() != QLatin1String("table-cell") && xml.name() != QLatin1String("covered-table-cell")) {
                    xml.skipCurrentElement();
                    continue;
                }
                const QXmlStreamAttributes a = xml.attributes();
                // Read before odsCellText, which moves the reader past the cell's attributes.
                const int repeat = qMax(1, attribute(a, QLatin1String("number-columns-repeated")).toInt());
                const QString type = attribute(a, QLatin1String("value-type"));
                const QString text = odsCellText(xml);
                QVariant value;
                // Numeric types take the office value attribute, not the displayed text; the text
                // is used only when that attribute is not a number.
                if (type == QLatin1String("float") || type == QLatin1String("currency")
                    || type == QLatin1String("percentage")) {
                    bool ok = false;
                    const double d = attribute(a, QLatin1String("value")).toDouble(&ok);
                    value = ok ? QVariant(d) : QVariant(text);
                } else if (type == QLatin1String("date")) {
                    // The first ten characters of date-value are parsed. An unparsable value falls
                    // back to the cell's text.
                    const QDate d = QDate::fromString(attribute(a, QLatin1String("date-value")).left(10), Qt::ISODate);
                    value = d.isValid() ? QVariant(d) : QVariant(text);
                } else if (type == QLatin1String("boolean")) {
                    // True only for the exact text "true".
                    value = attribute(a, QLatin1String("boolean-value")) == QLatin1String("true");
                } else if (!text.isEmpty()) {
                    value = text;
                }
                // A run of empty cells (to the sheet's last column) is only
                // a distance; a repeated value is written out, within reason.
                if (value.isValid())
                    for (int i = 0; i < repeat && column + i < MaxColumns; ++i)
                        putCell(row, column + i, value);
                // Example: a cell repeated 3 times at column 2 holding 5 fills columns 2, 3 and 4,
                // and the next cell starts at column 5. An empty run only moves the column.
                column += repeat;
            }
            // Every copy is the same row with a new number, and no more than 100000 copies are
            // stored.
            if (!row.cells.isEmpty()) {
                // A repeated row with content is rare (a copied line); the
                // empty rows the format repeats to the sheet's end are not.
                for (int i = 0; i < qMin(repeatRows, 100000); ++i) {
                    row.number = rowNumber + 1 + i;
                    data.rows.append(row);
                }
            }
            rowNumber += repeatRows;
            // Called after a row whenever the number of kept rows is a multiple of 500; zero
            // counts as such a multiple.
            if (progress && data.rows.size() % 500 == 0)
                progress(xml.characterOffset(), content.size());
        }
        // Named content.xml because that is the member actually parsed.
        xmlCheck(xml, path, QStringLiteral("content.xml"));
        if (progress)
            progress(content.size(), content.size());
        return data;
    }

    // ---- .csv ----------------------------------------------------------------

    SheetData readCsv(const QString& path, const SpreadsheetReader::Progress& progress)
    {
        // The whole file is read into memory; progress is reported once, at the end.
        mustExist(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw unreadable(path, file.errorString());
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw unreadable(path, file.errorString());
        // Row numbers below are record positions counted from 1. A quoted cell holding a line
        // break keeps its record as one row.
        const QList<QStringList> records = SpreadsheetReader::parseCsv(SpreadsheetReader::decode(bytes));
        SheetData data;
        for (int i = 0; i < records.size(); ++i) {
            SheetRow row { i + 1, {} };
            const QStringList& cells = records.at(i);
            for (int c = 0; c < cells.size(); ++c)
                putCell(row, c, cells.at(c));
            // A blank line parses as a single empty string, which putCell drops, so no row is
            // added for it.
            if (!row.cells.isEmpty())
                data.rows.append(row);
        }
        // data.sheet is left empty for CSV.
        if (progress)
            progress(bytes.size(), bytes.size());
        return data;
    }

} // namespace

// A CSV file has no sheets; it is still checked for existence so that a missing file throws here
// as a workbook would.
QStringList SpreadsheetReader::sheetNames(const QString& path)
{
    switch (kindOf(path)) {
    case Kind::Csv:
        mustExist(path);
        return {};
    // Only the relationships and workbook members are read; no sheet data is unpacked.
    case Kind::Xlsx: {
        Zip zip(path);
        QStringList names;
        for (const XlsxSheet& s : xlsxSheets(zip, path))
            names << s.name;
        return names;
    }
    // The whole content.xml is decompressed just to list its table names.
    case Kind::Ods: {
        Zip zip(path);
        return odsSheetNames(zip.member(QStringLiteral("content.xml")));
    }
    }
    return {};
}

// The sheet name is ignored for CSV.
SheetData SpreadsheetReader::read(const QString& path, const QString& sheet, const Progress& progress)
{
    switch (kindOf(path)) {
    case Kind::Xlsx:
        return readXlsx(path, sheet, progress);
    case Kind::Ods:
        return readOds(path, sheet, progress);
    case Kind::Csv:
        return readCsv(path, progress);
    }
    return {};
}

// A byte-order mark decides the encoding and is removed from the text. Without a mark, UTF-8 is
// tried and Windows-1254 is used when that fails.
QString SpreadsheetReader::decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return utf16(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16BE);
        return utf16(bytes.mid(2));
    }
    // Text without a mark: UTF-8 when every byte fits it (plain ASCII does
    // too), otherwise the Turkish Windows code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // With the Stateless flag, hasError reports an invalid sequence anywhere in the bytes,
    // including one cut off at the end.
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Throws when the system's codecs do not provide this code page, rather than returning text
    // decoded incorrectly.
    QStringDecoder turkish("windows-1254");
    if (!turkish.isValid())
        throw AppError(QStringLiteral("Windows-1254 (Türkçe) karakter kümesi bu sistemde okunamıyor."));
    return turkish(bytes);
}

// Two passes. The first chooses the separator from the first line, outside quotes; the second
// splits the text into records.
QList<QStringList> SpreadsheetReader::parseCsv(const QString& text)
{
    // The separator: what the first line uses, outside quotes.
    int semicolons = 0, tabs = 0, commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char('\t'))
            ++tabs;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
    }
    // Any semicolon wins, then any tab, then any comma; a first line with none of them falls back
    // to ";". Example: the first line "a;b",c,d has its semicolon inside quotes, so two commas
    // choose ",".
    const QChar separator = semicolons > 0 ? QLatin1Char(';')
        : tabs > 0                         ? QLatin1Char('\t')
        : commas > 0                       ? QLatin1Char(',')
                                           : QLatin1Char(';');

    QList<QStringList> records;
    QStringList record;
    QString cell;
    quoted = false;
    // Set once a record has any content, a separator or a quote. It lets the final unterminated
    // record be kept while a trailing line break does not add an empty one.
    bool any = false; // the record has begun
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        // A quote opens quoting only at the start of a cell; elsewhere it is kept as an ordinary
        // character. Inside quotes a doubled quote gives one quote, and a single quote ends
        // quoting, with later characters appended to the same cell.
        if (c == QLatin1Char('"') && cell.isEmpty()) {
            quoted = true;
            any = true;
        } else if (c == separator) {
            record << cell;
            cell.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is one line break; a lone CR or a lone LF also ends a record.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            record << cell;
            records << record;
            record.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    // Example: "a;b" with no final newline still yields the record {a, b}; "a;b\n" yields the same
    // record and nothing after it.
    if (any || !cell.isEmpty()) {
        record << cell;
        records << record;
    }
    return records;
}

// Any fractional part (the time of day) is dropped by truncation, so 45000.7 adds 45000 days to
// the base date.
QDate SpreadsheetReader::serialDate(double serial)
{
    // Written as a negated range so that NaN, which fails both comparisons, also returns an
    // invalid date; so does 0.5.
    if (!(serial >= 1 && serial < 2958466)) // 31.12.9999
        return {};
    return QDate(1899, 12, 30).addDays(qint64(serial));
}

// Reads letters as base-26 digits, A = 1, upper or lower case, and stops at the first other
// character. Example: "AB12" goes A to 1, then B to 1 * 26 + 2 = 28, and returns 27.
int SpreadsheetReader::columnOfReference(QStringView reference)
{
    int column = 0;
    for (const QChar c : reference) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            column = column * 26 + (u - 'A' + 1);
        else if (u >= 'a' && u <= 'z')
            column = column * 26 + (u - 'a' + 1);
        else
            break;
        // Stops the growth early: "ZZZ" reaches 26, 702, then 18278 and returns MaxColumns, which
        // putCell refuses.
        if (column > MaxColumns)
            return MaxColumns;
    }
    // A reference that starts with no letter leaves column at 0 and returns -1.
    return column - 1;
}

} // namespace savu
