/*
 * Holds a report's typed fields and its rows, which are either kept in memory or read afresh from
 * a source on each pass, and formats values for print and CSV. fromQuery types each result column
 * from the computed fields, then the schema tables, and otherwise as text, and decodes every value
 * to match. Totals add up exact Money, taking figures from a source's lazily fetched summary where
 * it has them. format and plainText try ReportText's ASCII path first, then Turkish locale
 * formatting.
 */
#include "reports/ReportDataset.h"

#include "db/Database.h"
#include "db/Money.h"
#include "db/Schema.h"
#include "reports/ReportQuery.h"
#include "reports/ReportText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlRecord>

namespace savu {

namespace {

    // Decimal keeps its column scale, every other type keeps the default 2, and Text and Image
    // both map to Text.
    ReportField columnField(const Column& c)
    {
        ReportField f { c.name, c.displayName(), ReportFieldType::Text, 2 };
        switch (c.type) {
        case ColumnType::Identity:
        case ColumnType::Int:
            f.type = ReportFieldType::Integer;
            break;
        case ColumnType::Money:
            f.type = ReportFieldType::Money;
            break;
        case ColumnType::Decimal:
            f.type = ReportFieldType::Number;
            f.decimals = c.scale;
            break;
        case ColumnType::Float:
            f.type = ReportFieldType::Number;
            break;
        case ColumnType::Bit:
            f.type = ReportFieldType::Bool;
            break;
        case ColumnType::DateTime:
            f.type = ReportFieldType::Date;
            break;
        case ColumnType::Text:
        case ColumnType::Image:
            break;
        }
        return f;
    }

    // Null or invalid values count as zero, so a missing amount adds nothing to a total.
    Money asMoney(const QVariant& v)
    {
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>();
        if (!v.isValid() || v.isNull())
            return Money();
        return Money::fromDouble(v.toDouble());
    }

