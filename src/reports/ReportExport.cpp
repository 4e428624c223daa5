#include "reports/ReportExport.h"

#include "db/AppError.h"
#include "db/Money.h"
#include "db/PrivateFiles.h"
#include "reports/ReportDataset.h"
#include "reports/ReportText.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringEncoder>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <xlsxwriter.h>

namespace savu {

namespace {

    AppError writeError(const QString& path, const QString& detail = {})
    {
        return AppError(QStringLiteral("Dosya yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)), detail);
    }

    // Excel refuses sheet names over 31 characters or with []:*?/\ in them.
    std::string sheetTitle(const QString& name)
    {
        QString s = name.isEmpty() ? QStringLiteral("Rapor") : name;
        static const QString forbidden = QStringLiteral("[]:*?/\\");
        for (QChar& c : s)
            if (forbidden.contains(c))
                c = QLatin1Char('-');
        return s.left(31).toStdString();
    }

    // UTF-8 appended to `out` without a QByteArray of its own.
    void appendUtf8(QByteArray& out, QStringView text)
    {
        thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        const qsizetype at = out.size();
        out.resize(at + encoder.requiredSpace(text.size()));
        char* end = encoder.appendToBuffer(out.data() + at, text);
        out.resize(end - out.constData());
    }

    QString numberFormat(int decimals)
    {
        return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("#,##0");
    }

} // namespace

namespace {

    // One format object per look; the workbook owns them.
    struct Formats {
        lxw_workbook* wb;
        lxw_format* bold = nullptr;
        lxw_format* date = nullptr;
        lxw_format* dateTime = nullptr;
        QHash<int, lxw_format*> numbers;

        explicit Formats(lxw_workbook* w)
            : wb(w)
        {
            bold = workbook_add_format(wb);
            format_set_bold(bold);
            date = workbook_add_format(wb);
            format_set_num_format(date, "dd.mm.yyyy");
            dateTime = workbook_add_format(wb);
            format_set_num_format(dateTime, "dd.mm.yyyy hh:mm");
        }

        lxw_format* number(int decimals)
        {
            if (!numbers.contains(decimals)) {
                lxw_format* f = workbook_add_format(wb);
                format_set_num_format(f, numberFormat(decimals).toLatin1().constData());
                numbers.insert(decimals, f);
            }
            return numbers.value(decimals);
        }
    };

    void writeCell(
        lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const ReportField& f, const QVariant& v, Formats& formats)
    {
        if (!v.isValid() || v.isNull())
            return;
        switch (f.type) {
        case ReportFieldType::Money:
        case ReportFieldType::Number:
            // A cell holds a double; this is the value's last stop.
            worksheet_write_number(ws, row, col,
                v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble(),
                formats.number(f.decimals));
            break;
        case ReportFieldType::Integer:
            worksheet_write_number(ws, row, col, double(v.toLongLong()), nullptr);
            break;
        case ReportFieldType::Date:
        case ReportFieldType::DateTime: {
            // A plain date stays one: no local-time conversion per cell.
            const QDate d = v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
            const QTime tm = v.metaType().id() == QMetaType::QDate ? QTime(0, 0) : v.toDateTime().time();
            lxw_datetime x { d.year(), d.month(), d.day(), tm.hour(), tm.minute(), double(tm.second()) };
            worksheet_write_datetime(
                ws, row, col, &x, f.type == ReportFieldType::Date ? formats.date : formats.dateTime);
            break;
        }
        case ReportFieldType::Bool:
        case ReportFieldType::Text: {
            // One buffer for every cell's UTF-8: a whole report writes
            // millions of them.
            thread_local QByteArray text;
            text.resize(0);
            if (f.type == ReportFieldType::Text && v.metaType().id() == QMetaType::QString)
                appendUtf8(text, QStringView(*static_cast<const QString*>(v.constData())).trimmed());
            else
                appendUtf8(text, ReportDataset::format(f, v));
            worksheet_write_string(ws, row, col, text.constData(), nullptr);
            break;
        }
        case ReportFieldType::Image:
            break; // a picture is for the page
        }
    }

} // namespace

void ReportExport::checkTarget(const QString& path)
{
    PrivateFiles::refuseDatabaseTarget(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw writeError(path, f.errorString());
    f.cancelWriting();
}

namespace {

    // A spreadsheet's rows per sheet; tests make it small.
    int sheetRows = 1048576;

    // "Hesap Raporu", "Hesap Raporu (2)", ...: the number is kept when the
    // name is cut to the spreadsheet's 31 characters.
    std::string numberedSheetTitle(const QString& name, int number)
    {
        if (number <= 1)
            return sheetTitle(name);
        const QString suffix = QStringLiteral(" (%1)").arg(number);
        const QString base = QString::fromStdString(sheetTitle(name));
        return (base.left(31 - suffix.size()) + suffix).toStdString();
    }

    QString csvField(QString s)
    {
        if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')))
            s = QLatin1Char('"') + s.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        return s;
    }

    // One CSV field: what plainText() gives, quoted when it holds ';', '"'
    // or a line break. Amounts, counts and dates (never quoted) and texts
    // with nothing to quote are written straight into the line; the rest
    // goes the general way.
    void appendCsvField(QByteArray& out, const ReportField& f, const QVariant& v)
    {
        if (!v.isValid() || v.isNull())
            return; // NULL is an empty field
        char buffer[ReportText::BufferSize];
        char* const end = buffer + sizeof buffer;
        if (const char* text = ReportText::ascii(end, f, v, false)) {
            out.append(text, end - text);
            return;
        }
        if (f.type == ReportFieldType::Text && v.metaType().id() == QMetaType::QString) {
            // plainText() of a text is the text trimmed.
            const QString& s = *static_cast<const QString*>(v.constData());
            qsizetype b = 0, e = s.size();
            while (b < e && s.at(b).isSpace())
                ++b;
            while (e > b && s.at(e - 1).isSpace())
                --e;
            bool plain = true;
            for (qsizetype i = b; plain && i < e; ++i) {
                const char16_t c = s.at(i).unicode();
                plain = c != u';' && c != u'"' && c != u'\n';
            }
            if (plain) {
                appendUtf8(out, QStringView(s).sliced(b, e - b));
                return;
            }
        }
        appendUtf8(out, csvField(ReportDataset::plainText(f, v)));
    }

    // The CSV file as UTF-8, handed on in pieces of about `piece` bytes,
    // each ending with a line's CR LF: the caption line, a line per row,
    // then the record's own fields (a voucher's totals, a month's income)
    // after an empty line, caption and value, as the spreadsheet's second
    // sheet has them.
    void csvBytes(const ReportDataset& ds, QByteArray& out, qsizetype piece, const std::function<void()>& flush)
    {
        const QList<ReportField>& fields = ds.fields();
        for (int c = 0; c < fields.size(); ++c) {
            if (c > 0)
                out += ';';
            appendUtf8(out, csvField(fields[c].caption));
        }
        out += "\r\n";
        ds.forEachRow([&](const QVariantList& row) {
            const qsizetype cells = row.size();
            for (int c = 0; c < fields.size(); ++c) {
                if (c > 0)
                    out += ';';
                if (c < cells)
                    appendCsvField(out, fields[c], row.at(c));
            }
            out += "\r\n";
            if (out.size() >= piece)
                flush();
        });
        bool first = true;
        for (const ReportField& f : ds.headerFields()) {
            if (f.type == ReportFieldType::Image)
                continue;
            if (first)
                out += "\r\n";
            first = false;
            appendUtf8(out, csvField(f.caption));
            out += ';';
            appendCsvField(out, f, ds.headerValues().value(f.name));
            out += "\r\n";
        }
        flush();
    }

} // namespace

void ReportExport::setSheetRowLimit(int rows)
{
    sheetRows = rows > 1 ? rows : 1048576;
}

void ReportExport::writeXlsx(const ReportDataset& ds, const QString& path, const QString& sheetName)
{
    checkTarget(path);
    // The library writes to a name of its own choosing only: a hidden file
    // beside the target, renamed over it once the workbook is closed whole.
    const QString building = PrivateFiles::buildingNameFor(path);
    const QByteArray file = QFile::encodeName(building);
    // Row by row to a temporary file of each sheet, not held until the
    // workbook is closed: a report of a million rows needs no more memory
    // than one of a hundred.
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb)
        throw writeError(path);
    Formats formats(wb);

    const QList<ReportField>& fields = ds.fields();
    int sheets = 0;
    lxw_worksheet* ws = nullptr;
    // A sheet holds a fixed number of rows: the rows go on on further
    // sheets, each under the same caption line, never cut off.
    auto newSheet = [&] {
        const std::string title = numberedSheetTitle(sheetName, ++sheets);
        ws = workbook_add_worksheet(wb, title.c_str());
        for (int c = 0; c < fields.size(); ++c) {
            const ReportField& f = fields[c];
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), f.type == ReportFieldType::Text ? 24 : 14, nullptr);
            worksheet_write_string(ws, 0, lxw_col_t(c), f.caption.toStdString().c_str(), formats.bold);
        }
    };
    newSheet();
    lxw_row_t row = 1;
    try {
        ds.forEachRow([&](const QVariantList& values) {
            if (row >= lxw_row_t(sheetRows)) {
                newSheet();
                row = 1;
            }
            for (int c = 0; c < fields.size(); ++c)
                writeCell(ws, row, lxw_col_t(c), fields[c], values.value(c), formats);
            ++row;
        });
    } catch (...) {
        workbook_close(wb);
        QFile::remove(building);
        throw;
    }

