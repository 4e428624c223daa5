// "Geri Getir": each kind of deleted document (and a card payment, which
// shares the card movements' table with the spendings) written again by its own
// service, so that the ledger, the instalments and the customers' stored
// figures are what they were before the deletion; once only; refused, with
// nothing written, in a locked period and when its customer is gone. The
// tamper check finds the books whole afterwards.
#include "accounts/AracGiderService.h"
#include "accounts/CokluHesapService.h"
#include "accounts/HesapIslemService.h"
#include "cards/KrediKartService.h"
#include "db/FirmaAyarlari.h"
#include "db/History.h"
#include "db/LedgerService.h"
#include "db/LedgerTerms.h"
#include "reports/GeriGetirme.h"
#include "support/TestCompany.h"
#include "trips/GunlukFisService.h"

#include <QTest>

using namespace savu;
using savu::test::TestCompany;

namespace {

// What a deletion and its return must leave as it was: every customer's
// stored figures, the ledger's sums per customer, and the card movements.
QStringList books(Database& db)
{
    // A snapshot as text lines, so two snapshots compare with one equality and a failure prints
    // what differs.
    QStringList out;
    QSqlQuery q = db.exec("SELECT CariKod, CariBorc, CariAlacak, CariBakiye FROM TBLCari ORDER BY CariKod");
    while (Database::nextRow(q))
        out << QString("%1 %2 %3 %4")
                   .arg(q.value(0).toString(), Money::fromVariant(q.value(1)).toString(2),
                       Money::fromVariant(q.value(2)).toString(2), Money::fromVariant(q.value(3)).toString(2));
    // Sums and counts per customer, type, kind and plate rather than rows: a restored document
    // gets new ids, so only totals can match the ones before. The plate is compared trimmed.
    q = db.exec("SELECT CariKod, Tipi, IslemTuru, Plaka, SUM(Borc), SUM(Alacak), COUNT(*) FROM TBLHesap "
                "GROUP BY CariKod, Tipi, IslemTuru, Plaka ORDER BY CariKod, Tipi, IslemTuru, Plaka");
    while (Database::nextRow(q))
        out << QString("%1|%2|%3|%4 %5 %6 %7")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString().trimmed(), Money::fromVariant(q.value(4)).toString(2),
                       Money::fromVariant(q.value(5)).toString(2), q.value(6).toString());
    // Card movements listed without their ids, ordered by due date and instalment, so rewritten
    // instalments compare line by line.
    q = db.exec("SELECT KartId, Taksit, Tutar, Borc, Alacak, Vade, CariKod FROM TBLKartHareket ORDER BY Vade, Taksit");
    while (Database::nextRow(q))
        out << QString("kart %1 %2 %3 %4 %5 %6 %7")
                   .arg(q.value(0).toString(), q.value(1).toString(), Money::fromVariant(q.value(2)).toString(2),
                       Money::fromVariant(q.value(3)).toString(2), Money::fromVariant(q.value(4)).toString(2),
                       db.readDateTime(q.value(5)).date().toString(Qt::ISODate), q.value(6).toString());
    return out;
}

// Three customers (Y1 as fuel supplier), one card with billing day 15, and an unrelated 300 credit
// to C1.
struct Fixture {
    TestCompany c;
    Database& db() { return c.db(); }
    qint64 kart = 0;

    Fixture()
    {
        c.addCustomer("C1", "Anadolu Lojistik");
        c.addCustomer("C2", "Ege Nakliyat");
        c.addCustomer("Y1", "Petrol Ofisi");
        kart = db().insert("TBLKartBilgisi",
            { { "KARTADI", "Bonus" }, { "KARTHESAPGUNU", 15 },
                { "KARTLIMIT", QVariant::fromValue(Money::fromInt(100000)) } });
        // Something else in the books, so a restore is seen to add only its own.
        HesapGirisi g = HesapIslemService::yeni(GirisTuru::CariAlacak, QDate(2026, 2, 1));
        g.cariKod = "C1";
        g.cariUnv = "Anadolu Lojistik";
        g.tutar = Money::fromInt(300);
        HesapIslemService(db()).kaydet(g);
    }

