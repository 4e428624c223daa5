#include "reports/ReportExport.h"

#include "db/AppError.h"
#include "db/Money.h"
#include "reports/ReportDataset.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QSaveFile>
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

void ReportExport::writeXlsx(const ReportDataset& ds, const QString& path, const QString& sheetName)
{
    const QByteArray file = QDir::toNativeSeparators(path).toLocal8Bit();
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        throw writeError(path);
    const std::string title = sheetTitle(sheetName);
    lxw_worksheet* ws = workbook_add_worksheet(wb, title.c_str());
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm");

    const QList<ReportField>& fields = ds.fields();
    QList<lxw_format*> formats;
    for (int c = 0; c < fields.size(); ++c) {
        const ReportField& f = fields[c];
        lxw_format* fmt = nullptr;
        if (f.type == ReportFieldType::Money || f.type == ReportFieldType::Number) {
            fmt = workbook_add_format(wb);
            format_set_num_format(fmt, numberFormat(f.decimals).toLatin1().constData());
        } else if (f.type == ReportFieldType::Date) {
            fmt = date;
        } else if (f.type == ReportFieldType::DateTime) {
            fmt = dateTime;
        }
        formats << fmt;
        worksheet_write_string(ws, 0, lxw_col_t(c), f.caption.toStdString().c_str(), bold);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), f.type == ReportFieldType::Text ? 24 : 14, nullptr);
    }
    for (int r = 0; r < ds.rowCount(); ++r) {
        const QVariantList& row = ds.row(r);
        const auto xr = lxw_row_t(r + 1);
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = row.value(c);
            if (!v.isValid() || v.isNull())
                continue;
            const auto xc = lxw_col_t(c);
            switch (fields[c].type) {
            case ReportFieldType::Money:
            case ReportFieldType::Number:
                // A cell holds a double; this is the value's last stop.
                worksheet_write_number(ws, xr, xc,
                    v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble(),
                    formats[c]);
                break;
            case ReportFieldType::Integer:
                worksheet_write_number(ws, xr, xc, double(v.toLongLong()), nullptr);
                break;
            case ReportFieldType::Date:
            case ReportFieldType::DateTime: {
                const QDateTime dt = v.toDateTime();
                lxw_datetime x { dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                    dt.time().minute(), double(dt.time().second()) };
                worksheet_write_datetime(ws, xr, xc, &x, formats[c]);
                break;
            }
            case ReportFieldType::Bool:
            case ReportFieldType::Text:
                worksheet_write_string(ws, xr, xc, ReportDataset::format(fields[c], v).toStdString().c_str(), nullptr);
                break;
            }
        }
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR)
        throw writeError(path, QString::fromLatin1(lxw_strerror(rc)));
}

void ReportExport::writeCsv(const ReportDataset& ds, const QString& path)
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
    QSaveFile f(path);
    const QByteArray bytes = "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
        throw writeError(path, f.errorString());
}

} // namespace savu
