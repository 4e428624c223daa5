// Stock cards: the save with its price row and movement names, the delete
// rule, the price history window with its chart, the search, and the company
// setting that offers the stock cards in the main window.
#include "accounts/gui/IslemTanimlariPenceresi.h"
#include "app/gui/AnaPencere.h"
#include "app/gui/AppConfig.h"
#include "db/FirmaAyarlari.h"
#include "stock/StokKartlari.h"
#include "stock/gui/StockWindows.h"
#include "stock/gui/StokArama.h"
#include "stock/gui/StokFiyatPenceresi.h"
#include "stock/gui/StokKartPenceresi.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/DataGrid.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace savu;
using savu::test::child;
using savu::test::click;
using savu::test::TestCompany;
using savu::test::typeInto;

namespace {

// Builds the field map a save takes. Prices are text with a comma for decimals, as typed in the
// window, for example "45,50".
QVariantMap kart(const QString& kod, const QString& ad, const QString& satis, const QString& alis)
{
    return { { "StkKodu", kod }, { "StkAciklama", ad }, { "StkSatis", satis }, { "StkAlis", alis } };
}

// One TBLFiyat row. tarih is the first ten characters of Tarih (yyyy-MM-dd), and satis and alis
// are the stored integers, where "46,75" reads back as 467500.
struct PriceRow {
    QString tarih;
    qint64 satis;
    qint64 alis;
};

// Ordered by Tarih, so a test can index rows by day whatever order the saves ran in.
QList<PriceRow> priceRows(Database& db, const QString& kod)
{
    QList<PriceRow> out;
    QSqlQuery q
        = db.exec("SELECT Tarih, Fiyat1, Fiyat2 FROM TBLFiyat WHERE StokKod=:k ORDER BY Tarih", { { "k", kod } });
    while (q.next())
        out.append({ q.value(0).toString().left(10), q.value(1).toLongLong(), q.value(2).toLongLong() });
    return out;
}

} // namespace

