/*
 * Gives a long report's rows straight from the dataset, formatted the way the template prints
 * them. It also turns patterns that contain marker characters into filled cell text or row HTML.
 * Marker k is the character First + k, so a pattern's markers line up with the value list that
 * `read` or `extremes` builds, with the row number last when `numbered` is set. `read` walks the
 * source from its first row on every call and stops early by throwing `Enough`.
 */
#include "reports/StreamedRows.h"

#include "db/AppError.h"
#include "reports/RowBand.h"

namespace savu {

namespace {

    // The marker range. `marker(i)` stays inside it for indexes 0 to 6399.
    constexpr char16_t First = 0xE000;
    constexpr char16_t Last = 0xF8FF;

    // Reading stops by leaving the source's loop.
    struct Enough { };

} // namespace

StreamedRows::StreamedRows(ReportDataset data, QList<int> fields, bool numbered)
    : m_data(std::move(data))
    , m_fields(std::move(fields))
    , m_numbered(numbered)
{
}

// `row` counts every source row, skipped ones too. For example, with first=10 and last=20, rows
// 0–9 are passed over, rows 10–19 are formatted and handed to `f`, and row 20 throws.
void StreamedRows::read(
    qint64 first, qint64 last, const std::function<bool(qint64 row, const QStringList& values)>& f) const
{
    const QList<ReportField>& fields = m_data.fields();
    QStringList values;
    qint64 row = 0;
    try {
        m_data.forEachRow([&](const QVariantList& r) {
            const qint64 at = row++;
            if (at < first)
                return;
            if (at >= last)
                throw Enough {};
            values.clear();
            for (int k : std::as_const(m_fields))
                values << ReportDataset::format(fields[k], r.value(k));
            if (m_numbered)
                values << QString::number(at + 1);
            if (!f(at, values))
                throw Enough {};
        });
    } catch (const Enough&) {
        return;
    }
    // Only a reading that ran to the source's end reaches this check; an early stop has already
    // returned.
    if (row != rowCount())
        throw AppError(QStringLiteral("Rapor okunurken kayıtlar değişti; raporu yeniden alın."),
            QStringLiteral("counted %1 rows, read %2").arg(rowCount()).arg(row));
}

QList<QStringList> StreamedRows::extremes() const
{
    QList<QVariantList> rows;
    if (const ReportSummary* summary = m_data.summary())
        rows = summary->extremes;
    // With no summary rows, a numbered report still gets one row, with empty values and the last
    // row's number, so the number column can be sized.
    if (rows.isEmpty() && m_numbered)
        rows << QVariantList();
    QList<QStringList> out;
    const QList<ReportField>& fields = m_data.fields();
    for (const QVariantList& r : std::as_const(rows)) {
        QStringList values;
        for (int k : std::as_const(m_fields))
            values << ReportDataset::format(fields[k], r.value(k));
        if (m_numbered)
            values << QString::number(rowCount());
        out << values;
    }
    return out;
}

bool StreamedRows::hasMarker(const QString& pattern)
{
    for (QChar c : pattern)
        if (c.unicode() >= First && c.unicode() <= Last)
            return true;
    return false;
}

QString StreamedRows::fill(const QString& pattern, const QStringList& values, bool escaped)
{
    QString out;
    out.reserve(pattern.size() + 64);
    for (QChar c : pattern) {
        const int k = c.unicode() - First;
        // A marker whose index is beyond `values` is copied unchanged. `escaped` HTML-escapes each
        // value for use in markup.
        if (c.unicode() >= First && c.unicode() <= Last && k < values.size())
            out += escaped ? values[k].toHtmlEscaped() : values[k];
        else
            out += c;
    }
    return out;
}

QString StreamedRows::text(const QString& pattern, const QStringList& values)
{
    // Collapses blanks as `RowBand::plainText` does but decodes no entities, since the values are
    // inserted raw.
    const QString filled = fill(pattern, values, false);
    // As the page shows a cell: blanks run together, none at either end.
    QString out;
    out.reserve(filled.size());
    bool blank = false;
    for (QChar c : std::as_const(filled)) {
        if (RowBand::isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

QString StreamedRows::html(const QString& pattern, const QStringList& values)
{
    return fill(pattern, values, true);
}

} // namespace savu
