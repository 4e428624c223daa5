// Two desks on the server engine, forced into the orders that once bent the
// books: one desk's save or deletion is held just before its COMMIT while the
// other works on the same voucher, ledger row or card spending. Afterwards
// every stored customer figure equals its ledger sums, no ledger row
// outlives its document, and a desk whose record changed or vanished under
// it wrote nothing and was told so. Skips without the PostgreSQL server
// programs.
#include "accounts/HesapIslemService.h"
#include "cards/KrediKartService.h"
#include "db/LedgerService.h"
#include "support/TestCompany.h"
#include "trips/GunlukFisService.h"

#include <QTest>
#include <QUuid>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace savu;
using savu::test::Engine;
using savu::test::PgServer;
using savu::test::TestCompany;

namespace {

enum class Op {
    FisDuzelt, // the voucher's first leg moves to another customer and price
    FisSil,
    SatirTasi, // the ledger row moves to another customer
    SatirSil,
    KartSil, // the card spending (two instalments) is deleted
};

// What both desks read before either began: the records as their windows hold them.
struct Okunan {
    GunlukFis fis;
    HesapGirisi satir;
    qint64 kartHareketi = 0;
};

GunlukFis yeniFis()
{
    GunlukFis f = GunlukFis::yeni(QDate(2026, 12, 1), 20);
    f.plaka = "34 ABC 123";
    f.onay = true;
    f.dovizTipi = "TL";
    for (int i = 0; i < 2; ++i) {
        GunlukFis::Bacak& b = f.bacaklar[i];
        b.cariKod = i == 0 ? "C1" : "C2";
        b.cariUnv = i == 0 ? "ARAS" : "ÇELİK";
        b.miktar = 1;
        b.fiyat = 1000 + i;
        b.kdvOran = 20;
    }
    f.yakit = Money::fromInt(300);
    f.yakitCariKod = "C3";
    f.yakitUnvan = "PETROL";
    return f;
}

void uygula(Op op, Database& db, const Okunan& o, int masa)
{
    switch (op) {
    case Op::FisDuzelt: {
        GunlukFis f = o.fis;
        f.bacaklar[0].cariKod = masa == 0 ? "C2" : "C3";
        f.bacaklar[0].cariUnv = masa == 0 ? "ÇELİK" : "PETROL";
        f.bacaklar[0].fiyat = 2000 + masa;
        GunlukFisService(db).kaydet(f);
        break;
    }
    case Op::FisSil:
        GunlukFisService(db).sil(o.fis.id, o.fis.surum);
        break;
    case Op::SatirTasi: {
        HesapGirisi g = o.satir;
        g.cariKod = masa == 0 ? "C2" : "C3";
        g.tutar = Money::fromInt(70 + masa);
        HesapIslemService(db).kaydet(g);
        break;
    }
    case Op::SatirSil:
        HesapIslemService(db).sil(o.satir.id, o.satir.surum);
        break;
    case Op::KartSil:
        KrediKartService(db).hareketSil(o.kartHareketi);
        break;
    }
}

// How many sessions of this database wait for a row lock.
qint64 bekleyenler(Database& db)
{
    return db
        .scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                "AND wait_event_type = 'Lock'")
        .toLongLong();
}

} // namespace