    // One document of each kind; returns its name and number in the history.
    QPair<QString, qint64> write(const QString& kind)
    {
        // Two legs, C1 with 2 and C2 with 3 units at 1500.25 plus 20% VAT, fuel of 800 to Y1 and
        // an allowance of 150. These spread the sheet over several customers' figures.
        if (kind == "fis") {
            GunlukFisService s(db());
            GunlukFis f = s.yeni();
            f.tarih = QDate(2026, 3, 10);
            f.onay = true;
            f.plaka = "34 ABC 12";
            f.nots = "not";
            const QStringList kod { "C1", "C2" }, unv { "Anadolu Lojistik", "Ege Nakliyat" };
            for (int n = 0; n < 2; ++n) {
                f.bacaklar[n].cariKod = kod[n];
                f.bacaklar[n].cariUnv = unv[n];
                f.bacaklar[n].miktar = 2 + n;
                f.bacaklar[n].fiyat = 1500.25;
                f.bacaklar[n].kdvOran = 20;
            }
            f.yakit = Money::fromInt(800);
            f.yakitCariKod = "Y1";
            f.yakitUnvan = "Petrol Ofisi";
            f.harcirah = Money::fromInt(150);
            s.kaydet(f);
            // The driver is written straight to the table after saving, outside the service, so a
            // restore has to bring back stored columns too.
            db().update("TBLGunluk", f.id, { { "Surucu", "Ali" } });
            return { Ledger::Kaynak::GunlukHesap, f.id };
        }
        if (kind == "hareket") {
            HesapGirisi g = HesapIslemService::yeni(GirisTuru::CariBorc, QDate(2026, 3, 11));
            g.cariKod = "C2";
            g.cariUnv = "Ege Nakliyat";
            g.islemTuru = "Havale";
            g.aciklama = "fatura";
            g.tutar = Money::fromDouble(1234.56);
            const qint64 id = HesapIslemService(db()).kaydet(g);
            // The document number is likewise set only through the data layer.
            db().update("TBLHesap", id, { { "BelgeNo", "F-77" } });
            return { "TBLHesap", id };
        }
        if (kind == "coklu") {
            CokluHesapFisi f { QDate(2026, 3, 12), "B-5", {} };
            CokluHesapSatiri s;
            s.cariKod = "C1";
            s.unvan = "Anadolu Lojistik";
            s.aciklama = "mahsup";
            s.alacak = Money::fromInt(75);
            f.satirlar << s;
            // A multi-line sheet with one line; kaydet returns the ids written, and the first is
            // the document the history knows.
            return { "TBLHesap", CokluHesapService(db()).kaydet(f).first() };
        }
        if (kind == "aracgider") {
            AracGiderFisi f { QDate(2026, 3, 13), "34 ABC 12", "yol",
                { { "Lastik", Money::fromInt(900) }, { "Otoyol/Köprü", Money::fromInt(45) } } };
            return { Ledger::Kaynak::AracGider, AracGiderService(db()).kaydet(f) };
        }
        // A card payment: it lives in the card movements' table beside the spendings, under the
        // same source name.
        if (kind == "odeme")
            return { Ledger::Kaynak::KrediKart,
                KrediKartService(db()).odemeKaydet({ 0, kart, QDate(2026, 3, 15), "ödeme", Money::fromInt(500) }) };
        // Every other kind falls here, "kart": a 3000 spending in three instalments charged to C2
        // with a plate.
        KartHarcamasi h;
        h.kartId = kart;
        h.tarih = QDate(2026, 3, 14);
        h.aciklama = "lastik";
        h.tutar = Money::fromInt(3000);
        h.taksitSayisi = 3;
        h.cariKod = "C2";
        h.unvan = "Ege Nakliyat";
        h.plaka = "06 XY 99";
        return { Ledger::Kaynak::KrediKart, KrediKartService(db()).harcamaKaydet(h) };
    }

