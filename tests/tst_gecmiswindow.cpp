// "Değişiklik Geçmişi" driven as a user does: Ctrl+H on a row of the ledger
// list opens that row's document; the whole company's history filtered from
// its fields with Enter; a change shown side by side with its changed field
// marked; a deleted voucher brought back with "Geri Getir" and the question
// answered, its customers' balances as before; the tamper check from the
// window with its findings told; Escape closes.
#include "accounts/gui/HesapIslemListesi.h"
#include "db/History.h"
#include "db/LedgerTerms.h"
#include "reports/gui/GecmisPencereleri.h"
#include "support/AccountsWindows.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "trips/GunlukFisService.h"
#include "ui/DataGrid.h"
#include "ui/GecmisPenceresi.h"
#include "ui/GridView.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace savu;
using savu::test::child;
using savu::test::TestCompany;

namespace {

qint64 saveVoucher(Database& db)
{
    GunlukFisService s(db);
    GunlukFis f = s.yeni();
    f.tarih = QDate(2026, 4, 2);
    f.onay = true;
    f.plaka = "34 ABC 12";
    const QStringList kod { "C1", "C2" }, unv { "Anadolu Lojistik", "Ege Nakliyat" };
    for (int n = 0; n < 2; ++n) {
        f.bacaklar[n].cariKod = kod[n];
        f.bacaklar[n].cariUnv = unv[n];
        f.bacaklar[n].miktar = 1;
        f.bacaklar[n].fiyat = 1000 * (n + 1);
        f.bacaklar[n].kdvOran = 20;
    }
    s.kaydet(f);
    return f.id;
}

QStringList balances(TestCompany& c)
{
    return { test::storedFigure(c, "CariBakiye", "C1").toString(2),
        test::storedFigure(c, "CariBakiye", "C2").toString(2) };
}

} // namespace