class TestTwoDesks : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!PgServer::installed())
            QSKIP("PostgreSQL sunucu programları kurulu değil.");
    }

    void heldSaveAndASecondDesk_data()
    {
        QTest::addColumn<int>("birinci"); // held before its COMMIT
        QTest::addColumn<int>("ikinci"); // works meanwhile, waits for the first
        QTest::addColumn<QString>("ikinciyeMesaj"); // part of what the second desk reads
        QTest::newRow("fiş düzeltilirken silinir") << int(Op::FisDuzelt) << int(Op::FisSil) << "değiştirilmiş";
        QTest::newRow("fiş silinirken düzeltilir") << int(Op::FisSil) << int(Op::FisDuzelt) << "silinmiş";
        QTest::newRow("fiş iki masada düzeltilir") << int(Op::FisDuzelt) << int(Op::FisDuzelt) << "değiştirilmiş";
        QTest::newRow("satır taşınırken silinir") << int(Op::SatirTasi) << int(Op::SatirSil) << "değiştirilmiş";
        QTest::newRow("satır silinirken taşınır") << int(Op::SatirSil) << int(Op::SatirTasi) << "silinmiş";
        QTest::newRow("satır iki masada taşınır") << int(Op::SatirTasi) << int(Op::SatirTasi) << "değiştirilmiş";
        QTest::newRow("satır iki masada silinir") << int(Op::SatirSil) << int(Op::SatirSil) << "silinmiş";
        QTest::newRow("kart harcaması iki masada silinir") << int(Op::KartSil) << int(Op::KartSil) << "silinmiş";
        // A voucher's own ledger row is not deleted in the ledger list at all
        // (it changes only through its voucher), so that order cannot arise.
    }
    void heldSaveAndASecondDesk()
    {
        QFETCH(int, birinci);
        QFETCH(int, ikinci);
        QFETCH(QString, ikinciyeMesaj);
        TestCompany c(Engine::Postgres);
        Database& db = c.db();
        c.addCustomer("C1", "ARAS");
        c.addCustomer("C2", "ÇELİK");
        c.addCustomer("C3", "PETROL");
        Okunan o;
        GunlukFis f = yeniFis();
        GunlukFisService(db).kaydet(f);
        o.fis = GunlukFisService(db).oku(f.id);
        HesapGirisi g = HesapIslemService::yeni(GirisTuru::CariBorc, QDate(2026, 12, 2));
        g.cariKod = "C1";
        g.tutar = Money::fromInt(50);
        g.id = HesapIslemService(db).kaydet(g);
        o.satir = HesapIslemService(db).oku(g.id);
        const qint64 kart = db.insert("TBLKartBilgisi", { { "KARTADI", "Bonus" }, { "KARTHESAPGUNU", 15 } });
        KartHarcamasi h;
        h.kartId = kart;
        h.tarih = QDate(2026, 12, 3);
        h.tutar = Money::fromInt(600);
        h.taksitSayisi = 2;
        h.cariKod = "C2";
        h.unvan = "ÇELİK";
        h.plaka = "34 ABC 123";
        o.kartHareketi = KrediKartService(db).harcamaKaydet(h);

        std::mutex m;
        std::condition_variable cv;
        bool hazir = false, devam = false;
        QString birinciHata, ikinciHata;
        std::thread ilk([&] {
            try {
                Database d(QStringLiteral("masa1-") + QUuid::createUuid().toString(QUuid::Id128));
                d.open(c.settings());
                Transaction tx(d);
                uygula(Op(birinci), d, o, 0);
                {
                    std::unique_lock l(m);
                    hazir = true;
                    cv.notify_all();
                    cv.wait(l, [&] { return devam; });
                }
                tx.commit();
            } catch (const AppError& e) {
                birinciHata = e.fullText();
                std::unique_lock l(m);
                hazir = true;
                cv.notify_all();
            }
        });
        {
            std::unique_lock l(m);
            cv.wait(l, [&] { return hazir; });
        }
        std::thread ikinciMasa([&] {
            try {
                Database d(QStringLiteral("masa2-") + QUuid::createUuid().toString(QUuid::Id128));
                d.open(c.settings());
                uygula(Op(ikinci), d, o, 1);
            } catch (const AppError& e) {
                ikinciHata = e.message();
            }
        });
        // The second desk reaches the first one's lock, then the first commits.
        for (int i = 0; i < 500 && bekleyenler(db) == 0; ++i)
            QTest::qWait(10);
        {
            std::lock_guard l(m);
            devam = true;
        }
        cv.notify_all();
        ilk.join();
        ikinciMasa.join();
        QCOMPARE(birinciHata, QString());
        QVERIFY2(ikinciHata.contains(ikinciyeMesaj) && ikinciHata.contains("başka bir masada"), qPrintable(ikinciHata));

        // Every stored figure is its customer's ledger sum.
        QSqlQuery q = db.exec("SELECT C.CariKod, C.CariBorc, C.CariAlacak, C.CariBakiye, "
                              "(SELECT COALESCE(SUM(H.Borc),0) FROM TBLHesap H WHERE H.CariKod=C.CariKod), "
                              "(SELECT COALESCE(SUM(H.Alacak),0) FROM TBLHesap H WHERE H.CariKod=C.CariKod) "
                              "FROM TBLCari C");
        int cariler = 0;
        while (Database::nextRow(q)) {
            ++cariler;
            const QString kod = q.value(0).toString();
            const Money borc = Money::fromVariant(q.value(4));
            const Money alacak = Money::fromVariant(q.value(5));
            QVERIFY2(Money::fromVariant(q.value(1)) == borc, qPrintable(kod));
            QVERIFY2(Money::fromVariant(q.value(2)) == alacak, qPrintable(kod));
            QVERIFY2(Money::fromVariant(q.value(3)) == borc - alacak, qPrintable(kod));
        }
        QCOMPARE(cariler, 3);
        // No ledger row outlives its voucher or its card spending.
        QCOMPARE(c.count("TBLHesap",
                     "KaynakAdi='GunlukHesap' AND NOT EXISTS (SELECT 1 FROM TBLGunluk G WHERE G.Id=TBLHesap.KaynakId)"),
            qint64(0));
        QCOMPARE(c.count("TBLHesap",
                     "KaynakAdi=:k AND NOT EXISTS (SELECT 1 FROM TBLKartHareket K WHERE K.Id=TBLHesap.KaynakId "
                     "OR K.RefId=TBLHesap.KaynakId)",
                     { { "k", Ledger::Kaynak::KrediKart } }),
            qint64(0));
        // A voucher still there has exactly the rows of its last save.
        if (c.count("TBLGunluk") == 1)
            QCOMPARE(c.count("TBLHesap", "KaynakAdi='GunlukHesap'"), qint64(3));
    }
};

QTEST_GUILESS_MAIN(TestTwoDesks)
#include "tst_twodesks.moc"