    // Deleted as the program deletes it (a vehicle-expense sheet has no
    // deletion of its own: its rows go through the data layer).
    void remove(const QString& kind, qint64 id)
    {
        // Each kind is removed by the call the program itself uses for it, so the history records
        // the deletion as it would in use.
        if (kind == "fis")
            GunlukFisService(db()).sil(id);
        else if (kind == "hareket" || kind == "coklu")
            HesapIslemService(db()).sil(id);
        else if (kind == "aracgider")
            LedgerService(db()).removeBySource(Ledger::Kaynak::AracGider, id);
        else
            KrediKartService(db()).hareketSil(id);
    }
};

// The texts of the history's tamper check; an empty list means it found nothing.
QStringList problems(Database& db)
{
    QStringList out;
    for (const History::Problem& p : History::verify(db))
        out << p.text;
    return out;
}

} // namespace

class TestGeriGetirme : public QObject {
    Q_OBJECT

private slots:
    void eachKindComesBackAsItWas_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* k : { "fis", "hareket", "coklu", "aracgider", "kart", "odeme" })
            QTest::newRow(k) << QString(k);
    }

    void eachKindComesBackAsItWas()
    {
        // Each row writes one document, deletes it, restores it, and checks the books against the
        // snapshot taken before the deletion.
        QFETCH(QString, kind);
        Fixture f;
        const auto [belge, no] = f.write(kind);
        const QStringList before = books(f.db());
        GeriGetirme g(f.db());
        // Before any deletion the refusal names the reason: nothing to bring back.
        QCOMPARE(g.engel(belge, no), QString("Bu belge silinmemiş; geri getirilecek bir şey yok."));

        f.remove(kind, no);
        // The deletion must change the books, or the comparison after the restore would prove
        // nothing.
        QVERIFY(books(f.db()) != before);
        QCOMPARE(g.engel(belge, no), QString());
        const qint64 entries = f.c.count("TBLGecmis");
        const GeriGetirme::Sonuc s = g.geriGetir(belge, no);
        // The restored document gets a new number, never the deleted one's.
        QVERIFY(s.belgeId != 0 && s.belgeId != no);
        QVERIFY2(s.metin.endsWith(QString("%1 numarayla geri getirildi.").arg(s.belgeId)), qPrintable(s.metin));
        QCOMPARE(books(f.db()), before);
        QVERIFY(f.c.count("TBLGecmis") > entries); // a new change in the history
        // Exactly one history entry marks this old document as brought back; the second attempt
        // below relies on it.
        QCOMPARE(f.c.count("TBLGecmis", "Islem = :p AND BelgeAdi = :b AND BelgeId = :n",
                     { { "p", GeriGetirme::Islem }, { "b", belge }, { "n", no } }),
            qint64(1));
        QCOMPARE(problems(f.db()), QStringList());

        // Once only.
        QVERIFY(g.engel(belge, no).startsWith("Bu belge daha önce geri getirilmiş"));
        QVERIFY_THROWS_EXCEPTION(AppError, g.geriGetir(belge, no));
        QCOMPARE(books(f.db()), before);

        // The new document is a document like any other: deleted, it comes back too.
        f.remove(kind, s.belgeId);
        const GeriGetirme::Sonuc again = g.geriGetir(s.belgeAdi, s.belgeId);
        QCOMPARE(books(f.db()), before);
        QVERIFY(again.belgeId != s.belgeId);
    }

    // Columns the restore dialog does not show must be written back too: driver, note, document
    // number and kind of entry.
    void whatTheDialogDoesNotShowComesBackToo()
    {
        Fixture f;
        const auto fis = f.write("fis");
        const auto hareket = f.write("hareket");
        f.remove("fis", fis.second);
        f.remove("hareket", hareket.second);
        GeriGetirme g(f.db());
        const qint64 yeniFis = g.geriGetir(fis.first, fis.second).belgeId;
        const qint64 yeniHareket = g.geriGetir(hareket.first, hareket.second).belgeId;
        const QVariantMap v = f.db().fetch("TBLGunluk", yeniFis);
        QCOMPARE(v.value("Surucu").toString().trimmed(), QString("Ali"));
        QCOMPARE(v.value("Nots").toString(), QString("not"));
        QCOMPARE(f.db().fetch("TBLHesap", yeniHareket).value("BelgeNo").toString(), QString("F-77"));
        QCOMPARE(f.db().fetch("TBLHesap", yeniHareket).value("IslemTuru").toString(), QString("Havale"));
    }

    void refusedWithNothingWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("fis in a locked period") << "fis"
                                                << "kilit";
        QTest::newRow("kart in a locked period") << "kart"
                                                 << "kilit";
        QTest::newRow("fis of a customer gone") << "fis"
                                                << "cari";
        QTest::newRow("fuel supplier gone") << "fis"
                                            << "yakit";
        QTest::newRow("hareket of a customer gone") << "hareket"
                                                    << "cari";
        QTest::newRow("kart of a customer gone") << "kart"
                                                 << "cari";
        QTest::newRow("card gone") << "kart"
                                   << "kart";
    }

    void refusedWithNothingWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        Fixture f;
        const auto [belge, no] = f.write(kind);
        f.remove(kind, no);
        QString expected;
        if (why == "kilit") {
            // The lock runs to 31.03.2026, covering every document written with a March 2026 date.
            FirmaAyarlari(f.db()).setKilitliDonemSonu(QDate(2026, 3, 31));
            expected = "Dönem kilitli: 31.03.2026 tarihine kadar";
        } else if (why == "kart") {
            KrediKartService(f.db()).kartSil(f.kart);
            expected = "Harcamanın yapıldığı kredi kartı";
        } else {
            // For "yakit" the fuel supplier Y1 goes. Otherwise C2 goes, the second leg of the
            // sheet, the customer of the entry and of the card spending.
            const QString kod = why == "yakit" ? "Y1" : "C2";
            f.db().remove(
                "TBLCari", f.db().scalar("SELECT Id FROM TBLCari WHERE CariKod = :k", { { "k", kod } }).toLongLong());
            expected = QString("Belge \"%1\" kodlu cariye işlenmişti; bu cari artık yok.").arg(kod);
        }
        // Snapshot and history count are taken after the cause is in place, so they only catch
        // what the refused restore might write.
        const QStringList before = books(f.db());
        const qint64 entries = f.c.count("TBLGecmis");
        GeriGetirme g(f.db());
        // The refusal shown beforehand and the thrown message begin with the same text.
        QVERIFY2(g.engel(belge, no).startsWith(expected), qPrintable(g.engel(belge, no)));
        try {
            g.geriGetir(belge, no);
            QFAIL("brought back");
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith(expected), qPrintable(e.message()));
        }
        QCOMPARE(books(f.db()), before);
        // Not even a history entry is added.
        QCOMPARE(f.c.count("TBLGecmis"), entries);
    }

    void onlyDocumentsOfTheseKindsComeBack()
    {
        Fixture f;
        const qint64 id = f.db().scalar("SELECT Id FROM TBLCari WHERE CariKod = 'C2'").toLongLong();
        f.db().remove("TBLCari", id);
        // A customer card is not a kind the restore knows, and engel says which kinds it accepts.
        QVERIFY(!GeriGetirme::turu("TBLCari"));
        QVERIFY(GeriGetirme(f.db()).engel("TBLCari", id).startsWith("Yalnız silinmiş günlük fişler"));
    }
};

QTEST_GUILESS_MAIN(TestGeriGetirme)
#include "tst_gerigetirme.moc"
