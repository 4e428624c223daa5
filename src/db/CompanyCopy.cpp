/*
 * Copies every schema table from one company to another inside a single transaction on the target,
 * keeping identity keys, then compares the two table by table. copyTable moves the rows, figures
 * takes each table's row count and money-column sums, and compare gathers those figures for every
 * table. copy() commits only when every table's figures match.
 */
#include "db/CompanyCopy.h"

namespace savu {

namespace {

    void copyTable(Database& from, Database& to, const Table& t)
    {
        QStringList cols, marks;
        for (int i = 0; i < t.columns.size(); ++i) {
            cols << QStringLiteral("\"%1\"").arg(t.columns[i].name);
            // Placeholders :v0, :v1… follow column positions, so each row's value i binds to
            // column i.
            marks << QStringLiteral(":v%1").arg(i);
        }
        QSqlQuery insert = to.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                          .arg(t.name, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        // With an identity column, rows are read in key order; without one, in whatever order the
        // engine returns them.
        const Column* key = t.identity();
        QSqlQuery rows = from.exec(QStringLiteral("SELECT %1 FROM \"%2\"%3")
                                       .arg(cols.join(QLatin1Char(',')), t.name,
                                           key ? QStringLiteral(" ORDER BY \"%1\"").arg(key->name) : QString()));
        while (rows.next()) {
            QVariantMap values;
            for (int i = 0; i < t.columns.size(); ++i) {
                const Column& c = t.columns[i];
                const QVariant stored = rows.value(i);
                // Keys keep their numbers: vouchers and card spending are found
                // again by them (KaynakId, RefId).
                values.insert(QStringLiteral(":v%1").arg(i),
                    c.type == ColumnType::Identity ? QVariant(stored.toLongLong())
                                                   : to.encode(c, from.decode(c, stored)));
            }
            to.execPrepared(insert, values);
        }
        // setval with false makes the next drawn key MAX+1: with keys up to 42, the next insert
        // gets 43; an empty table starts at 1.
        if (key && to.dialect().isServer()) {
            // The next new row continues after the copied keys.
            to.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('\"%1\"', '%2'), "
                                   "COALESCE((SELECT MAX(\"%2\") FROM \"%1\"), 0) + 1, false)")
                        .arg(t.name, key->name));
        }
    }

    TableComparison figures(Database& from, Database& to, const Table& t)
    {
        TableComparison c;
        c.table = t.name;
        const QString count = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t.name);
        c.sourceRows = from.scalar(count).toLongLong();
        c.targetRows = to.scalar(count).toLongLong();
        for (const Column& col : t.columns) {
            if (!col.isMoneyLike())
                continue;
            // COALESCE makes an empty table's sum 0 rather than NULL, so two empty tables compare
            // equal.
            const QString sum = QStringLiteral("SELECT COALESCE(SUM(\"%1\"),0) FROM \"%2\"").arg(col.name, t.name);
            c.sourceSums.insert(col.name, Money::fromVariant(from.scalar(sum)));
            c.targetSums.insert(col.name, Money::fromVariant(to.scalar(sum)));
        }
        return c;
    }

} // namespace

QList<TableComparison> CompanyCopy::compare(Database& from, Database& to)
{
    QList<TableComparison> out;
    for (const Table& t : Schema::tables())
        out << figures(from, to, t);
    return out;
}

QList<TableComparison> CompanyCopy::copy(Database& from, Database& to)
{
    // Any row in any target table refuses the whole copy before the transaction begins.
    for (const Table& t : Schema::tables())
        if (to.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t.name)).toLongLong() > 0)
            throw AppError(
                QStringLiteral("Hedef firma boş değil (%1 tablosunda kayıt var); aktarım yapılmadı.").arg(t.name));
    // Compared before the commit: a copy whose figures differ, or whose sums
    // cannot even be taken, leaves the server company empty, ready for
    // another try.
    Transaction tx(to);
    for (const Table& t : Schema::tables())
        copyTable(from, to, t);
    const QList<TableComparison> figures = compare(from, to);
    for (const TableComparison& t : figures)
        if (!t.matches())
            return figures;
    tx.commit();
    return figures;
}

} // namespace savu