class TestGecmisWindow : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        test::registerAccountsWindowsAfresh();
        registerGecmis();
    }
    void cleanup() { test::dropAccountsWindows(); }

    void ctrlHOnALedgerRowShowsItsDocument()
    {
        TestCompany c(true);
        c.addCustomer("C1", "Anadolu Lojistik");
        c.addCustomer("C2", "Ege Nakliyat");
        const qint64 fis = saveVoucher(c.db());
        HesapIslemListesi* list = test::openLedgerList();
        QVERIFY(list);
        // The kit gave the list its "Geçmiş" and named Ctrl+H at its foot.
        QVERIFY(child<QPushButton>(list, "gecmisButonu")->isVisible());
        QVERIFY(WindowKeys::find(list)->statusText().contains("Ctrl+H Geçmiş"));
        DataGrid* grid = child<DataGrid>(list, "cxGrid1");
        grid->view()->setFocus();
        grid->setCurrentRow(0);
        test::key(grid->view(), Qt::Key_H, Qt::ControlModifier);

        auto* w = WindowRegistry::instance().window<GecmisPenceresi>(GecmisPenceresi::Ad);
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->filter().document, Ledger::Kaynak::GunlukHesap);
        QCOMPARE(w->filter().id, fis);
        // The voucher's row and its two postings, each written once.
        QCOMPARE(w->grid()->rowCount(), 3);
        QCOMPARE(child<QComboBox>(w, "belge")->currentText(), QString("Günlük fiş ve kayıtları"));
        QCOMPARE(w->grid()->model()->value(0, "Islem").toString(), History::Ekle);
        QCOMPARE(w->grid()->model()->value(2, "TabloAdi").toString(), QString("Günlük fiş"));
        QVERIFY(w->ayrinti()->rowCount() > 5); // the whole row written

        test::key(w->grid()->view(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    void aChangeIsShownSideBySideWithItsFieldMarked()
    {
        TestCompany c(true);
        const qint64 id = c.addCustomer("C1", "Anadolu Lojistik");
        c.db().update("TBLCari", id, { { "CariUnv", "Anadolu Lojistik A.Ş." } });
        auto* w = test::showRegistered<GecmisPenceresi>(GecmisPenceresi::Ad);
        QVERIFY(w);
        w->butunFirma();
        // Filtered from the window's fields: table, then Enter in the number.
        auto* tablo = child<QComboBox>(w, "tablo");
        tablo->setCurrentIndex(tablo->findData("TBLCari"));
        test::typeInto(w, "belgeNo", QString::number(id));
        test::key(child(w, "belgeNo"), Qt::Key_Return);
        QCOMPARE(w->grid()->rowCount(), 2);
        QCOMPARE(w->grid()->currentRow(), 0); // newest first
        QCOMPARE(w->grid()->model()->value(0, "Islem").toString(), History::Degistir);
        QTableWidget* t = w->ayrinti();
        QStringList marked;
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->text().startsWith("● "))
                marked << t->item(r, 0)->text().mid(2) + ": " + t->item(r, 1)->text() + " → " + t->item(r, 2)->text();
        QCOMPARE(marked, QStringList({ "Ünvan: Anadolu Lojistik → Anadolu Lojistik A.Ş." }));
        QVERIFY(t->item(0, 0)->font().bold() || t->item(1, 0)->font().bold());
        QVERIFY(!child<QPushButton>(w, "geriGetir")->isEnabled()); // nothing deleted
    }

    void aDeletedVoucherComesBack()
    {
        TestCompany c(true);
        c.addCustomer("C1", "Anadolu Lojistik");
        c.addCustomer("C2", "Ege Nakliyat");
        const qint64 fis = saveVoucher(c.db());
        const QStringList before = balances(c);
        GunlukFisService(c.db()).sil(fis);
        QCOMPARE(balances(c), QStringList({ "0,00", "0,00" }));

        auto* w = test::showRegistered<GecmisPenceresi>(GecmisPenceresi::Ad);
        QVERIFY(w);
        w->butunFirma();
        auto* tablo = child<QComboBox>(w, "tablo");
        tablo->setCurrentIndex(tablo->findData("TBLGunluk"));
        test::key(child(w, "listele"), Qt::Key_Return);
        QCOMPARE(w->grid()->model()->value(0, "Islem").toString(), History::Sil);
        auto* geriGetir = child<QPushButton>(w, "geriGetir");
        QVERIFY(geriGetir->isEnabled());
        QCOMPARE(geriGetir->text(), QString("&Geri Getir"));

        Messages::script({ true });
        // Tabbed to, Enter presses it (Alt+G does too: tried under X).
        geriGetir->setFocus();
        test::key(geriGetir, Qt::Key_Return);
        QCOMPARE(Messages::shown().size(), 2);
        QVERIFY(Messages::shown()[0].text.startsWith("Silinmiş belge (Günlük fiş ve kayıtları, "));
        const qint64 yeni = c.db().scalar("SELECT MAX(Id) FROM TBLGunluk").toLongLong();
        QCOMPARE(Messages::shown()[1].text,
            QString("%1 numaralı günlük fiş %2 numarayla geri getirildi.").arg(fis).arg(yeni));
        QCOMPARE(balances(c), before);
        QCOMPARE(c.count("TBLHesap", "KaynakAdi = 'GunlukHesap' AND KaynakId = :p", { { "p", yeni } }), qint64(2));

        // The same deletion again: refused, saying why, nothing written.
        Messages::clearShown();
        w->grid()->setCurrentRow(w->grid()->model()->rowOfKey(c.db().scalar(
            "SELECT MAX(Id) FROM TBLGecmis WHERE Islem = :p AND Tablo = 'TBLGunluk'", { { "p", History::Sil } })));
        test::key(geriGetir, Qt::Key_Return);
        QCOMPARE(Messages::shownTexts(),
            QStringList({ QString("Bu belge daha önce geri getirilmiş (yeni numarası: %1).").arg(yeni) }));
        QCOMPARE(c.count("TBLGunluk"), qint64(1));

        // The tamper check from the window: whole, then a ledger amount
        // changed behind the program's back.
        Messages::clearShown();
        child<QPushButton>(w, "dogrula")->click();
        QVERIFY2(Messages::shownTexts().value(0).startsWith("Doğrulama tamam"),
            qPrintable(Messages::shownTexts().join('|')));
        c.db().exec("UPDATE TBLHesap SET Borc = Borc + 1");
        Messages::clearShown();
        QVERIFY(!GecmisPenceresi::dogrula(w, c.db()));
        QVERIFY(Messages::shownTexts().value(0).startsWith("Doğrulamada 2 bulgu var"));
    }
};

QTEST_MAIN(TestGecmisWindow)
#include "tst_gecmiswindow.moc"
