// The demo company holds what the program's own writers write: a voucher
// saved again by its service leaves its ledger rows as they were, rows of
// no party carry no title, every source key is there, the card is paid,
// and the account report lists every kind of row.
#include "cards/KrediKartService.h"
#include "reports/DemoCompany.h"
#include "reports/HesapRaporu.h"
#include "support/TestCompany.h"
#include "trips/GunlukFisService.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace savu;
using savu::test::TestCompany;

namespace {

// A voucher's ledger rows without their Ids, as text.
QStringList voucherRows(Database& db, qint64 id)
{
    QStringList out;
    QSqlQuery q = db.exec(
        "SELECT * FROM TBLHesap WHERE KaynakAdi='GunlukHesap' AND KaynakId=:id ORDER BY Id", { { "id", id } });
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            if (q.record().fieldName(i) != "Id")
                values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        out << values.join('|');
    }
    return out;
}

} // namespace

class TestDemo : public QObject {
    Q_OBJECT
private slots:
    void demoWritesWhatTheServicesWrite()
    {
        TestCompany c;
        Database& db = c.db();
        DemoOptions o;
        o.ledgerRows = 1500;
        o.customers = 30;
        o.vehicles = 4;
        o.personnel = 3;
        DemoCompany::fill(db, o);
        QVERIFY(c.count("TBLHesap") >= 1500);

        // Vouchers saved again by their service post the same rows.
        QSqlQuery v = db.exec("SELECT Id FROM TBLGunluk ORDER BY Id LIMIT 5");
        GunlukFisService fisler(db);
        int checked = 0;
        while (v.next()) {
            const qint64 id = v.value(0).toLongLong();
            const QStringList before = voucherRows(db, id);
            QCOMPARE(before.size(), 3);
            GunlukFis f = fisler.oku(id);
            fisler.kaydet(f);
            QCOMPARE(voucherRows(db, id), before);
            ++checked;
        }
        QCOMPARE(checked, 5);

        // No party: no title and no code, as the dialogs and the voucher
        // write them (the multi-line entry writes its texts as typed).
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE CariUnv='' AND "
                           "(KaynakAdi IS NULL OR KaynakAdi<>'CokluHesap1')")
                     .toLongLong(),
            0);
        // Every amount in kuruş.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE COALESCE(Borc,0)%100<>0 OR COALESCE(Alacak,0)%100<>0 "
                           "OR COALESCE(KdvTutar,0)%100<>0")
                     .toLongLong(),
            0);
        // Vehicle-expense sheets carry their key.
        QVERIFY(db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE KaynakAdi='Araç Gider'").toLongLong() > 0);
        QCOMPARE(
            db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE KaynakAdi='Araç Gider' AND KaynakId IS NULL").toLongLong(),
            0);
        // The card is paid up to the last month: at most the latest periods are open.
        const qint64 kart = db.scalar("SELECT Id FROM TBLKartBilgisi").toLongLong();
        const KartOzeti oz = KrediKartService(db).ozet(kart, o.lastDay);
        QVERIFY(oz.bakiye.isPositive());
        QCOMPARE(oz.geciken, Money());
        QVERIFY(db.scalar("SELECT COUNT(*) FROM TBLKartHareket WHERE Alacak>0").toLongLong() > 10);

        // The account report lists every row of the ledger but those the
        // multi-line entry wrote without a title, and "Muh" finds rows.
        HesapRaporu all(db);
        all.ac();
        QCOMPARE(all.toplamlar().satir,
            db.scalar("SELECT COUNT(*) FROM TBLHesap WHERE CariUnv IS NULL OR CariUnv<>''").toLongLong());
        QVERIFY(all.toplamlar().satir > c.count("TBLHesap") * 9 / 10);
        HesapRaporFiltresi muh;
        muh.tipi = "Muh";
        HesapRaporu m(db, muh);
        m.ac();
        QVERIFY(m.toplamlar().satir > 50);
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
