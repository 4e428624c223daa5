// "Banka Hareketleri Aktar" by keyboard: the statement's path typed, the
// proposals read, a line without a customer refused a confirmation, the
// customer of another line changed, F2; then the company is checked, and
// Escape closes the window.
#include "accounts/BankaOnizlemeModel.h"
#include "accounts/CariIban.h"
#include "accounts/gui/BankaAktarimPenceresi.h"
#include "db/LedgerTerms.h"
#include "support/AccountsWindows.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/GridView.h"
#include "ui/Messages.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace savu;
using namespace savu::test;

// m_dir lives as long as the test object, so the CSV written into it stays readable while the
// window reads it.
class TestBankaAktarimWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // The accounts windows are registered anew before each slot and dropped after it, so each slot
    // starts with a new window.
    void init() { registerAccountsWindowsAfresh(); }
    void cleanup() { dropAccountsWindows(); }

    void proposalsConfirmedAndPosted()
    {
        TestCompany c(true);
        c.addCustomer("100", "Şahin Nakliyat Ltd. Şti.");
        c.addCustomer("101", "Işık Gıda A.Ş.");
        CariIban(c.db()).kaydet("100", { "TR330006100519786457841326" });
        const QString path = m_dir.filePath("ekstre.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second line has no IBAN and a name that fits no customer card, so it stays unmatched
        // and unconfirmed.
        f.write("Tarih;Açıklama;Tutar;Gönderen/Alıcı;IBAN;Referans No\n"
                "02.03.2026;EFT navlun;1.500,00;AHMET ŞAHİN;TR330006100519786457841326;R1\n"
                "03.03.2026;Havale;250,00;ZEYNEP KAYA;;R2\n");
        f.close();

        auto* w = showRegistered<BankaAktarimPenceresi>(QStringLiteral("BankaAktarim1"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Banka Hareketleri Aktar"));
        typeInto(w, "HesapEdit", "Ziraat");
        typeInto(w, "DosyaEdit", path);
        // Return in the focused file box reads the statement and fills the model.
        key(focused(), Qt::Key_Return);
        BankaOnizlemeModel* m = w->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->onizleme().oneriler.at(0).neden, EslesmeNedeni::Iban);
        QVERIFY(!m->onizleme().oneriler.at(1).onayli);
        auto* grid = child<GridView>(w, "BankaGrid");
        // After reading, focus moves to the grid so the rest of the test goes by keyboard.
        QCOMPARE(focused(), grid);

        // The unmatched line cannot be confirmed before it has a customer.
        grid->setCurrentIndex(m->index(1, 0));
        // Messages are collected from here on so the refusal and the summary can be read back.
        Messages::script();
        // Space on the unmatched row tries to confirm it; this is refused with a message saying
        // the line has no customer.
        key(grid, Qt::Key_Space);
        QVERIFY(Messages::shownTexts().last().contains("carisi yok"));
        // Assigning customer 101 also confirms the line, so both rows are now to be saved.
        QVERIFY(w->cariDegistir("101"));
        QVERIFY(m->onizleme().oneriler.at(1).onayli);
        QVERIFY(child<QLabel>(w, "OzetLabel")->text().contains("2 kaydedilecek"));

        // F2 posts the confirmed rows and shows the summary.
        key(grid, Qt::Key_F2);
        QVERIFY2(Messages::shownTexts().last().startsWith("2 satır: 2 kaydedildi"),
            qPrintable(Messages::shownTexts().last()));
        QCOMPARE(c.count("TBLHesap", "Tipi=:t", { { "t", Ledger::Tipi::CariAlacak } }), 2);
        QCOMPARE(c.count("TBLHesap", "CariKod='101' AND IslemTuru='Havale'"), 1);
        // Read again after the posting: nothing new is left.
        QCOMPARE(m->rowCount(), 0);
        // The model is read again after posting, so both lines count as imported before.
        QVERIFY(child<QLabel>(w, "OzetLabel")->text().contains("2 satır daha önce aktarılmış"));
        Messages::stopScript();

        // Escape in the grid closes the window.
        key(grid, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }
};

QTEST_MAIN(TestBankaAktarimWindow)
#include "tst_bankaaktarimwindow.moc"
