// "Belge No Düzenle": the ledger in date order where only the document number
// is typed, written when the row is left and when the window closes.
#include "docnumbers/gui/BelgeNoPenceresi.h"
#include "docnumbers/gui/DocNumberWindows.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/DataGrid.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace savu;
using savu::test::TestCompany;

namespace {

// Every row belongs to C1 with Tipi "Cari Borç". Amounts are given as text and stored as Money, so
// "20" reads back as Money::fromCount(200000).
qint64 addRow(Database& db, const QDate& day, const QString& unvan, const QString& borc, const QString& alacak = "0")
{
    return db.insert("TBLHesap",
        { { "Tarih", day }, { "CariKod", "C1" }, { "CariUnv", unvan }, { "Borc", borc }, { "Alacak", alacak },
            { "Tipi", "Cari Borç" } });
}

// Reads the stored number straight from the table, so it shows only what the window has written.
QString belgeNo(Database& db, qint64 id)
{
    return db.fetch("TBLHesap", id).value("BelgeNo").toString();
}

} // namespace

class TestFaturaNo : public QObject {
    Q_OBJECT

    BelgeNoPenceresi* open()
    {
        // The registry hands out the window registered as "FaturaNo1". listAll must run before
        // show so the grid is filled.
        auto* w = WindowRegistry::instance().window<BelgeNoPenceresi>("FaturaNo1");
        w->listAll();
        w->show();
        return w;
    }

private slots:
    // QtTest runs init before each test, so every test starts with no shown messages, an empty
    // registry and the windows registered again.
    void init()
    {
        Messages::script();
        Messages::clearShown();
        WindowRegistry::instance().clear();
        registerDocNumberWindows();
    }

