/*
 * Exercises DataGrid and its SqlPagedModel against a throwaway test company's database. Each test
 * fills tables through Database, gives the grid's model that database, sets columns and a query,
 * and calls select before reading anything. A query that is set but not yet selected leaves the
 * model empty. Row counts, footer totals and keyed lookups are compared with what the database
 * itself computes. rowsFetched and cachedPages show how much of the table the model actually read,
 * while filtering, incremental search, row colours and the position text are driven through the
 * grid's own widgets and keys.
 */
#include "db/Database.h"
#include "db/LedgerService.h"
#include "support/Keys.h"
#include "support/TestCompany.h"
#include "ui/DataGrid.h"
#include "ui/DisplayFormat.h"
#include "ui/GridView.h"
#include "ui/SqlPagedModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace savu;
using savu::test::TestCompany;

namespace {

// Ledger columns shared by two tests. Borc and Alacak carry a fifth field set to true, and those
// are the columns whose footer totals the tests read.
const GridColumns ledgerColumns { { "Id", "No", ColumnKind::RecordNo, 70 }, { "CariKod", "Kod", ColumnKind::Text, 80 },
    { "Borc", "Borç", ColumnKind::Money, 100, true }, { "Alacak", "Alacak", ColumnKind::Money, 100, true } };

// Writes rows with CariKod cycling through "0".."699" and Borc as i * 12345 modulo 99999999
// counts. For example, i = 123456 gives the value checked at the end of the large-query test.
// Alacak is 0.7 unless i is a multiple of three.
void fillLedger(Database& db, int rows)
{
    // All inserts share one transaction and one prepared statement, so 200000 rows are written
    // with a single commit.
    Transaction tx(db);
    QSqlQuery ins = db.prepare("INSERT INTO TBLHesap (CariKod, Borc, Alacak) VALUES (:k, :b, :a)");
    for (int i = 0; i < rows; ++i)
        db.execPrepared(ins,
            { { "k", QString::number(i % 700) },
                { "b", QVariant::fromValue(Money::fromCount(qint64(i) * 12345 % 99999999)) },
                { "a", QVariant::fromValue(Money::fromDouble(i % 3 ? 0.7 : 0.0)) } });
    tx.commit();
}

// Each title gets the code count+1 at the time of its insert, so codes run "1", "2", … in the
// order the titles are listed.
void addTitles(TestCompany& c, const QStringList& titles)
{
    for (const QString& t : titles)
        c.addCustomer(QString::number(c.count("TBLCari") + 1), t);
}

} // namespace

