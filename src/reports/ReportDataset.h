// The rows a report prints: named, typed fields, so that an amount stays an
// exact Money up to the page and the spreadsheet (and is totalled exactly),
// and a date is printed as a date whatever the engine stored.
//
// A dataset may also carry header values: the fields of one record printed
// outside the table (a voucher's plate, date and totals above its legs).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace savu {

class Database;
struct Column;

// Image: PNG bytes, printed as a picture (a chart beside the figures); the
// spreadsheet and CSV leave it out.
enum class ReportFieldType { Text, Integer, Number, Money, Date, DateTime, Bool, Image };

struct ReportField {
    QString name;
    QString caption;
    ReportFieldType type = ReportFieldType::Text;
    int decimals = 2; // Number and Money
    // False for figures whose sum means nothing: a running balance (each
    // row's is the sum up to it, so their sum grows with the square of the
    // rows and leaves any range), a unit price.
    bool summed = true;

    bool isNumeric() const
    {
        return type == ReportFieldType::Integer || type == ReportFieldType::Number || type == ReportFieldType::Money;
    }
    // Amounts and quantities are summed for the totals; counts and rates are not.
    bool isTotalled() const
    {
        return summed && (type == ReportFieldType::Money || type == ReportFieldType::Number);
    }

    // The two kinds most reports are made of: an amount with kuruş, a text.
    static ReportField money(const QString& name, const QString& caption)
    {
        return { name, caption, ReportFieldType::Money, 2 };
    }
    static ReportField text(const QString& name, const QString& caption)
    {
        return { name, caption, ReportFieldType::Text, 0 };
    }
};

// One row of values in field order, handed to whoever reads the rows.
using ReportRowVisitor = std::function<void(const QVariantList& row)>;
// Reads every row afresh, in order, handing each to the visitor: a long
// report (the whole ledger) is read from its query at each pass instead of
// being held. Throws AppError when the reading fails part-way.
using ReportRowSource = std::function<void(const ReportRowVisitor& visit)>;

// What a source can tell about all its rows without their being read, by an
// aggregate statement or two: the totals of summed fields, and rows of values
// no row's value is wider than when printed (each column's least and
// greatest amount, the bounds of a running balance; null where unknown). A
// page layout sizes its columns by these instead of measuring every row.
struct ReportSummary {
    QVariantMap totals;
    QList<QVariantList> extremes;
};
using ReportSummarySource = std::function<ReportSummary()>;

class ReportDataset {
public:
    ReportDataset() = default;
    explicit ReportDataset(QList<ReportField> fields);
    // Rows that stay in their source: the spreadsheet and CSV files write
    // each as it is read, so their memory does not grow with the rows.
    // `rowCount` is the number of rows the source gives.
    static ReportDataset streamed(QList<ReportField> fields, ReportRowSource source, qint64 rowCount);
    bool isStreamed() const { return bool(m_source); }
    // Every row in order, from the source or as held. Throws AppError.
    void forEachRow(const ReportRowVisitor& visit) const;
    // The same data with every row held (what a page layout needs).
    ReportDataset held() const;
    // A streamed source's summary, asked for once when first needed (the
    // totals of a report, its page layout); copies share it.
    void setSummary(ReportSummarySource summary);
    // Nothing when the source gives none.
    const ReportSummary* summary() const;

    // Runs a statement with bound parameters. Each result column takes its
    // type from the first of `tables` that has a column of that name (money
    // columns decode to Money, dates to dates); `computed` gives the types of
    // the columns no table has (a running balance, a sum). Picture columns are
    // left out. With `maxRows` >= 0 reading stops after that many rows.
    static ReportDataset fromQuery(Database& db, const QString& sql, const QVariantMap& params = {},
        const QStringList& tables = {}, const QList<ReportField>& computed = {}, int maxRows = -1);

    // The report type of a table column (money as Money, dates as dates).
    static ReportField fieldFor(const Column& column);

    const QList<ReportField>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when unknown; case-insensitive
    const ReportField* field(const QString& name) const;
    void setDecimals(const QString& name, int decimals);
    void setCaption(const QString& name, const QString& caption);

    // Held rows; a streamed dataset's count is its source's.
    int rowCount() const { return m_source ? int(m_sourceRows) : int(m_rows.size()); }
    qint64 streamedRowCount() const { return m_source ? m_sourceRows : m_rows.size(); }
    const QVariantList& row(int i) const { return m_rows.at(i); } // held rows only
    QVariant value(int row, const QString& field) const;
    // Values in field order, or by field name (unknown names are ignored).
    void addRow(const QVariantList& values);
    void addRow(const QVariantMap& values);

    // Exact sum of a Money or Number field over every row (Money); nothing
    // for a field that is not summed. A streamed dataset reads its rows.
    QVariant total(const QString& field) const;
    // The sums of several fields in one pass, by name (only fields summed).
    QVariantMap totals(const QStringList& fields) const;

    const QList<ReportField>& headerFields() const { return m_headerFields; }
    const QVariantMap& headerValues() const { return m_headerValues; }
    void setHeader(const QList<ReportField>& fields, const QVariantMap& values);

    // Turkish print form: amounts "1.234,56", dates "07.03.2025", booleans
    // "Evet"/"Hayır", pictures as a data URL for <img src>, NULL as empty text.
    static QString format(const ReportField& field, const QVariant& value);
    // Plain form for CSV: no digit grouping, decimal comma.
    static QString plainText(const ReportField& field, const QVariant& value);

private:
    QList<ReportField> m_fields;
    QList<QVariantList> m_rows;
    ReportRowSource m_source;
    qint64 m_sourceRows = 0;
    struct Summary {
        ReportSummarySource source;
        std::optional<ReportSummary> known;
    };
    std::shared_ptr<Summary> m_summary;
    QList<ReportField> m_headerFields;
    QVariantMap m_headerValues;
};

} // namespace savu
