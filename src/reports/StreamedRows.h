// The rows of a long report kept in their source while its pages are laid
// out and painted: a page layout needs every row's texts to measure the
// columns and place the rows, but never all of them at once.
//
// The template is filled once with stand-in rows whose fields are markers
// (one private-use character per field); the markup of such a row, and the
// texts of its cells, then make any row of the source by putting that row's
// values in place of the markers. The values are those the template would
// print ({{Borc}} as "1.234,56", {{sira}} the row's number).
#pragma once

#include "reports/ReportDataset.h"

#include <QStringList>
#include <functional>

namespace savu {

class StreamedRows {
public:
    // `fields`: the dataset's fields the rows section prints, in the order
    // of their markers; `numbered`: "sira" (the row's number) follows them.
    StreamedRows(ReportDataset data, QList<int> fields, bool numbered);

    static QChar marker(int index) { return QChar(char16_t(0xE000 + index)); }

    qint64 rowCount() const { return m_data.streamedRowCount(); }
    // Rows [first, last) in order, each as the texts of its markers; `f`
    // returns false to stop. Rows before `first` are passed over without
    // being formatted. Throws AppError when the reading fails, also when a
    // whole reading finds another number of rows than counted (the data
    // changed meanwhile): a report never prints a part as if it were all.
    void read(qint64 first, qint64 last, const std::function<bool(qint64 row, const QStringList& values)>& f) const;

    // Rows of values no row is wider than where the source knows them
    // (ReportSummary), as the texts of the markers: for sizing the columns
    // without reading every row. The row number's widest is the last's.
    QList<QStringList> extremes() const;

    // `pattern` (a cell's text with markers) with `values` put in, as the
    // page shows it: blanks collapsed.
    static QString text(const QString& pattern, const QStringList& values);
    // `pattern` (a row's markup with markers) with `values` put in as HTML.
    static QString html(const QString& pattern, const QStringList& values);
    static bool hasMarker(const QString& pattern);

private:
    static QString fill(const QString& pattern, const QStringList& values, bool escaped);

    ReportDataset m_data;
    QList<int> m_fields;
    bool m_numbered = false;
};

} // namespace savu