    // Money fields, and Money values in any field, go through Money::toString; other values use
    // the Turkish locale. For example, 1234.5 with 2 decimals gives "1.234,50" grouped and
    // "1234,50" plain.
    QString number(const ReportField& f, const QVariant& v, bool grouped)
    {
        if (v.metaType() == QMetaType::fromType<Money>() || f.type == ReportFieldType::Money) {
            QString s = asMoney(v).toString(f.decimals);
            // In Turkish form the dot is only the group separator, so removing it leaves the
            // decimal comma alone.
            return grouped ? s : s.remove(QLatin1Char('.'));
        }
        // Made once: a long report formats a number in every row.
        static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
        static const QLocale plain = [] {
            QLocale l(QLocale::Turkish, QLocale::Turkey);
            l.setNumberOptions(QLocale::OmitGroupSeparator);
            return l;
        }();
        return (grouped ? tr : plain).toString(v.toDouble(), 'f', f.decimals);
    }

} // namespace

ReportDataset::ReportDataset(QList<ReportField> fields)
    : m_fields(std::move(fields))
{
}

// No rows are held; rowCount is taken as given and is what rowCount() and streamedRowCount()
// report.
ReportDataset ReportDataset::streamed(QList<ReportField> fields, ReportRowSource source, qint64 rowCount)
{
    ReportDataset ds(std::move(fields));
    ds.m_source = std::move(source);
    ds.m_sourceRows = rowCount;
    return ds;
}

void ReportDataset::forEachRow(const ReportRowVisitor& visit) const
{
    // Each call reruns the source, so a streamed dataset reads its whole query on every pass.
    if (m_source) {
        m_source(visit);
        return;
    }
    for (const QVariantList& row : m_rows)
        visit(row);
}

// Reads the source once into memory. Copying the shared_ptr means a summary fetched through either
// dataset is known to both.
ReportDataset ReportDataset::held() const
{
    if (!m_source)
        return *this;
    ReportDataset ds(m_fields);
    ds.m_headerFields = m_headerFields;
    ds.m_headerValues = m_headerValues;
    ds.m_rows.reserve(m_sourceRows);
    m_source([&](const QVariantList& row) { ds.addRow(row); });
    ds.m_summary = m_summary;
    return ds;
}

void ReportDataset::setSummary(ReportSummarySource summary)
{
    // Copies made before this call keep the previous summary object.
    m_summary = std::make_shared<Summary>();
    m_summary->source = std::move(summary);
}

const ReportSummary* ReportDataset::summary() const
{
    if (!m_summary)
        return nullptr;
    // known is assigned only after the source returns, so if the source throws, the next call asks
    // again.
    if (!m_summary->known)
        m_summary->known = m_summary->source();
    return &*m_summary->known;
}

ReportField ReportDataset::fieldFor(const Column& column)
{
    return columnField(column);
}

ReportDataset ReportDataset::fromQuery(Database& db, const QString& sql, const QVariantMap& params,
    const QStringList& tables, const QList<ReportField>& computed, int maxRows)
{
    QSqlQuery q = db.exec(sql, params);
    const QSqlRecord rec = q.record();
    struct Source {
        int index;
        const Column* column;
    };
    QList<ReportField> fields;
    QList<Source> sources;
    // Each kept column records its result index in sources, so fields and row values stay aligned
    // when a column is dropped.
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        bool known = false;
        for (const ReportField& f : computed)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
                fields << f;
                sources << Source { i, nullptr };
                known = true;
                break;
            }
        for (int t = 0; !known && t < tables.size(); ++t) {
            if (const Column* c = Schema::table(tables.at(t)).find(name)) {
                // Picture columns count as known but get no field, which leaves them out of the
                // dataset.
                if (c->type != ColumnType::Image) {
                    fields << columnField(*c);
                    sources << Source { i, c };
                }
                known = true;
            }
        }
        // A column found nowhere becomes text with its own name as the caption.
        if (!known) {
            fields << ReportField { name, name, ReportFieldType::Text, 2 };
            sources << Source { i, nullptr };
        }
    }
    ReportDataset ds(fields);
    // The limit is checked before nextRow, so the query is not moved past the last wanted row;
    // maxRows 0 reads no rows.
    while ((maxRows < 0 || ds.m_rows.size() < maxRows) && Database::nextRow(q)) {
        QVariantList row;
        row.reserve(sources.size());
        for (int k = 0; k < sources.size(); ++k) {
            const QVariant v = q.value(sources[k].index);
            if (sources[k].column) {
                row << db.decode(*sources[k].column, v);
                continue;
            }
            if (v.isNull()) {
                row << QVariant();
                continue;
            }
            switch (fields[k].type) {
            case ReportFieldType::Money:
                row << QVariant::fromValue(Money::fromVariant(v)); // stored counts
                break;
            case ReportFieldType::Date:
            case ReportFieldType::DateTime:
                row << db.readDateTime(v);
                break;
            default:
                row << v;
            }
        }
        ds.m_rows << row;
    }
    // The check runs only when the rows ran out. A read cut short by the limit is left unchecked,
    // including when exactly maxRows rows exist.
    if (maxRows < 0 || ds.m_rows.size() < maxRows)
        ReportQuery::requireComplete(q);
    return ds;
}

int ReportDataset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const ReportField* ReportDataset::field(const QString& name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &m_fields[i];
}

void ReportDataset::setDecimals(const QString& name, int decimals)
{
    const int i = fieldIndex(name);
    if (i >= 0)
        m_fields[i].decimals = decimals;
}

void ReportDataset::setCaption(const QString& name, const QString& caption)
{
    const int i = fieldIndex(name);
    if (i >= 0)
        m_fields[i].caption = caption;
}

QVariant ReportDataset::value(int row, const QString& field) const
{
    const int i = fieldIndex(field);
    // row indexes the held rows, so a streamed dataset has none to give.
    return i < 0 ? QVariant() : m_rows.at(row).value(i);
}

