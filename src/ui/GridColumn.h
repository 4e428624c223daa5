// How a list shows one column of its query: by the column's name, never by
// its position, so a query may gain columns without a window noticing.
#pragma once

#include <QList>
#include <QString>

namespace savu {

enum class ColumnKind {
    Text,
    Money, // "#,##0.00", values travel as savu::Money
    Quantity, // "#0.000", values travel as savu::Money (exact decimals)
    Date, // "dd.MM.yyyy"
    Int,
    RecordNo, // "000000"
    Check, // a check box
};

struct GridColumn {
    QString name; // the query's column
    QString caption; // the header; empty: the name
    ColumnKind kind = ColumnKind::Text;
    int width = 100;
    bool footerSum = false; // total under the column, summed by the database
    bool readOnly = false; // in an editable grid

    QString header() const { return caption.isEmpty() ? name : caption; }
};

using GridColumns = QList<GridColumn>;

} // namespace savu
