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

    bool isNumeric() const
    {
        return type == ReportFieldType::Integer || type == ReportFieldType::Number || type == ReportFieldType::Money;
    }
    // Amounts and quantities are summed for the totals; counts and rates are not.
    bool isTotalled() const { return type == ReportFieldType::Money || type == ReportFieldType::Number; }
};

class ReportDataset {
public:
    ReportDataset() = default;
    explicit ReportDataset(QList<ReportField> fields);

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

    int rowCount() const { return int(m_rows.size()); }
    const QVariantList& row(int i) const { return m_rows.at(i); }
    QVariant value(int row, const QString& field) const;
    // Values in field order, or by field name (unknown names are ignored).
    void addRow(const QVariantList& values);
    void addRow(const QVariantMap& values);

    // Exact sum of a Money or Number field over every row (Money).
    QVariant total(const QString& field) const;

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
    QList<ReportField> m_headerFields;
    QVariantMap m_headerValues;
};

} // namespace savu
