// "Dışarıdan Aktar" driven by keyboard: the file's path typed, the preview
// read, a column chosen for a field, F2 with the questions answered; then
// the company is checked.
#include "accounts/AktarimOnizlemeModel.h"
#include "accounts/gui/AktarimPenceresi.h"
#include "db/LedgerTerms.h"
#include "support/AccountsWindows.h"
#include "support/MoneyText.h"
#include "support/SheetFixture.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/DateBox.h"
#include "ui/GridView.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace savu;
using namespace savu::test;

// Each slot starts with freshly registered accounts windows (init) and drops them afterwards
// (cleanup), so no window shown by one test carries into the next. m_dir holds the files written
// for import and lives as long as the test object.
class TestAktarimWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Shows the window registered as "Aktarim1", types the path into edDosya and presses Return on
    // whatever has focus, which loads the preview. Returns null if the window could not be shown,
    // so callers QVERIFY the result before using it.
    AktarimPenceresi* open(const QString& path)
    {
        auto* w = showRegistered<AktarimPenceresi>(QStringLiteral("Aktarim1"));
        if (!w)
            return nullptr;
        typeInto(w, "edDosya", path);
        key(focused(), Qt::Key_Return);
        return w;
    }

private slots:
    void init() { registerAccountsWindowsAfresh(); }
    void cleanup() { dropAccountsWindows(); }

    // The sheet has a title row, the header on row 2 and three data rows. Code 1000 already exists
    // (to be updated), 1001 is new, and the codeless row is refused, which gives the "1 yeni, 1
    // güncellenecek, 1 reddedilen" summary.
    void customersPreviewedChosenAndBroughtIn()
    {
        TestCompany c(true);
        c.addCustomer("1000", "Eski Ünvan");
        const QString path = m_dir.filePath("musteriler.xlsx");
        QVERIFY(writeXlsx(path,
            { { "MÜŞTERİ LİSTESİ" }, { "Müşteri Kodu", "ÜNVANI", "Şehir", "Açık adresi" },
                { 1000.0, "Yeni Ünvan", "İzmir", "Alsancak" }, { 1001.0, "Çağlar Lojistik", "Iğdır", "Merkez" },
                { QVariant(), "Kodsuz Cari", "Bursa" } }));
        AktarimPenceresi* w = open(path);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Dışarıdan Aktar"));
        const AktarimOnizlemesi& o = w->onizleme();
        QCOMPARE(o.satirlar.size(), 3);
        const QString ozet = child<QLabel>(w, "lblOzet")->text();
        QVERIFY2(
            ozet.startsWith("Başlık satırı: 2. 3 satır: 1 yeni, 1 güncellenecek, 1 reddedilen."), qPrintable(ozet));
        auto* grid = child<GridView>(w, "grdOnizleme");
        // Grid row 2 is the third data row. With the title as file row 1 and the header as row 2,
        // it is file row 5, the number quoted again in the F2 refusal message.
        QCOMPARE(grid->model()->index(2, AktarimOnizlemeModel::SatirNo).data().toInt(), 5);
        QCOMPARE(grid->model()->index(2, AktarimOnizlemeModel::Sonuc).data().toString(), QStringLiteral("Reddedildi"));
        QCOMPARE(
            grid->model()->index(2, AktarimOnizlemeModel::Aciklama).data().toString(), QStringLiteral("Cari Kod boş."));

        // "Açık adresi" names no field: the user gives it to "Adres".
        QComboBox* adres = w->eslesmeKutusu("CariAdres");
        QCOMPARE(adres->currentText(), QStringLiteral("(aktarılmaz)"));
        adres->setFocus();
        // Four presses down from "(aktarılmaz)" reach column D, and the match stores it as index 3
        // (A counted as 0).
        press(Qt::Key_Down, 4);
        QCOMPARE(adres->currentText(), QStringLiteral("D: Açık adresi"));
        QCOMPARE(w->eslesme().value("CariAdres"), 3);
        // The file read again (F5) keeps the choice, and the focus stays on the field.
        press(Qt::Key_F5);
        QCOMPARE(w->eslesmeKutusu("CariAdres")->currentText(), QStringLiteral("D: Açık adresi"));
        QCOMPARE(focused(), w->eslesmeKutusu("CariAdres"));

        // F2: the refused row is named; "Hayır" writes nothing.
        Messages::script({ false });
        press(Qt::Key_F2);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY2(Messages::shown().first().text.contains("1 satır reddedildi ve aktarılamaz:\n5. satır: Cari Kod boş."),
            qPrintable(Messages::shown().first().text));
        QCOMPARE(c.count("TBLCari"), 1);

        // Yes to the good rows, no to changing the existing card: nothing.
        Messages::script({ true, false });
        press(Qt::Key_F2);
        QCOMPARE(Messages::shown().size(), 2);
        QVERIFY(Messages::shown().at(1).text.contains("1 satır var olan kartları değiştirecek"));
        QCOMPARE(c.count("TBLCari"), 1);

        Messages::script({ true, true });
        press(Qt::Key_F2);
        QCOMPARE(Messages::shownTexts().last(),
            QStringLiteral("Aktarım tamamlandı: 1 yeni, 1 güncellenen kayıt.\n1 reddedilen satır aktarılmadı."));
        // Two cards: 1000 updated in place and 1001 added. The refused row adds nothing.
        QCOMPARE(c.count("TBLCari"), 2);
        QCOMPARE(
            c.db().scalar("SELECT CariUnv FROM TBLCari WHERE CariKod='1000'").toString(), QStringLiteral("Yeni Ünvan"));
        QCOMPARE(
            c.db().scalar("SELECT CariAdres FROM TBLCari WHERE CariKod='1001'").toString(), QStringLiteral("Merkez"));
        // The preview now reads the company as it is.
        QCOMPARE(w->onizleme().sayi(SatirSonucu::Degismez), 2);

        // The chosen match comes back for a file of this layout.
        press(Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        // Clearing the registry and registering again yields a new window, so the restored column
        // choice cannot come from the old widget's state.
        WindowRegistry::instance().clear();
        registerAccountsWindowsAfresh();
        w = open(path);
        QVERIFY(w);
        QCOMPARE(w->eslesmeKutusu("CariAdres")->currentText(), QStringLiteral("D: Açık adresi"));
    }

    // The semicolon CSV uses Turkish number format. The balance -1.500,25 is previewed as a credit
    // ("Alacak") of 1.500,25 on the typed date and written as a Devir ledger row.
    void openingBalancesOnTheDateTyped()
    {
        TestCompany c(true);
        c.addCustomer("1000", "Şahin Nakliyat");
        const QString path = m_dir.filePath("devir.csv");
        QVERIFY(writeBytes(path, "Cari Kod;Bakiye\n1000;-1.500,25\n"));
        auto* w = showRegistered<AktarimPenceresi>(QStringLiteral("Aktarim1"));
        QVERIFY(w);
        QCOMPARE(focused(), child<QWidget>(w, "cmbTur"));
        // Three presses down on cmbTur select Devirler; only then does the test expect the date
        // box to be visible and next in the tab order.
        press(Qt::Key_Down, 3);
        QCOMPARE(w->tur(), AktarimTuru::Devirler);
        auto* tarih = child<DateBox>(w, "dtDevirTarihi");
        QVERIFY(tarih->isVisible());
        press(Qt::Key_Tab);
        QCOMPARE(focused(), tarih);
        // Selecting all first makes the typed date replace the box's current value rather than add
        // to it.
        tarih->selectAll();
        type(tarih, "31.12.2025");
        press(Qt::Key_Tab);
        QCOMPARE(focused(), child<QWidget>(w, "edDosya"));
        type(focused(), path);
        press(Qt::Key_Return);
        QCOMPARE(w->onizleme().satirlar.size(), 1);
        QCOMPARE(w->onizleme().satirlar.first().aciklama, QStringLiteral("Alacak 1.500,25, 31.12.2025"));
        press(Qt::Key_F2);
        QCOMPARE(Messages::shownTexts().last(), QStringLiteral("Aktarım tamamlandı: 1 yeni, 0 güncellenen kayıt."));
        // The negative balance becomes a single CariAlacak ledger row, and the card's balance
        // equals the imported amount.
        QCOMPARE(c.count("TBLHesap", "IslemTuru='Devir' AND Tipi=:t", { { "t", Ledger::Tipi::CariAlacak } }), 1);
        QCOMPARE(c.db().readDateTime(c.db().scalar("SELECT Tarih FROM TBLHesap")).date(), QDate(2025, 12, 31));
        QCOMPARE(Money::fromVariant(c.db().scalar("SELECT CariBakiye FROM TBLCari")), tl("-1.500,25"));
    }

    // Opening a missing path shows one message containing "bulunamadı". With nothing loaded, F2
    // only asks for a file.
    void aFileThatCannotBeReadIsTold()
    {
        TestCompany c(true);
        AktarimPenceresi* w = open(m_dir.filePath("yok.xlsx"));
        QVERIFY(w);
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::shown().first().text.contains("bulunamadı"));
        press(Qt::Key_F2);
        QCOMPARE(Messages::shownTexts().last(), QStringLiteral("Aktarılacak dosyayı seçin."));
    }
};

QTEST_MAIN(TestAktarimWindow)
#include "tst_aktarimwindow.moc"
