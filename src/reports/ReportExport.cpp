#include "reports/ReportExport.h"

#include "db/AppError.h"
#include "db/Money.h"
#include "db/PrivateFiles.h"
#include "reports/ReportDataset.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
        case ReportFieldType::Text:
            worksheet_write_string(ws, row, col, ReportDataset::format(f, v).toStdString().c_str(), nullptr);
            break;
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

void ReportExport::writeXlsx(const ReportDataset& ds, const QString& path, const QString& sheetName)
{
    checkTarget(path);
    // The library writes to a name of its own choosing only: a hidden file
    // beside the target, renamed over it once the workbook is closed whole.
    const QString building = PrivateFiles::buildingNameFor(path);
    const QByteArray file = QFile::encodeName(building);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        throw writeError(path);
    Formats formats(wb);
    const std::string title = sheetTitle(sheetName);
    lxw_worksheet* ws = workbook_add_worksheet(wb, title.c_str());

    const QList<ReportField>& fields = ds.fields();
    for (int c = 0; c < fields.size(); ++c) {
        const ReportField& f = fields[c];
        worksheet_write_string(ws, 0, lxw_col_t(c), f.caption.toStdString().c_str(), formats.bold);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), f.type == ReportFieldType::Text ? 24 : 14, nullptr);
    }
    for (int r = 0; r < ds.rowCount(); ++r)
        for (int c = 0; c < fields.size(); ++c)
            writeCell(ws, lxw_row_t(r + 1), lxw_col_t(c), fields[c], ds.row(r).value(c), formats);

    // A voucher's or a card's own fields: a second sheet, caption and value.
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
    auto quoted = [](QString s) {
        if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')))
            s = QLatin1Char('"') + s.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        return s;
    };
    const QList<ReportField>& fields = ds.fields();
    QStringList lines;
    QStringList cells;
    for (const ReportField& f : fields)
        cells << quoted(f.caption);
    lines << cells.join(QLatin1Char(';'));
    for (int r = 0; r < ds.rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < fields.size(); ++c)
            cells << quoted(ReportDataset::plainText(fields[c], ds.row(r).value(c)));
        lines << cells.join(QLatin1Char(';'));
    }
    // The record's own fields (a voucher's totals, a month's income) after an
    // empty line, caption and value, as the spreadsheet's second sheet has them.
    bool first = true;
    for (const ReportField& f : ds.headerFields()) {
        if (f.type == ReportFieldType::Image)
            continue;
        if (first)
            lines << QString();
        first = false;
        lines << quoted(f.caption) + QLatin1Char(';')
                + quoted(ReportDataset::plainText(f, ds.headerValues().value(f.name)));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void ReportExport::writeCsv(const ReportDataset& ds, const QString& path)
{
    PrivateFiles::refuseDatabaseTarget(path);
    const QByteArray bytes = "\xEF\xBB\xBF" + csv(ds).toUtf8();
    const QString problem = PrivateFiles::writeWhole(path, bytes);
    if (!problem.isEmpty())
        throw writeError(path, problem);
}

} // namespace savu