    void ledgerInDateOrderSameDayByRecording()
    {
        TestCompany c(true);
        // Rows are inserted out of date order. The grid must sort by date and then by insertion,
        // which gives a, b, late.
        const qint64 late = addRow(c.db(), QDate(2026, 2, 5), "ARAS", "100");
        const qint64 a = addRow(c.db(), QDate(2026, 2, 1), "BORA", "50");
        const qint64 b = addRow(c.db(), QDate(2026, 2, 1), "ARAS", "0", "20");
        BelgeNoPenceresi* w = open();
        QCOMPARE(w->windowTitle(), QString("Belge No Düzenle"));
        DataGrid* g = w->grid();
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(g->model()->key(0).toLongLong(), a);
        QCOMPARE(g->model()->key(1).toLongLong(), b);
        QCOMPARE(g->model()->key(2).toLongLong(), late);
        QStringList headers;
        for (int i = 0; i < g->model()->columnCount(); ++i)
            headers << g->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList { "Tarih", "Kod", "Ünvan", "BelgeNo", "Plaka", "Borç", "Alacak", "Tipi" }));
        // Only the document number can be typed; rows are neither added nor deleted.
        for (int i = 0; i < g->model()->columnCount(); ++i)
            QCOMPARE(bool(g->model()->flags(g->model()->index(0, i)) & Qt::ItemIsEditable), i == 3);
        g->view()->setFocus();
        // Insert and Ctrl+Delete are pressed on the grid, yet the row count and the table stay at
        // three.
        QTest::keyClick(g->view(), Qt::Key_Insert);
        QTest::keyClick(g->view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(c.count("TBLHesap"), qint64(3));
        // Footer sums follow the filter row.
        QCOMPARE(g->footerLabel("Borc")->text(), QString("150,00"));
        // "ara" keeps the two ARAS rows, so the footer shows their Borc (100) and Alacak (20).
        g->filterEdit("CariUnv")->setText("ara");
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->footerLabel("Borc")->text(), QString("100,00"));
        QCOMPARE(g->footerLabel("Alacak")->text(), QString("20,00"));
    }

    void numberTypedAndRowLeftIsWritten()
    {
        TestCompany c(true);
        const qint64 first = addRow(c.db(), QDate(2026, 3, 1), "ARAS", "10");
        const qint64 second = addRow(c.db(), QDate(2026, 3, 2), "BORA", "20");
        BelgeNoPenceresi* w = open();
        QVERIFY(QTest::qWaitForWindowActive(w));
        DataGrid* g = w->grid();
        g->setCurrentRow(0);
        // The cell cursor sits in the one column that is typed.
        QCOMPARE(g->view()->currentIndex().column(), 3);
        g->view()->setFocus();
        // With a null widget the text goes to the focused widget, so typing on the grid opens the
        // BelgeNo editor.
        test::type(nullptr, "F-2026/001");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Return ends the edit and Down leaves the row. Only leaving the row writes the number, so
        // the second row is still empty.
        QTest::keyClick(g->view(), Qt::Key_Down);
        QCOMPARE(belgeNo(c.db(), first), QString("F-2026/001"));
        QCOMPARE(belgeNo(c.db(), second), QString());

        // A number still being typed when the window closes is written too.
        QCOMPARE(g->currentRow(), 1);
        test::type(nullptr, "İ-7");
        // The editor is still open when close is called, so the pending text is written on close.
        QVERIFY(g->view()->isEditing());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), 50); // as long as the column
        QVERIFY(w->close());
        QCOMPARE(belgeNo(c.db(), second), QString("İ-7"));

        // Opened again, the numbers are there.
        w = open();
        QCOMPARE(w->grid()->model()->value(0, "BelgeNo").toString(), QString("F-2026/001"));
        QCOMPARE(w->grid()->model()->value(1, "BelgeNo").toString(), QString("İ-7"));
        // The rest of the rows is untouched.
        QCOMPARE(c.db().fetch("TBLHesap", second).value("Borc").value<Money>(), Money::fromCount(200000));
    }

    // A click on another cell of a row and typing there leaves the row's
    // number alone; "Kapat" closes the window.
    void typingOutsideTheNumberChangesNothing()
    {
        TestCompany c(true);
        const qint64 id = addRow(c.db(), QDate(2026, 3, 1), "ARAS", "10");
        c.db().exec("UPDATE TBLHesap SET BelgeNo='B-2026/1'");
        BelgeNoPenceresi* w = open();
        QVERIFY(QTest::qWaitForWindowActive(w));
        DataGrid* g = w->grid();
        const QModelIndex unvan = g->model()->index(0, 2);
        // A click on the Ünvan cell moves the cursor there. Typing outside column 3 must not open
        // an editor.
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, g->view()->visualRect(unvan).center());
        QCOMPARE(g->view()->currentIndex().column(), 2);
        test::type(nullptr, "Q");
        QVERIFY(!g->view()->isEditing());
        QTest::keyClick(g->view(), Qt::Key_Down);
        QVERIFY(w->close());
        QCOMPARE(belgeNo(c.db(), id), QString("B-2026/1"));

        w = open();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* kapat = w->findChild<QToolButton*>("RzToolButton1");
        QVERIFY(kapat);
        // The button text carries an '&' mnemonic, removed before the comparison.
        QCOMPARE(kapat->text().remove(QLatin1Char('&')), QString("Kapat")); // with its Alt letter
        kapat->click();
        QVERIFY(!w->isVisible());
    }

    void tooLongNumberKeepsTheWindowOpen()
    {
        TestCompany c(true);
        const qint64 id = addRow(c.db(), QDate(2026, 3, 1), "ARAS", "10");
        BelgeNoPenceresi* w = open();
        DataGrid* g = w->grid();
        // setData accepts the 51-character value into the model. The length is checked only when
        // the window tries to close.
        QVERIFY(g->model()->setData(g->model()->index(0, 3), QString(51, 'x')));
        // The close is refused and one message names the limit of 50, and nothing reaches the
        // table.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::shown().first().text.contains("en fazla 50"), qPrintable(Messages::shown().first().text));
        QCOMPARE(belgeNo(c.db(), id), QString());
        // cancel drops the pending value, after which the window closes.
        g->cancel();
        QVERIFY(w->close());
    }

    void largeLedgerOpensWithoutReadingItAll()
    {
        TestCompany c(true);
        Transaction tx(c.db());
        QSqlQuery q = c.db().prepare("INSERT INTO TBLHesap (Tarih, CariUnv, Borc, Alacak) VALUES (:t, :u, :b, 0)");
        for (int i = 0; i < 50000; ++i)
            c.db().execPrepared(q, { { "t", QDate(2020, 1, 1).addDays(i % 2000) }, { "u", "X" }, { "b", 10000 } });
        tx.commit();
        BelgeNoPenceresi* w = open();
        QCOMPARE(w->grid()->rowCount(), 50000);
        // Opening must read only pages, not all 50000 rows.
        QVERIFY(w->grid()->model()->rowsFetched() < 2000);
        // 50000 rows × 1,00 = 50.000,00, summed by the database.
        QCOMPARE(w->grid()->footerLabel("Borc")->text(), QString("50.000,00"));
    }
};

QTEST_MAIN(TestFaturaNo)
#include "tst_faturano.moc"
