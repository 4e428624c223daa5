// "Aylık Analiz" and "Cari Borç / Alacak Raporu" driven from the keyboard:
// dates typed and Enter, the plate picked by typing, "Rapor"; the title
// typed, the boxes ticked with the space bar, "Kontrol" before any listing.
// Then the database, the preview and the grid are checked.
#include "db/LedgerService.h"
#include "reports/gui/AylikRaporPenceresi.h"
#include "reports/gui/AylikRaporlari.h"
#include "reports/gui/CariBARaporPenceresi.h"
#include "reports/gui/ReportPreviewDialog.h"
#include "support/MoneyText.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/LookupBox.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace savu;
using savu::test::child;
using savu::test::focused;
using savu::test::TestCompany;
using savu::test::type;

using savu::test::tl;
namespace {

const QString Plaka = QStringLiteral("34 ABC 123");

void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    test::key(focused(), k, mods);
}

void post(Database& db, const QVariant& tarih, const QString& tipi, const QString& islemTuru, const char* borc,
    const char* alacak, const QString& kod = {})
{
    QVariantMap r { { "Tarih", tarih }, { "Tipi", tipi }, { "IslemTuru", islemTuru }, { "Plaka", Plaka } };
    if (borc)
        r.insert("Borc", QVariant::fromValue(tl(borc)));
    if (alacak)
        r.insert("Alacak", QVariant::fromValue(tl(alacak)));
    if (!kod.isEmpty())
        r.insert("CariKod", kod);
    LedgerService(db).post(r);
}

} // namespace