class TestStok : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. Message state is reset, the window registry is emptied and the stock
    // windows are registered anew, so no window or message from an earlier test is reused.
    void init()
    {
        Messages::script();
        Messages::clearShown();
        WindowRegistry::instance().clear();
        registerStockWindows();
    }

    void twoSavesOnOneDayLeaveOneRowWithTheSecondPrices()
    {
        TestCompany c;
        StokKartlari s(c.db());
        const QDate day(2026, 4, 10);
        // An id of 0 saves a new card and returns its id; passing that id back updates the same
        // card.
        const qint64 id = s.kaydet(kart("MZT", "Motorin", "45,50", "41,25"), 0, day);
        // Same code, same day: the price row is replaced, not added. The one row holds 46,75 and
        // 42,10 as 467500 and 421000.
        s.kaydet(kart("MZT", "Motorin", "46,75", "42,10"), id, day);
        const QList<PriceRow> rows = priceRows(c.db(), "MZT");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].tarih, QString("2026-04-10"));
        QCOMPARE(rows[0].satis, qint64(467500));
        QCOMPARE(rows[0].alis, qint64(421000));
        QCOMPARE(c.db().scalar("SELECT StokId FROM TBLFiyat").toLongLong(), id);
        QVERIFY(c.db().scalar("SELECT CreaInf FROM TBLFiyat").toString().startsWith("Fiyat "));
    }

    void threeDaysThreeBarsInDateOrder()
    {
        TestCompany c(true);
        StokKartlari s(c.db());
        // Saved out of order: the history and the chart go by date.
        const qint64 id = s.kaydet(kart("YAG", "Motor Yağı", "300", "250"), 0, QDate(2026, 5, 3));
        // The three YAG rows are saved for 3, 1 and 2 May. Bars and grid come back as 1, 2 and 3
        // May, with heights 280, 310.5 and 300.
        s.kaydet(kart("YAG", "Motor Yağı", "280", "240"), id, QDate(2026, 5, 1));
        s.kaydet(kart("YAG", "Motor Yağı", "310,5", "260"), id, QDate(2026, 5, 2));
        s.kaydet(kart("ANT", "Antifriz", "99", "80"), 0, QDate(2026, 5, 2)); // another card's row
        QCOMPARE(priceRows(c.db(), "YAG").size(), 3);

        auto* card = qobject_cast<StokKartPenceresi*>(WindowRegistry::instance().show("StokKart1"));
        QVERIFY(card);
        // Selects the card in the grid before SpeedButton1 is clicked; the three rows and bars
        // that follow are this card's, not ANT's.
        QVERIFY(card->grid()->moveToKey(id));
        click(card, "SpeedButton1");
        auto* prices = WindowRegistry::instance().window<StokFiyatPenceresi>("StkFiyat1");
        QVERIFY(prices && prices->isVisible());
        QCOMPARE(prices->windowTitle(), QString("Stok Fiyatları"));
        QCOMPARE(prices->barLabels(), (QStringList { "01.05.2026", "02.05.2026", "03.05.2026" }));
        QCOMPARE(prices->barHeights(), (QList<double> { 280.0, 310.5, 300.0 }));
        QCOMPARE(prices->grid()->rowCount(), 3);
        // Row 0 is 1 May. Its 280, in the same 1/10000 units, is 2800000.
        QCOMPARE(prices->grid()->model()->value(0, "Fiyat1").value<Money>(), Money::fromCount(2800000));
        QVERIFY(!prices->grid()->model()->isEditable());
        // The chart draws offscreen.
        QVERIFY(!prices->chartView()->grab().isNull());
    }

    void renameRewritesTheMovementDetails()
    {
        TestCompany c;
        StokKartlari s(c.db());
        const qint64 id = s.kaydet(kart("LST", "Lastik", "1000", "800"), 0, QDate(2026, 1, 1));
        for (int i = 0; i < 3; ++i)
            c.db().exec("INSERT INTO TBLHarDetay (StokKod, StokAdi, Miktar) VALUES ('LST', 'Lastik', 1)");
        c.db().exec("INSERT INTO TBLHarDetay (StokKod, StokAdi, Miktar) VALUES ('AKU', 'Akü', 1)");
        // A name with a quote is just text.
        s.kaydet(kart("LST", "Kış Lastiği 315/80 'R22.5'", "1000", "800"), id, QDate(2026, 1, 2));
        // Counted with a bound value, so the quotes in the new name are compared as data. Only the
        // three LST rows carry the new name; the AKU row keeps 'Akü'.
        QCOMPARE(c.count("TBLHarDetay", "StokAdi = :a", { { "a", "Kış Lastiği 315/80 'R22.5'" } }), qint64(3));
        QCOMPARE(c.count("TBLHarDetay", "StokAdi = 'Akü'"), qint64(1));
    }

    void codeIsRequiredUniqueAndFixed()
    {
        TestCompany c;
        StokKartlari s(c.db());
        // A code of only spaces is refused, and " şaft " is stored trimmed as "şaft".
        QVERIFY_THROWS_EXCEPTION(AppError, s.kaydet(kart("  ", "Boş", "1", "1"), 0));
        const qint64 id = s.kaydet(kart(" şaft ", "Şaft", "1", "1"), 0);
        QCOMPARE(c.db().fetch("TBLStok", id)["StkKodu"].toString(), QString("şaft"));
        try {
            // ŞAFT differs from şaft only in case, yet the save is refused as an existing code.
            s.kaydet(kart("ŞAFT", "İkinci", "1", "1"), 0);
            QFAIL("a second card with the code");
        } catch (const AppError& e) {
            QVERIFY(e.message().contains("zaten var"));
        }
        QCOMPARE(c.count("TBLStok"), qint64(1));
        QCOMPARE(c.count("TBLFiyat"), qint64(1)); // the refused save wrote nothing
        // The code of a saved card does not change.
        s.kaydet(kart("BAŞKA", "Şaft", "2", "1"), id);
        QCOMPARE(c.db().fetch("TBLStok", id)["StkKodu"].toString(), QString("şaft"));
    }

    void movedCardIsNotDeleted()
    {
        TestCompany c(true);
        StokKartlari s(c.db());
        const qint64 moved = s.kaydet(kart("FLT", "Filtre", "50", "40"), 0);
        const qint64 idle = s.kaydet(kart("ZNC", "Zincir", "70", "60"), 0);
        // A movement detail row with the card's code is what makes FLT count as moved; ZNC has
        // none.
        c.db().exec("INSERT INTO TBLHarDetay (StokKod, StokAdi) VALUES ('FLT', 'Filtre')");
        try {
            s.sil(moved);
            QFAIL("a moved card was deleted");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QString("Hareket görmüş [Stok Kartı] silinemez!"));
        }

        auto* w = qobject_cast<StokKartPenceresi*>(WindowRegistry::instance().show("StokKart1"));
        QVERIFY(w->grid()->moveToKey(moved));
        // One scripted yes. The shown texts then hold only the notice, so no question was asked
        // for the moved card. The idle card's delete below asks and goes through.
        Messages::script({ true });
        click(w, "RzToolButton5"); // Sil
        QCOMPARE(Messages::shownTexts(), QStringList { "Hareket görmüş [Stok Kartı] silinemez!" });
        QCOMPARE(Messages::shown().first().kind, Messages::Shown::Notice);
        QVERIFY(!c.db().fetch("TBLStok", moved).isEmpty());

        Messages::clearShown();
        QVERIFY(w->grid()->moveToKey(idle));
        click(w, "RzToolButton5");
        QCOMPARE(Messages::shown().first().text, QString("Silmek istdiğinize emin misiniz?"));
        QCOMPARE(Messages::shown().first().caption, QString("Dikkat"));
        QVERIFY(c.db().fetch("TBLStok", idle).isEmpty());
        QCOMPARE(c.count("TBLFiyat", "StokKod='ZNC'"), qint64(1)); // its price rows stay
    }

    void cardTypedInTheWindow()
    {
        TestCompany c(true);
        auto* w = qobject_cast<StokKartPenceresi*>(WindowRegistry::instance().show("StokKart1"));
        QVERIFY(test::showActive(w));
        QCOMPARE(w->windowTitle(), QString("Stok Kartı "));
        // The code field stays disabled until Yeni Ekle starts a new card. It is disabled again
        // after Kaydet and after Düzenle.
        QVERIFY(!child<QLineEdit>(w, "cxDBTextEdit1")->isEnabled());
        click(w, "RzToolButton1"); // Yeni Ekle
        QVERIFY(child<QLineEdit>(w, "cxDBTextEdit1")->isEnabled());
        typeInto(w, "cxDBTextEdit1", "AKU-1");
        typeInto(w, "cxDBTextEdit2", "Akü 12V");
        typeInto(w, "cxDBTextEdit3", "20");
        // Turkish number format: "2.450,00" is stored as 24500000 and "1.900,5" as 19005000 in
        // 1/10000 units, and "4,5" gives 4.5.
        typeInto(w, "cxDBCurrencyEdit1", "2.450,00");
        typeInto(w, "cxDBCurrencyEdit2", "1.900,5");
        typeInto(w, "cxDBTextEdit5", "4,5");
        click(w, "RzToolButton3"); // Kaydet
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join("|")));
        QVERIFY(!child<QLineEdit>(w, "cxDBTextEdit1")->isEnabled());
        // Only one card exists, so the scalar query returns its id.
        const QVariantMap row = c.db().fetch("TBLStok", c.db().scalar("SELECT StkId FROM TBLStok").toLongLong());
        QCOMPARE(row["StkAciklama"].toString(), QString("Akü 12V"));
        QCOMPARE(row["StkKdv"].toInt(), 20);
        QCOMPARE(row["StkSatis"].value<Money>(), Money::fromCount(24500000));
        QCOMPARE(row["StkMiktar"].toDouble(), 4.5);
        QCOMPARE(priceRows(c.db(), "AKU-1").size(), 1);
        QCOMPARE(priceRows(c.db(), "AKU-1").first().alis, qint64(19005000));

        // "Kaydet" again without a change: the day's row is written again, still one.
        c.db().exec("UPDATE TBLFiyat SET Fiyat1 = 0");
        click(w, "RzToolButton3");
        QCOMPARE(priceRows(c.db(), "AKU-1").size(), 1);
        QCOMPARE(priceRows(c.db(), "AKU-1").first().satis, qint64(24500000));
        // "Düzenle" keeps the code fixed.
        click(w, "RzToolButton2");
        QVERIFY(!child<QLineEdit>(w, "cxDBTextEdit1")->isEnabled());
    }

    void listShowsTheFirstHundredByCodeAndTheFilterReachesTheRest()
    {
        TestCompany c(true);
        Transaction tx(c.db());
        // Inserted in descending code order inside one transaction. arg(i, 3, 10, '0') pads the
        // number, so 7 becomes K007 and the codes sort as text.
        for (int i = 150; i >= 1; --i)
            c.db().insert(
                "TBLStok", { { "StkKodu", QString("K%1").arg(i, 3, 10, QChar('0')) }, { "StkAciklama", "x" } });
        tx.commit();
        auto* w = qobject_cast<StokKartPenceresi*>(WindowRegistry::instance().show("StokKart1"));
        // Called by name through Qt's meta-object system.
        QMetaObject::invokeMethod(w, "requery");
        // Only 100 of the 150 rows are listed: K001 to K100 by code, even though K150 was inserted
        // first.
        QCOMPARE(w->grid()->rowCount(), 100);
        QCOMPARE(w->grid()->model()->value(0, "StkKodu").toString(), QString("K001"));
        QCOMPARE(w->grid()->model()->value(99, "StkKodu").toString(), QString("K100"));
        // K140 to K149 lie past the first hundred, yet the filter finds all ten.
        w->grid()->filterEdit("StkKodu")->setText("K14");
        QCOMPARE(w->grid()->rowCount(), 10);
        QCOMPARE(w->grid()->model()->value(0, "StkKodu").toString(), QString("K140"));
    }

    void searchByCodeOrNamePrefix()
    {
        TestCompany c(true);
        StokKartlari s(c.db());
        s.kaydet(kart("IŞK-1", "ışık ampulü", "10", "8"), 0);
        s.kaydet(kart("İNC-2", "İnce Yağ", "20", "15"), 0);
        s.kaydet(kart("AB'C", "O'Neil parçası", "30", "25"), 0);
        // Fetched from the registry and shown by hand; all three cards are listed before any
        // search.
        auto* w = qobject_cast<StokArama*>(WindowRegistry::instance().window("StokBul1"));
        QVERIFY(w);
        w->show();
        QCOMPARE(w->windowTitle(), QString("Stok Seç"));
        QCOMPARE(w->grid()->rowCount(), 3);

        auto* kod = child<QLineEdit>(w, "cxTextEdit1");
        auto* ad = child<QLineEdit>(w, "cxTextEdit2");
        // The name box holds text first so the test can see that a search by code clears it. The
        // name search later clears the code box the same way.
        ad->setText("x");
        kod->setFocus();
        kod->setText("inc"); // Turkish case-insensitive: "inc" finds "İNC"
        QTest::keyClick(kod, Qt::Key_Return);
        QCOMPARE(ad->text(), QString());
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(w->grid()->currentValue("StkKodu").toString(), QString("İNC-2"));

        ad->setFocus();
        ad->setText("O'N");
        QTest::keyClick(ad, Qt::Key_Return);
        QCOMPARE(kod->text(), QString());
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(w->grid()->currentValue("StkAciklama").toString(), QString("O'Neil parçası"));

        ad->setText("%");
        QTest::keyClick(ad, Qt::Key_Return);
        QCOMPARE(w->grid()->rowCount(), 0); // a % is a character, not "anything"

        ad->setText("IŞI");
        QTest::keyClick(ad, Qt::Key_Return);
        QCOMPARE(w->grid()->rowCount(), 1);
        // Seç accepts the dialog, and chosen() returns the selected row's fields.
        click(w, "RzToolButton1"); // Seç
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(w->chosen()["StkKodu"].toString(), QString("IŞK-1"));
    }

    void companySettingShowsTheStockCards()
    {
        QTemporaryDir home;
        TestCompany c(true);
        // The main window reads its settings from a file in a temporary directory, not the user's.
        AnaPencere menu(AppConfig(home.filePath("savu.ini")));
        QAction* item = menu.findChild<QAction*>("StokKartMenu1");
        // The menu entry's visibility follows the company setting only after refreshCommands();
        // each change below is followed by one.
        menu.refreshCommands();
        QVERIFY(!item->isVisible());
        {
            // The check box of the definitions window's "Firma Ayarları".
            IslemTanimlariPenceresi definitions;
            definitions.show();
            auto* box = child<QCheckBox>(&definitions, "cbStokModulu");
            QCOMPARE(box->text(), QString("Stok modülü"));
            QVERIFY(!box->isChecked());
            box->setChecked(true);
            // Saving through the window's button, not through the setting class, checks that the
            // check box reaches the database.
            child<QPushButton>(&definitions, "btnAyarKaydet")->click();
            QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join("|")));
        }
        // Read after the definitions window has gone out of scope, from a new FirmaAyarlari on the
        // same database.
        QVERIFY(FirmaAyarlari(c.db()).stokModulu());
        menu.refreshCommands();
        QVERIFY(item->isVisible());
        QVERIFY(item->isEnabled());
        // The entries without an action stay hidden.
        QVERIFY(!menu.findChild<QAction*>("StokRaporu1")->isVisible());
        QVERIFY(!menu.findChild<QAction*>("RzToolButton7")->isVisible());
        // Triggering the entry opens the stock card window in the registry.
        item->trigger();
        auto* w = WindowRegistry::instance().window("StokKart1");
        QVERIFY(w && w->isVisible());
        // Turning the setting off in code hides the entry again at the next refresh.
        FirmaAyarlari(c.db()).setStokModulu(false);
        menu.refreshCommands();
        QVERIFY(!item->isVisible());
    }
};

QTEST_MAIN(TestStok)
#include "tst_stok.moc"