// Each slot builds its own TestCompany and grid, so no state carries from one test to the next.
class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void largeQueryOpensWithoutReadingEveryRow()
    {
        TestCompany c;
        fillLedger(c.db(), 200000);
        DataGrid grid;
        grid.model()->setDatabase(&c.db());
        grid.setTable("TBLHesap");
        grid.setColumns(ledgerColumns);
        grid.setQuery("SELECT Id, CariKod, Borc, Alacak FROM TBLHesap");
        grid.resize(600, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Select runs only after the window is exposed, so the first page is read for a visible
        // viewport. processEvents then lets queued work settle before rowsFetched is checked.
        grid.select();
        QCoreApplication::processEvents();

        QCOMPARE(grid.rowCount(), 200000);
        // Only about one page may be read for 200000 rows. The message prints the real number when
        // the check fails.
        QVERIFY2(grid.model()->rowsFetched() <= 200, qPrintable(QString::number(grid.model()->rowsFetched())));
        QCOMPARE(grid.positionText(), QString("[1/200000]"));
        // RecordNo columns show the key zero-padded to six digits, so Id 1 appears as "000001".
        QCOMPARE(grid.view()->model()->index(0, 0).data().toString(), QString("000001"));

        // Totals come from the database, to the last ten-thousandth.
        const Money borc = Money::fromVariant(c.db().scalar("SELECT SUM(Borc) FROM TBLHesap"));
        QCOMPARE(grid.model()->footerValue("Borc").value<Money>(), borc);
        QCOMPARE(grid.footerLabel("Borc")->text(), DisplayFormat::money(borc));
        QCOMPARE(grid.footerLabel("Alacak")->text(),
            DisplayFormat::money(Money::fromVariant(c.db().scalar("SELECT SUM(Alacak) FROM TBLHesap"))));

        // Walking to the end reads pages, not the table, and keeps a bounded cache.
        QSignalSpy moved(&grid, &DataGrid::positionChanged);
        // Jumping to the last row must not load the rows in between. Its Id is 200000 because Ids
        // follow insertion order from 1.
        grid.setCurrentRow(199999);
        QCOMPARE(grid.currentValue("Id").toLongLong(), qlonglong(200000));
        QCOMPARE(grid.positionText(), QString("[200000/200000]"));
        QCOMPARE(moved.size(), 1);
        // Reads 23 scattered rows (0, 9000, … 198000). The model must evict pages so that at most
        // ten stay cached and fewer than 5000 rows are read in total.
        for (int r = 0; r < 200000; r += 9000)
            grid.model()->value(r, "Borc");
        QVERIFY(grid.model()->cachedPages() <= 10);
        QVERIFY(grid.model()->rowsFetched() < 5000);
        QCOMPARE(
            grid.model()->value(123456, "Borc").value<Money>(), Money::fromCount(qint64(123456) * 12345 % 99999999));
    }

    // A new query (a filter of the ledger list, its removal) may have other
    // columns and rows: until it is selected the model shows nothing of the
    // old one, and then every value, key and total is the new query's.
    void anotherQueryShowsNothingOfTheOld()
    {
        TestCompany c;
        fillLedger(c.db(), 30);
        DataGrid grid;
        grid.model()->setDatabase(&c.db());
        grid.setTable("TBLHesap");
        grid.setColumns(ledgerColumns);
        grid.setQuery("SELECT Id, CariKod, Borc, Alacak FROM TBLHesap");
        grid.select();
        grid.setCurrentRow(20);
        QCOMPARE(grid.currentValue("Id").toLongLong(), qlonglong(21));

        QSignalSpy totals(grid.model(), &SqlPagedModel::totalsChanged);
        // The new query reorders the columns and binds :k. Before select, rows, keys and footer
        // values must all be empty, and totalsChanged fires once to clear the footer.
        grid.setQuery("SELECT Alacak, Borc, CariKod, Id FROM TBLHesap WHERE CariKod = :k", { { "k", "7" } });
        QCOMPARE(grid.model()->rowCount(), 0);
        QVERIFY(!grid.model()->key(0).isValid());
        QVERIFY(!grid.model()->footerValue("Borc").isValid());
        QCOMPARE(totals.size(), 1);

        grid.select();
        QCOMPARE(grid.rowCount(), 1);
        // CariKod is i % 700, so among 30 rows only i = 7 has code "7", and its Id is 8.
        QCOMPARE(grid.currentValue("Id").toLongLong(), qlonglong(8));
        QCOMPARE(grid.model()->value(0, "CariKod").toString(), QString("7"));
        QCOMPARE(grid.model()->footerValue("Borc").value<Money>(),
            Money::fromVariant(c.db().scalar("SELECT Borc FROM TBLHesap WHERE Id = 8")));

        // The same query again changes nothing and keeps the row.
        grid.setQuery("SELECT Alacak, Borc, CariKod, Id FROM TBLHesap WHERE CariKod = :k", { { "k", "7" } });
        // Setting an identical query with identical parameters does not reset the model, so the
        // selected row is still there without another select.
        QCOMPARE(grid.model()->rowCount(), 1);
    }

    // One customer's statement: the count and the footer totals are read
    // from the ledger's covering index, never row by row from the table.
    void statementCountAndTotalsComeFromTheIndex()
    {
        TestCompany c;
        Database& db = c.db();
        {
            Transaction tx(db);
            // 60 rows: C1 where i % 3 != 0 (40 rows), C2 otherwise (20 rows). Dates repeat every
            // 17 days.
            for (int i = 0; i < 60; ++i)
                db.insert("TBLHesap",
                    { { "Tarih", QDate(2025, 1, 1).addDays(i % 17) }, { "CariKod", i % 3 ? "C1" : "C2" },
                        { "Borc", QVariant::fromValue(Money::fromInt(i)) }, { "Miktar", i * 0.5 },
                        { "Alacak", QVariant::fromValue(Money::fromInt(i % 4)) } });
            tx.commit();
        }
        SqlPagedModel model;
        model.setDatabase(&db);
        model.setTable("TBLHesap");
        model.setColumns({ { "Id", "No", ColumnKind::RecordNo, 70 },
            { "Miktar", "Miktar", ColumnKind::Quantity, 70, true }, { "Borc", "Borç", ColumnKind::Money, 100, true },
            { "Alacak", "Alacak", ColumnKind::Money, 100, true } });
        model.setQuery(LedgerService::statementSql(), { { "pKod", "C1" } }, "Tarih, Id");
        QStringList statements;
        // The hook records every statement select issues, so the plan of each aggregate can be
        // checked afterwards. It is removed right after, so later scalar calls are not recorded.
        db.setStatementHook([&](const QString& sql) { statements << sql; });
        model.select();
        db.setStatementHook({});

        QCOMPARE(model.totalCount(), 40);
        QCOMPARE(model.footerValue("Borc").value<Money>(),
            Money::fromVariant(db.scalar("SELECT SUM(Borc) FROM TBLHesap WHERE CariKod='C1'")));
        // Miktar sums i * 0.5 over the 40 C1 rows: (1770 − 570) × 0.5 = 600, shown with three
        // decimals as "600,000".
        QCOMPARE(model.footerText("Miktar"), QString("600,000"));
        int aggregates = 0;
        for (const QString& sql : statements) {
            if (!sql.contains("COUNT(") && !sql.contains("SUM("))
                continue;
            ++aggregates;
            // SQLite's EXPLAIN QUERY PLAN puts the step description in column 3. The aggregate
            // must read only a covering index and must not wrap the query in a subquery.
            QSqlQuery plan = db.exec("EXPLAIN QUERY PLAN " + sql, { { "pKod", "C1" } });
            QString text;
            while (plan.next())
                text += plan.value(3).toString() + '\n';
            QVERIFY2(text.contains("COVERING INDEX") && !text.contains("CO-ROUTINE"), qPrintable(sql + '\n' + text));
        }
        // Forty rows fit in the first page: they are their own count, and
        // only the totals are summed.
        QCOMPARE(aggregates, 1);

        // Another customer's row is not looked for row by row; its own is found.
        QCOMPARE(model.rowOfKey(db.scalar("SELECT MIN(Id) FROM TBLHesap WHERE CariKod='C2'")), -1);
        const QVariant last
            = db.scalar("SELECT Id FROM TBLHesap WHERE CariKod='C1' ORDER BY Tarih DESC, Id DESC LIMIT 1");
        // The statement is ordered by Tarih, Id, so C1's latest row by that order is the 40th, row
        // 39.
        QCOMPARE(model.rowOfKey(last), 39);

        // An order that picks the rows (LIMIT) stays with them.
        model.setQuery("SELECT Id, Miktar, Borc, Alacak FROM TBLHesap ORDER BY Borc DESC LIMIT 3", {}, "Id");
        model.select();
        QCOMPARE(model.totalCount(), 3);
        QCOMPARE(model.footerValue("Borc").value<Money>(), Money::fromInt(59 + 58 + 57));
    }

    // Each row gives the column to filter, the text typed, and the WHERE clause and parameter that
    // should select the same rows. The expected count is read from the database with them.
    void filterRowFiltersInTheDatabase_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariant>("param");
        QTest::newRow("title prefix, Turkish case") << "CariUnv"
                                                    << "ışık"
                                                    << "CariUnv LIKE :p" << QVariant("Işık%");
        QTest::newRow("dotted i") << "CariUnv"
                                  << "ist"
                                  << "CariUnv LIKE :p" << QVariant("İst%");
        QTest::newRow("dotless I") << "CariUnv"
                                   << "ılgaz"
                                   << "CariUnv LIKE :p" << QVariant("ILGAZ%");
        QTest::newRow("apostrophe and %") << "CariUnv"
                                          << "O'Neil %5"
                                          << "CariUnv LIKE :p ESCAPE '\\'" << QVariant("O'Neil \\%5%");
        QTest::newRow("wildcard is text") << "CariUnv"
                                          << "%"
                                          << "CariUnv LIKE :p ESCAPE '\\'" << QVariant("\\%%");
        // "1.234,5" is read with dot as thousands and comma as decimal, giving 1234.5, which is
        // 12345000 in the stored unit.
        QTest::newRow("amount") << "CariBakiye"
                                << "1.234,5"
                                << "CariBakiye = :p" << QVariant(qlonglong(12345000));
        QTest::newRow("code number") << "Id"
                                     << "3"
                                     << "Id = :p" << QVariant(3);
    }
    void filterRowFiltersInTheDatabase()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, where);
        QFETCH(QVariant, param);
        TestCompany c;
        addTitles(
            c, { "Işık Ltd", "ışıklı çarşı", "ILGAZ PETROL", "İstanbul", "O'Neil %50", "O'Neil 50", "%100 Yerli" });
        // Rows 2 and 5 get the balance that the "amount" case types.
        c.db().exec("UPDATE TBLCari SET CariBakiye = 12345000 WHERE Id IN (2, 5)");
        DataGrid grid;
        grid.model()->setDatabase(&c.db());
        grid.setTable("TBLCari");
        grid.setColumns({ { "Id", "No", ColumnKind::RecordNo }, { "CariUnv", "Ünvan" },
            { "CariBakiye", "Bakiye", ColumnKind::Money, 100, true } });
        grid.setQuery("SELECT Id, CariUnv, CariBakiye FROM TBLCari");
        grid.setFilterRowVisible(true);
        grid.select();
        QCOMPARE(grid.rowCount(), 7);

        QLineEdit* f = grid.filterEdit(column);
        QVERIFY(f);
        f->setFocus();
        // Typing goes into the filter edit. The grid must refilter through the database, with no
        // explicit select.
        savu::test::type(f, typed);
        const qint64 expected = c.count("TBLCari", where, { { "p", param } });
        QVERIFY(expected > 0 || typed == "%");
        // Whatever the filter text, the grid must show exactly the rows the row's WHERE clause
        // counts.
        QCOMPARE(qint64(grid.rowCount()), expected);
        // The position is "[1/n]" when rows match and "[0/0]" when none do.
        QCOMPARE(grid.positionText(), QString("[%1/%2]").arg(expected ? 1 : 0).arg(expected));
        // The footer follows the filter.
        const Money sum = Money::fromVariant(
            c.db().scalar("SELECT COALESCE(SUM(CariBakiye),0) FROM TBLCari WHERE " + where, { { "p", param } }));
        QCOMPARE(grid.footerLabel("CariBakiye")->text(), DisplayFormat::money(sum));

        f->clear();
        // Clearing the edit drops the filter and brings back all seven rows.
        QCOMPARE(grid.rowCount(), 7);
    }

    void incrementalSearchJumpsToTheFirstMatch()
    {
        TestCompany c;
        addTitles(c,
            { "Demir Gıda", "Şahin Nakliyat", "ışık Elektrik", "İnce Tekstil", "Işıklar Ltd", "Sarı Oto",
                "şen Petrol" });
        DataGrid grid;
        grid.model()->setDatabase(&c.db());
        grid.setColumns({ { "CariKod", "Kod" }, { "CariUnv", "Ünvan" } });
        grid.setQuery("SELECT Id, CariKod, CariUnv FROM TBLCari");
        grid.setIncrementalSearchColumn("CariUnv");
        grid.show();
        grid.select();
        grid.view()->setFocus();

        // Titles are listed in Id order, so "İnce Tekstil" is the fourth row.
        auto title = [&] { return grid.currentValue("CariUnv").toString(); };
        savu::test::type(grid.view(), "Ş");
        // "Ş" matches "Şahin" and "şen" regardless of case. The first match in row order wins.
        QCOMPARE(title(), QString("Şahin Nakliyat"));
        savu::test::type(grid.view(), "e");
        // "Şe" no longer matches "Şahin", so the search moves on to "şen Petrol".
        QCOMPARE(title(), QString("şen Petrol"));
        // A letter that matches nothing is not taken.
        savu::test::type(grid.view(), "x");
        QCOMPARE(grid.view()->searchText(), QString("Şe"));
        savu::test::key(grid.view(), Qt::Key_Escape);
        // After Escape the search starts empty. "IŞIKL" matches "Işıklar" but not "ışık Elektrik",
        // whose "ışık" is followed by a space.
        savu::test::type(grid.view(), "IŞIKL");
        QCOMPARE(title(), QString("Işıklar Ltd"));
        savu::test::key(grid.view(), Qt::Key_Backspace);
        // Backspace shortens the search to "IŞIK", whose first match is the earlier row "ışık
        // Elektrik".
        QCOMPARE(title(), QString("ışık Elektrik"));
        savu::test::key(grid.view(), Qt::Key_Escape);
        savu::test::type(grid.view(), "i");
        // Lower-case "i" matches the dotted "İ" of "İnce" and not the dotless "ı" of "ışık".
        QCOMPARE(title(), QString("İnce Tekstil"));
        QCOMPARE(grid.positionText(), QString("[4/7]"));
    }

    void emptyTextRowColourAndPosition()
    {
        TestCompany c;
        DataGrid grid;
        grid.model()->setDatabase(&c.db());
        QCOMPARE(grid.emptyText(), QString("<Veri Yok>"));
        grid.setColumns({ { "Id", "No", ColumnKind::RecordNo }, { "Onay", "Onay", ColumnKind::Check } });
        grid.setQuery("SELECT Id, Onay FROM TBLGunluk");
        // Rows with Onay set get an orange background. An invalid colour means no background role
        // at all.
        grid.setRowColour([](const QVariantMap& row) { return row["Onay"].toBool() ? QColor("orange") : QColor(); });
        grid.setTable("TBLGunluk");
        grid.select();
        QCOMPARE(grid.rowCount(), 0);
        QCOMPARE(grid.positionText(), QString("[0/0]"));

        c.db().insert("TBLGunluk", { { "Onay", true } });
        c.db().insert("TBLGunluk", { { "Onay", false } });
        grid.select();
        QCOMPARE(grid.positionText(), QString("[1/2]"));
        const QAbstractItemModel* m = grid.view()->model();
        // The colour is applied to every cell of a row, here column 1, and the Check column
        // reports its state through CheckStateRole.
        QCOMPARE(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor("orange"));
        QVERIFY(!m->index(1, 1).data(Qt::BackgroundRole).isValid());
        QCOMPARE(m->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m->index(1, 0).data().toString(), QString("000002"));
        grid.setCurrentRow(1);
        QCOMPARE(grid.positionText(), QString("[2/2]"));
        // A refresh keeps the current row by its key.
        c.db().exec("DELETE FROM TBLGunluk WHERE Id = 1");
        c.db().insert("TBLGunluk", { { "Onay", false } });
        // After the refresh Id 2 is the first row, so keeping the current row by key moves the
        // position from [2/2] to [1/2].
        grid.select();
        QCOMPARE(grid.currentKey().toInt(), 2);
        QCOMPARE(grid.positionText(), QString("[1/2]"));
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates for a test that uses them.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