class TestAylikRaporWindows : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        WindowRegistry::instance().clear();
        SharedLists::instance().clearAll();
        registerAylikRaporlari();
        Messages::script();
    }

    void cleanup()
    {
        WindowRegistry::instance().clear();
        SharedLists::instance().clearAll();
        Messages::stopScript();
    }

    void monthlyReportByKeyboard()
    {
        TestCompany c(true);
        Database& db = c.db();
        db.insert("TBLArac", { { "ArcPlaka", "06 XY 99" } });
        db.insert("TBLArac", { { "ArcPlaka", Plaka } });
        post(db, QDateTime(QDate(2025, 3, 31), QTime(18, 5)), "Cari Borç", "Günlük İşlem C/H", "1200", nullptr);
        post(db, QDate(2025, 3, 3), "Muh. Tediye", "LASTİK", nullptr, "700");
        post(db, QDate(2025, 3, 4), "Cari Alacak", "MAZOT", nullptr, "250,5");
        post(db, QDate(2025, 4, 1), "Cari Alacak", "MAZOT", nullptr, "999");
        const QString shortDate = QLocale().dateFormat(QLocale::ShortFormat);

        auto* w = qobject_cast<AylikRaporPenceresi*>(WindowRegistry::instance().show("AylikRap1"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->windowTitle(), QString("Aylık Analiz"));

        // An empty end date is refused with a message; nothing is written.
        w->baslangic()->setFocus();
        type(focused(), "01032025");
        press(Qt::Key_Return);
        QCOMPARE(focused(), w->bitis());
        QVERIFY(w->bitis()->isEmpty());
        press(Qt::Key_Return);
        QCOMPARE(focused(), w->plaka());
        type(focused(), "3");
        QCOMPARE(w->plaka()->currentText(), Plaka);
        press(Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QString("ButtonOk"));
        press(Qt::Key_Space);
        QCOMPARE(Messages::shownTexts(), QStringList { "Bitiş tarihini girin." });
        QVERIFY(!w->onizleme());
        QCOMPARE(c.count("TBLAylik"), 0);
        QCOMPARE(focused(), w->bitis());

        Messages::clearShown();
        type(focused(), "31.03.2025");
        press(Qt::Key_Return);
        QCOMPARE(w->bitis()->value(), QDate(2025, 3, 31));
        QCOMPARE(focused(), w->plaka());
        press(Qt::Key_Return);
        press(Qt::Key_Space);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join('\n')));

        // The sheet row holds the run; the row dated on the last day in the
        // evening counts.
        QCOMPARE(c.count("TBLAylik"), 1);
        QCOMPARE(Money::fromVariant(db.scalar("SELECT Gelirler FROM TBLAylik")), tl("1200"));
        QCOMPARE(db.scalar("SELECT Plaka FROM TBLAylik").toString().trimmed(), Plaka);
        QCOMPARE(w->sonuc().giderToplami(), tl("950,5"));

        // The preview shows the lines, the sheet and the chart.
        ReportPreviewDialog* preview = w->onizleme();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        const ReportDataset& data = preview->report().data();
        QCOMPARE(data.rowCount(), 2);
        QCOMPARE(data.headerValues().value("Kalan").value<Money>(), tl("249,5"));
        QVERIFY(!data.headerValues().value("Grafik").toByteArray().isEmpty());
        QVERIFY(preview->report().html().contains("data:image/png;base64,"));
        // Its commands, the export too, answer to Alt letters of their own
        // any keyboard types.
        QSet<QChar> letters;
        for (QToolButton* b : preview->findChildren<QToolButton*>()) {
            if (b->text().isEmpty())
                continue;
            const QChar letter = WindowKeys::altLetter(b->text());
            QVERIFY2(WindowKeys::typable(letter) && !letters.contains(letter), qPrintable(b->text()));
            letters.insert(letter);
        }
        QVERIFY(letters.size() >= 9);

        // The window's chart: income and the two expense lines.
        auto* series = qobject_cast<QHorizontalStackedBarSeries*>(w->grafik()->chart()->series().value(0));
        QVERIFY(series);
        QCOMPARE(series->barSets().size(), 2);
        QCOMPARE(series->barSets().at(0)->at(0), 1200.0);
        QCOMPARE(series->barSets().at(1)->count(), 3);

        // The program's dates read as they did.
        QCOMPARE(QLocale().dateFormat(QLocale::ShortFormat), shortDate);
        // The dialog stays for the next run; "Vazgeç" closes it.
        QVERIFY(w->isVisible());
        child<QPushButton>(w, "ButtonCancel")->click();
        QVERIFY(!w->isVisible());
    }

    void debtReceivableByKeyboard()
    {
        TestCompany c(true);
        Database& db = c.db();
        c.addCustomer("C1", "ARSLAN NAKLİYAT");
        c.addCustomer("C2", "akın lojistik");
        c.addCustomer("C3", "Bora Ticaret");
        post(db, QDate(2025, 3, 1), "Cari Borç", "NAKLİYE", "500", nullptr, "C1");
        post(db, QDate(2025, 3, 1), "Cari Alacak", "NAKİT", nullptr, "120", "C2");
        post(db, QDate(2025, 3, 1), "Cari Borç", "NAKLİYE", "75", nullptr, "C3");
        // Stored figures out of date.
        db.exec("UPDATE TBLCari SET CariBakiye=:b", { { "b", QVariant::fromValue(tl("1")) } });

        auto* w = qobject_cast<CariBARaporPenceresi*>(WindowRegistry::instance().show("CariBARap1"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->windowTitle(), QString("Cari Borç / Alacak Raporu"));
        QCOMPARE(w->grid()->rowCount(), 0); // nothing until the first listing
        QCOMPARE(w->grid()->emptyText(), QString("<Veri Yok>"));

        // "Kontrol" before any listing lists first, then mends the figures.
        child<QToolButton>(w, "RzToolButton4")->click();
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join('\n')));
        QCOMPARE(w->grid()->rowCount(), 3);
        QCOMPARE(Money::fromVariant(db.scalar("SELECT CariBakiye FROM TBLCari WHERE CariKod='C2'")), tl("-120"));
        QCOMPARE(w->grid()->footerLabel("Bakiye")->text(), QString("455,00 TL"));

        // Typing lists after every key.
        auto* unvan = child<QLineEdit>(w, "cxTextEdit1");
        unvan->setFocus();
        type(unvan, "a");
        QCOMPARE(w->grid()->rowCount(), 2);
        QCOMPARE(w->grid()->model()->value(0, "CariKod").toString(), QString("C1"));
        QCOMPARE(w->grid()->model()->value(1, "CariKod").toString(), QString("C2"));
        QCOMPARE(w->grid()->footerLabel("Bakiye")->text(), QString("380,00 TL"));

        // Clearing "Borç" leaves the creditors; clearing "Alacak" then ticks
        // "Borç" again.
        auto* borc = child<QCheckBox>(w, "cxCheckBox1");
        auto* alacak = child<QCheckBox>(w, "cxCheckBox2");
        borc->setFocus();
        QTest::keyClick(borc, Qt::Key_Space);
        QVERIFY(!borc->isChecked());
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(w->grid()->model()->value(0, "CariKod").toString(), QString("C2"));
        QCOMPARE(w->grid()->model()->value(0, "Bakiye").value<Money>(), tl("-120"));
        alacak->setFocus();
        QTest::keyClick(alacak, Qt::Key_Space);
        QVERIFY(!alacak->isChecked());
        QVERIFY(borc->isChecked());
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(w->grid()->model()->value(0, "CariKod").toString(), QString("C1"));

        // The footer sums the stored figures: a stale one shows.
        db.exec("UPDATE TBLCari SET CariBakiye=:b WHERE CariKod='C1'", { { "b", QVariant::fromValue(tl("1234,5")) } });
        child<QToolButton>(w, "RzToolButton2")->click();
        QCOMPARE(w->grid()->footerLabel("Bakiye")->text(), QString("1.234,50 TL"));
        QCOMPARE(w->grid()->model()->value(0, "Bakiye").value<Money>(), tl("500"));
        QVERIFY(Messages::shown().isEmpty());
    }
};

QTEST_MAIN(TestAylikRaporWindows)
#include "tst_aylikraporwindows.moc"
