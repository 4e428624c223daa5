// The account report window driven as a user does: the lists filled on
// opening, filters typed with Enter between them, "Rapor" from the keyboard,
// the grid's balances and totals, the spreadsheet read back, and the
// program's date display left as it was.
#include "reports/gui/HesapRaporModel.h"
#include "reports/gui/HesapRaporPenceresi.h"
#include "support/Keys.h"
#include "support/ReportFixture.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/DisplayFormat.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace savu;
using namespace savu::test;

class TestHesapRapWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::script(); }
    void cleanup() { Messages::stopScript(); }
    void filtersAndReportByKeyboard();
};

void TestHesapRapWindow::filtersAndReportByKeyboard()
{
    TestCompany company(true);
    Database& db = company.db();
    db.insert("TBLCTanim", { { "CariIslem", "NAKİT" } });
    db.insert("TBLCTanim", { { "CariIslem", "ÇEK" } });
    db.insert("TBLArac", { { "ArcPlaka", "34 ABC 123" } });
    auto row
        = [&](const QDate& d, const QString& belge, const QString& tipi, const QString& borc, const QString& alacak) {
              QVariantMap v { { "Tarih", d }, { "BelgeNo", belge }, { "Tipi", tipi }, { "CariUnv", "Ayşe Demir" },
                  { "IslemTuru", "NAKİT" }, { "Miktar", 1.5 } };
              if (!borc.isEmpty())
                  v.insert("Borc", borc);
              if (!alacak.isEmpty())
                  v.insert("Alacak", alacak);
              return db.insert("TBLHesap", v);
          };
    row(QDate(2025, 2, 1), "X", "Pers. Borç", "999", ""); // before the range
    const qint64 b = row(QDate(2025, 3, 2), "B", "Pers. Borç", "1000", "");
    const qint64 a = row(QDate(2025, 3, 2), "A", "Pers. Alacak", "", "250,50");
    row(QDate(2025, 3, 3), "C", "Cari Borç", "77", ""); // another kind
    const qint64 d = row(QDate(2025, 3, 9), "D", "Pers. Borç", "1234,56", "");
    SharedLists::instance().refreshDefinitions();

    const QString dateBefore = DisplayFormat::date(QDateTime(QDate(2024, 5, 17), QTime()));
    const QString localeBefore = QLocale().dateFormat(QLocale::ShortFormat);

    HesapRaporPenceresi w;
    w.fillLists();
    QVERIFY(showActive(&w));
    auto* islemTuru = child<QComboBox>(&w, "cxComboBox1");
    auto* arac = child<QComboBox>(&w, "cxComboBox2");
    QCOMPARE(islemTuru->itemText(0), QString("Tümü"));
    QCOMPARE(islemTuru->count(), 3);
    QCOMPARE(arac->itemText(1), QString("34 ABC 123"));
    auto* onizleme = child<QToolButton>(&w, "SpeedButton3");
    auto* excel = child<QToolButton>(&w, "SpeedButton2");
    QVERIFY(!onizleme->isEnabled() && !excel->isEnabled());

    // Dates, vehicle, title, type, kind: typed, Enter between them.
    child<QWidget>(&w, "cxDateEdit1")->setFocus();
    type(nullptr, "01.03.2025");
    key(nullptr, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(&w, "cxDateEdit2"));
    type(nullptr, "31.03.2025");
    key(nullptr, Qt::Key_Return);
    key(nullptr, Qt::Key_Return); // "Tüm Araçlar" stays
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(&w, "cxTextEdit1"));
    type(nullptr, "Ayşe"); // no such customer: the typed text stays
    key(nullptr, Qt::Key_Return);
    QCOMPARE(child<QLineEdit>(&w, "cxTextEdit1")->text(), QString("Ayşe"));
    key(nullptr, Qt::Key_Return); // "Tümü"
    type(nullptr, "Pers");
    key(nullptr, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(&w, "SpeedButton4"));
    key(nullptr, Qt::Key_Space);
    QTRY_VERIFY(excel->isEnabled());
    QVERIFY(onizleme->isEnabled());
    QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shownTexts().join("\n")));

    // First what came before the range, then the same day's documents A
    // before B, the balance running on from it in that order.
    HesapRaporModel* m = w.model();
    QCOMPARE(m->rowCount(), 4);
    const int bakiye = m->kolon("Bakiye");
    QCOMPARE(m->index(0, m->kolon("Aciklama")).data().toString(), QString("Devreden"));
    QCOMPARE(m->index(0, m->kolon("Tarih")).data().toString(), QString("01.03.2025"));
    QCOMPARE(m->index(0, bakiye).data().toString(), QString("999,00"));
    QCOMPARE(m->index(0, m->kolon("Borc")).data().toString(), QString());
    QCOMPARE(m->deger(1, "Id").toLongLong(), a);
    QCOMPARE(m->deger(2, "Id").toLongLong(), b);
    QCOMPARE(m->deger(3, "Id").toLongLong(), d);
    QCOMPARE(m->index(1, bakiye).data().toString(), QString("748,50"));
    QCOMPARE(m->index(2, bakiye).data().toString(), QString("1.748,50"));
    QCOMPARE(m->index(3, bakiye).data().toString(), QString("2.983,06"));
    QCOMPARE(m->index(1, m->kolon("Tarih")).data().toString(), QString("02.03.2025"));
    // At the window's own size every column is whole on the screen, the
    // balance on the right too, and as wide as what it shows.
    QHeaderView* header = w.view()->horizontalHeader();
    QVERIFY(header->sectionSize(bakiye) >= static_cast<QAbstractItemView*>(w.view())->sizeHintForColumn(bakiye));
    QVERIFY2(header->sectionViewportPosition(bakiye) + header->sectionSize(bakiye) <= w.view()->viewport()->width(),
        qPrintable(QString("%1 + %2 > %3")
                       .arg(header->sectionViewportPosition(bakiye))
                       .arg(header->sectionSize(bakiye))
                       .arg(w.view()->viewport()->width())));
    QCOMPARE(child<QLabel>(&w, "footer_Borc")->text(), QString("2.234,56"));
    QCOMPARE(child<QLabel>(&w, "footer_Alacak")->text(), QString("250,50"));
    QCOMPARE(child<QLabel>(&w, "footer_Miktar")->text(), QString("4,500"));
    QVERIFY(w.view()->isColumnHidden(m->kolon("Id")));
    QVERIFY(w.view()->isColumnHidden(m->kolon("CariKod")));

    // The program's dates read as before.
    QCOMPARE(DisplayFormat::date(QDateTime(QDate(2024, 5, 17), QTime())), dateBefore);
    QCOMPARE(QLocale().dateFormat(QLocale::ShortFormat), localeBefore);

    // "Excel": the workbook with the shown columns, the rows on the
    // clipboard, and where the file is when nothing opens it.
    QTemporaryDir dir;
    w.setExcelFolder(dir.path());
    QUrl opened;
    w.setOpener([&](const QUrl& url) {
        opened = url;
        return false;
    });
    excel->click();
    const QString file = w.sonExcelDosyasi();
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(opened.toLocalFile(), file);
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().text.contains(QDir::toNativeSeparators(file)));
    QProcess p;
    p.start("xlsx2csv", { file });
    QVERIFY(p.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(
        lines[0], QString("Tarih,Belge No,Plaka,Ünvan,İşlem Türü,Açıklama,Fiyat,Miktar,KdvTutar,Borç,Alacak,Bakiye"));
    QVERIFY2(lines[1].startsWith("01.03.2025,,,,,Devreden,") && lines[1].endsWith(",999"), qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith("02.03.2025,A,,Ayşe Demir,NAKİT,,,1.5,,,250.5,748.5"), qPrintable(lines[2]));
    QVERIFY2(lines[4].endsWith(",1234.56,,2983.06"), qPrintable(lines[4]));
    const QByteArray styles = unzipEntry(file, "xl/styles.xml");
    QVERIFY(styles.contains("dd.mm.yyyy"));
    const QStringList clip = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(clip.size(), 5);
    QCOMPARE(clip[3].split('\t').last(), QString("1.748,50"));

    // Shown again: the commands wait for a report, the rows stay.
    w.hide();
    w.show();
    QVERIFY(!excel->isEnabled());
    QCOMPARE(m->rowCount(), 4);
}

QTEST_MAIN(TestHesapRapWindow)
#include "tst_hesaprapwindow.moc"