    // A voucher's or a card's own fields: a sheet of their own, caption and value.
    if (!ds.headerFields().isEmpty()) {
        lxw_worksheet* info = workbook_add_worksheet(wb, "Bilgiler");
        worksheet_set_column(info, 0, 0, 24, nullptr);
        worksheet_set_column(info, 1, 1, 30, nullptr);
        int r = 0;
        for (const ReportField& f : ds.headerFields()) {
            if (f.type == ReportFieldType::Image)
                continue;
            worksheet_write_string(info, lxw_row_t(r), 0, f.caption.toStdString().c_str(), formats.bold);
            writeCell(info, lxw_row_t(r), 1, f, ds.headerValues().value(f.name), formats);
            ++r;
        }
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(building);
        throw writeError(path, QString::fromLatin1(lxw_strerror(rc)));
    }
    if (std::rename(file.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(building);
        throw writeError(path, reason);
    }
}

QString ReportExport::csv(const ReportDataset& ds)
{
    QByteArray bytes;
    QString out;
    csvBytes(ds, bytes, 1 << 16, [&] {
        out += QString::fromUtf8(bytes);
        bytes.clear();
    });
    return out;
}

void ReportExport::writeCsv(const ReportDataset& ds, const QString& path)
{
    PrivateFiles::refuseDatabaseTarget(path);
    // Written as the rows are read, through a temporary file renamed over
    // the target when whole. Unbuffered with a buffer of our own, so that
    // a write the disk refuses part-way is seen at once.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw writeError(path, f.errorString());
    constexpr qsizetype piece = 1 << 20;
    QByteArray buffer;
    buffer.reserve(piece + (1 << 16));
    buffer += "\xEF\xBB\xBF";
    auto flush = [&] {
        if (f.write(buffer) != buffer.size()) {
            const QString error
                = f.error() != QFileDevice::NoError ? f.errorString() : QStringLiteral("Diskte yer kalmadı.");
            f.cancelWriting();
            throw writeError(path, error);
        }
        buffer.resize(0); // keeps its room
    };
    try {
        csvBytes(ds, buffer, piece, flush);
    } catch (...) {
        f.cancelWriting();
        throw;
    }
    if (!f.commit())
        throw writeError(path, f.errorString());
}

} // namespace savu