void ReportDataset::addRow(const QVariantList& values)
{
    // A short list is padded with nulls up to the field count; a longer one is kept as it is.
    QVariantList row = values;
    while (row.size() < m_fields.size())
        row << QVariant();
    m_rows << row;
}

void ReportDataset::addRow(const QVariantMap& values)
{
    // Map keys are matched to field names case-sensitively; a missing key gives a null value.
    QVariantList row;
    for (const ReportField& f : m_fields)
        row << values.value(f.name);
    m_rows << row;
}

QVariant ReportDataset::total(const QString& field) const
{
    // Number fields are summed as Money too, and a streamed dataset reads every row here without
    // consulting the summary.
    const int i = fieldIndex(field);
    if (i < 0 || !m_fields[i].isTotalled())
        return QVariant();
    Money sum;
    forEachRow([&](const QVariantList& row) { sum += asMoney(row.value(i)); });
    return QVariant::fromValue(sum);
}

QVariantMap ReportDataset::totals(const QStringList& names) const
{
    QList<int> index;
    for (const QString& name : names) {
        const int i = fieldIndex(name);
        if (i >= 0 && m_fields[i].isTotalled())
            index << i;
    }
    QVariantMap out;
    // Totals the source's summary has need no reading of the rows.
    if (const ReportSummary* known = summary())
        for (qsizetype k = index.size() - 1; k >= 0; --k) {
            const QString& name = m_fields[index[k]].name;
            if (known->totals.contains(name)) {
                out.insert(name, known->totals.value(name));
                index.removeAt(k);
            }
        }
    // Returning here avoids a pass over the rows, which for a streamed source is a whole query.
    if (index.isEmpty())
        return out;
    QList<Money> sums(index.size());
    forEachRow([&](const QVariantList& row) {
        for (int k = 0; k < index.size(); ++k)
            sums[k] += asMoney(row.value(index[k]));
    });
    for (int k = 0; k < index.size(); ++k)
        out.insert(m_fields[index[k]].name, QVariant::fromValue(sums[k]));
    return out;
}

void ReportDataset::setHeader(const QList<ReportField>& fields, const QVariantMap& values)
{
    m_headerFields = fields;
    m_headerValues = values;
}

QString ReportDataset::format(const ReportField& f, const QVariant& v)
{
    char buffer[ReportText::BufferSize];
    char* const end = buffer + sizeof buffer;
    // ascii writes its text so that it ends at the buffer's end and returns where it starts, or
    // null when it cannot format the value.
    if (const char* text = ReportText::ascii(end, f, v, true))
        return QString::fromLatin1(text, end - text);
    if (!v.isValid() || v.isNull())
        return QString();
    switch (f.type) {
    case ReportFieldType::Money:
    case ReportFieldType::Number:
        return number(f, v, true);
    case ReportFieldType::Integer:
        return QString::number(v.toLongLong());
    case ReportFieldType::Date:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case ReportFieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case ReportFieldType::Bool:
        return v.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    case ReportFieldType::Image:
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(v.toByteArray().toBase64());
    case ReportFieldType::Text:
        // Fixed-width columns of older data come padded with blanks.
        return v.toString().trimmed();
    }
    return v.toString();
}

QString ReportDataset::plainText(const ReportField& f, const QVariant& v)
{
    char buffer[ReportText::BufferSize];
    char* const end = buffer + sizeof buffer;
    if (const char* text = ReportText::ascii(end, f, v, false))
        return QString::fromLatin1(text, end - text);
    // Only Money and Number differ from the print form; dates, booleans and text in CSV read as
    // they print.
    if (v.isValid() && !v.isNull() && (f.type == ReportFieldType::Money || f.type == ReportFieldType::Number))
        return number(f, v, false);
    return format(f, v);
}

} // namespace savu
