// Moves a company from one engine to another (the embedded file to the
// server): every table's rows with their keys, in one transaction on the
// target, which must be a new, empty company. Afterwards the row count and
// the sum of every money column are compared table by table, so the firm
// knows nothing was lost on the way.
#pragma once

#include "db/Database.h"

#include <QList>
#include <QMap>

namespace savu {

struct TableComparison {
    QString table;
    qint64 sourceRows = 0;
    qint64 targetRows = 0;
    QMap<QString, Money> sourceSums; // per money column
    QMap<QString, Money> targetSums;
    bool matches() const { return sourceRows == targetRows && sourceSums == targetSums; }
};

class CompanyCopy {
public:
    // Copies and verifies in one transaction of the target: the copy is
    // committed only when every table's count and sums match. Throws
    // AppError when the target is not empty, a row cannot be written or a
    // sum cannot be taken; the target is then left as it was, as it is when
    // the returned figures differ.
    static QList<TableComparison> copy(Database& from, Database& to);
    // The counts and sums of both companies, table by table.
    static QList<TableComparison> compare(Database& from, Database& to);
};

} // namespace savu
