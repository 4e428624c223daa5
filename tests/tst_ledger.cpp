/*
 * Tests LedgerService on a fresh TestCompany database: rows posted into TBLHesap, stored customer
 * figures in TBLCari refreshed by CariBakiyeYenile and compared with live balances, and codes
 * matched without their trailing blanks. They also check that money figures that would leave the
 * range are refused, that rows are removed by source, and that a bulk post returns keys in row
 * order. Title changes made by saveCustomerCard must reach ledger rows and voucher legs, and a
 * failure partway must leave every table as it was. The helpers build one ledger row dated 1 May
 * 2026 and read a stored money column back for a given code.
 */
#include "db/LedgerService.h"
#include "db/TurkishText.h"
#include "support/TestCompany.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace savu;
using savu::test::TestCompany;

namespace {

// Builds a ledger row with a fixed date and type CariBorc unless another type is given. Borc or
// Alacak may be passed as a null QVariant, which the tests use to check how empty figures are
// summed.
QVariantMap row(const QString& code, const QVariant& borc, const QVariant& alacak, const QString& tipi = Ledger::Tipi::CariBorc)
{
    return {{"Tarih", QDate(2026, 5, 1)}, {"CariKod", code}, {"Borc", borc}, {"Alacak", alacak}, {"Tipi", tipi}};
}

// A file-local tl that takes a double through Money::fromDouble and wraps it in a QVariant, unlike
// the text-based tl used by the card tests.
QVariant tl(double v)
{
    return QVariant::fromValue(Money::fromDouble(v));
}

// The column name is put into the SQL text by arg, so only the fixed column names used in these
// tests are passed; the code is bound as a parameter.
Money stored(TestCompany& c, const QString& column, const QString& code)
{
    return Money::fromVariant(c.db().scalar(QStringLiteral("SELECT %1 FROM TBLCari WHERE CariKod=:k").arg(column), {{"k", code}}));
}

} // namespace

class TestLedger : public QObject {
    Q_OBJECT
private slots:
    // A null figure counts as zero. Debt is 100.10 + 0.0001 = 100.1001, credit is 30.05, and the
    // balance is 100.1001 − 30.05 = 70.0501. Customer "2" has no rows: its stored balance is a
    // non-null 0, its live balance is nullopt, and its list row has a null Bakiye.
    void storedAndLiveFiguresTreatNullAsZero()
    {
        TestCompany c;
        c.addCustomer("1", "ÇELİK NAKLİYAT");
        c.addCustomer("2", "Boş Cari");
        LedgerService l(c.db());
        l.post(row("1", tl(100.10), QVariant()));
        l.post(row("1", QVariant(), tl(30.05), Ledger::Tipi::CariAlacak));
        l.post(row("1", tl(0.0001), tl(0)));
        l.CariBakiyeYenile("1");
        l.CariBakiyeYenile("2");
        QCOMPARE(stored(c, "CariBorc", "1"), Money::fromDouble(100.1001));
        QCOMPARE(stored(c, "CariAlacak", "1"), Money::fromDouble(30.05));
        QCOMPARE(stored(c, "CariBakiye", "1"), Money::fromDouble(70.0501));
        QCOMPARE(l.liveBalance("1"), std::optional<Money>(Money::fromDouble(70.0501)));
        // A customer without rows: stored 0, live nothing.
        QCOMPARE(stored(c, "CariBakiye", "2"), Money());
        QVERIFY(!c.db().scalar("SELECT CariBakiye FROM TBLCari WHERE CariKod='2'").isNull());
        QCOMPARE(l.liveBalance("2"), std::nullopt);
        // Ordered by code, the list gives customer "1" first and then "2".
        QSqlQuery list = c.db().exec(LedgerService::customerListSql() + " ORDER BY Cari.CariKod");
        QVERIFY(list.next());
        QCOMPARE(Money::fromVariant(list.value("Bakiye")), Money::fromDouble(70.0501));
        QVERIFY(list.next());
        QVERIFY(list.value("Bakiye").isNull());
    }

    void emptyCodeTouchesOnlyCardsWithoutCode()
    {
        TestCompany c;
        c.addCustomer("", "Kodsuz");
        c.addCustomer("5", "Beş");
        c.db().exec("UPDATE TBLCari SET CariBakiye=:b", {{"b", tl(9)}});
        LedgerService l(c.db());
        // Both customers start with a stored balance of 9. Refreshing the empty code recomputes
        // only the customer without a code, from the 4 posted to it, while customer "5" keeps its
        // 9.
        l.post(row("", tl(4), QVariant()));
        l.CariBakiyeYenile(QString());
        QCOMPARE(stored(c, "CariBakiye", ""), Money::fromInt(4));
        QCOMPARE(stored(c, "CariBakiye", "5"), Money::fromInt(9));
    }

    // Trailing blanks do not count, as on the server the data came from: a
    // row of customer "1 " is customer "1"'s; an empty code is never a
    // customer's code to give a title to.
    void trailingBlanksAndEmptyCodes()
    {
        TestCompany c;
        c.addCustomer("1", "Bir");
        LedgerService l(c.db());
        // "1 " and "1" are the same customer, so the live balance and the stored balance are both
        // 3540 + 10 = 3550. TurkishText::compare also ignores a trailing blank and matches ı with
        // I, but a real character such as "." still counts.
        l.post(row("1 ", tl(3540), QVariant()));
        l.post(row("1", tl(10), QVariant()));
        QCOMPARE(l.liveBalance("1"), std::optional(Money::fromInt(3550)));
        l.CariBakiyeYenile("1");
        QCOMPARE(stored(c, "CariBakiye", "1"), Money::fromInt(3550));
        QCOMPARE(TurkishText::compare(u"Yakıt ", u"YAKIT"), 0);
        QVERIFY(TurkishText::compare(u"Yakıt ", u"Yakıt.") < 0);

        // Renaming the customer with an empty code must not match voucher legs with no code. Leg 1
        // keeps "Beş", and legs 2 to 10 stay empty.
        const qint64 kodsuz = c.addCustomer("", "Kodsuz");
        const qint64 fis = c.db().insert("TBLGunluk", { { "CariKod1", "5" }, { "CariUnv1", "Beş" } });
        l.saveCustomerCard(kodsuz, { { "CariUnv", "Kodsuz Yeni" } });
        const QVariantMap v = c.db().fetch("TBLGunluk", fis);
        QCOMPARE(v["CariUnv1"].toString(), QString("Beş"));
        for (int n = 2; n <= 10; ++n)
            QCOMPARE(v[QString("CariUnv%1").arg(n)].toString(), QString());
    }

    // Figures that would leave the money range are refused before anything
    // is written, and no money column ever holds an inexact value: the
    // engine's own "+" is never trusted with a stored figure.
    void storedFiguresNeverLeaveTheRange()
    {
        TestCompany c;
        c.addCustomer("1", "Bir");
        LedgerService l(c.db());
        // big lies within the money range, but by less than the 922 billion TL added below, so the
        // sum overflows while the ledger's own monthly sum stays in range.
        const Money big = Money::fromCount(std::numeric_limits<qint64>::max() - 10'000'000);
        l.post(row("1", QVariant::fromValue(big), QVariant()));
        l.CariBakiyeYenile("1");
        QCOMPARE(stored(c, "CariBorc", "1"), big);
        const QString sql = "SELECT COUNT(*) FROM TBLHesap";
        const qint64 rows = c.db().scalar(sql).toLongLong();
        // A voucher's change of 922 billion TL more (in another month: the
        // ledger's own sum of a month stays in range): refused with a
        // message naming the customer.
        QVariantMap more = row("1", QVariant::fromValue(Money::fromInt(922'000'000'000LL)), QVariant());
        more["Tarih"] = QDate(2026, 6, 1);
        // The transaction is never committed when an exception is thrown. The unchanged ledger row
        // count afterwards shows that the posted row was rolled back as well. CariBakiyeKaydir
        // shifts a code's stored debt and credit by the given amounts.
        try {
            Transaction tx(c.db());
            l.post(more);
            l.CariBakiyeKaydir({}, { { "1", { Money::fromInt(922'000'000'000LL), Money() } } });
            tx.commit();
            QFAIL("a stored figure past the range");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("1 kodlu carinin"), qPrintable(e.message()));
        }
        QCOMPARE(c.db().scalar(sql).toLongLong(), rows);
        QCOMPARE(stored(c, "CariBorc", "1"), big);
        // The same through a full refresh, and through a statement of the
        // engine's own arithmetic.
        try {
            Transaction tx(c.db());
            l.post(more);
            l.CariBakiyeYenile("1");
            tx.commit();
            QFAIL("a refreshed figure past the range");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains("en büyük"), qPrintable(e.message()));
        }
        // Overflowing arithmetic written straight in SQL is refused too, as an AppError, for both
        // the customer and the ledger tables. On a non-server dialect, typeof checks that every
        // stored CariBorc is still an integer.
        QVERIFY_THROWS_EXCEPTION(AppError, c.db().exec("UPDATE TBLCari SET CariBorc=CariBorc+9000000000000000000"));
        QVERIFY_THROWS_EXCEPTION(AppError, c.db().exec("UPDATE TBLHesap SET Borc=Borc+9000000000000000000"));
        QCOMPARE(c.db().scalar(sql).toLongLong(), rows);
        if (!c.db().dialect().isServer())
            QCOMPARE(c.db().scalar("SELECT COUNT(*) FROM TBLCari WHERE typeof(CariBorc)<>'integer'").toLongLong(),
                qint64(0));
        QCOMPARE(stored(c, "CariBorc", "1"), big);
    }

    void repostingAndRemovalBySource()
    {
        TestCompany c;
        LedgerService l(c.db());
        // Posts three rows of 10, 11 and 12 under source GunlukHesap with the given id, standing
        // in for one voucher's ledger legs.
        auto postVoucher = [&](qint64 id) {
            for (int i = 0; i < 3; ++i) {
                QVariantMap r = row("1", tl(10 + i), QVariant());
                r["KaynakAdi"] = Ledger::Kaynak::GunlukHesap;
                r["KaynakId"] = id;
                l.post(r);
            }
        };
        postVoucher(7);
        postVoucher(70);
        QVariantMap card = row("1", tl(5), QVariant(), Ledger::Tipi::KrediKarti);
        card["KaynakAdi"] = Ledger::Kaynak::KrediKart;
        card["KaynakId"] = 7;
        l.post(card);
        l.post(row("1", tl(1), QVariant())); // entered by hand: no source

        const QString ids = "SELECT MIN(Id) FROM TBLHesap WHERE KaynakAdi='GunlukHesap' AND KaynakId=7";
        const qint64 before = c.db().scalar(ids).toLongLong();
        // removeBySource returns how many rows it removed. After reposting, the smallest Id for
        // source 7 is larger than before, so the rows are new and not the old ones kept.
        QCOMPARE(l.removeBySource(Ledger::Kaynak::GunlukHesap, 7), 3);
        postVoucher(7);
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='GunlukHesap' AND KaynakId=7"), qint64(3));
        QVERIFY(c.db().scalar(ids).toLongLong() > before);
        // Other sources, the same number under another source, and hand rows stay.
        QCOMPARE(c.count("TBLHesap", "KaynakId=70"), qint64(3));
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='KrediKart'"), qint64(1));
        QCOMPARE(c.count("TBLHesap", "KaynakAdi IS NULL"), qint64(1));
    }

    // A document of many rows is written in parts, each run of rows with the
    // same columns on its own: every key returned is its own row's.
    void manyRowsKeepTheirKeysInOrder()
    {
        TestCompany c;
        LedgerService l(c.db());
        QList<QVariantMap> rows;
        // 1201 rows are posted, and rows 600 to 610 lack Alacak, so the column sets split them
        // into three runs: 0–599, 600–610 and 611–1200. The returned ids must match the table's Id
        // order and each row's BelgeNo, and TBLGecmis must hold one Ekleme entry per row.
        for (int i = 0; i < 1201; ++i) {
            QVariantMap r = row("1", tl(i + 1), QVariant());
            r["BelgeNo"] = QString("B%1").arg(i);
            if (i >= 600 && i < 611)
                r.remove("Alacak");
            rows << r;
        }
        const QList<qint64> ids = l.post(rows);
        QCOMPARE(ids.size(), rows.size());
        QSqlQuery q = c.db().exec("SELECT Id, BelgeNo FROM TBLHesap ORDER BY Id");
        int n = 0;
        while (q.next()) {
            QCOMPARE(q.value(0).toLongLong(), ids[n]);
            QCOMPARE(q.value(1).toString(), QString("B%1").arg(n));
            ++n;
        }
        QCOMPARE(n, 1201);
        QCOMPARE(c.count("TBLGecmis", "Tablo='TBLHesap' AND Islem='Ekleme'"), qint64(1201));
    }

    void titleReachesLedgerAndAllTenLegsOnly()
    {
        TestCompany c;
        c.addCustomer("7", "ESKİ ÜNVAN");
        LedgerService l(c.db());
        l.post({{"CariKod", "7"}, {"CariUnv", "ESKİ ÜNVAN"}});
        l.post({{"CariKod", "8"}, {"CariUnv", "BAŞKA"}});
        // Voucher v1 has customer 7 on its odd legs and v2 on its even legs. After the rename,
        // every leg with code 7 carries the new title and the others keep BAŞKA. In the ledger
        // only customer 7's row changes.
        QVariantMap voucher{{"YakitCariKod", "7"}, {"YakitUnvan", "ESKİ ÜNVAN"}};
        for (int n = 1; n <= 10; ++n) {
            voucher[QString("CariKod%1").arg(n)] = n % 2 ? "7" : "8";
            voucher[QString("CariUnv%1").arg(n)] = n % 2 ? "ESKİ ÜNVAN" : "BAŞKA";
        }
        const qint64 v1 = c.db().insert("TBLGunluk", voucher);
        QVariantMap swapped = voucher;
        for (int n = 1; n <= 10; ++n) {
            swapped[QString("CariKod%1").arg(n)] = n % 2 ? "8" : "7";
            swapped[QString("CariUnv%1").arg(n)] = n % 2 ? "BAŞKA" : "ESKİ ÜNVAN";
        }
        const qint64 v2 = c.db().insert("TBLGunluk", swapped);

        const qint64 id = c.db().scalar("SELECT Id FROM TBLCari WHERE CariKod='7'").toLongLong();
        l.saveCustomerCard(id, {{"CariUnv", "YENİ ÜNVAN A.Ş."}});

        QCOMPARE(c.db().scalar("SELECT CariUnv FROM TBLCari WHERE Id=:i", {{"i", id}}).toString(), QString("YENİ ÜNVAN A.Ş."));
        QCOMPARE(c.count("TBLHesap", "CariUnv='YENİ ÜNVAN A.Ş.'"), qint64(1));
        QCOMPARE(c.count("TBLHesap", "CariUnv='BAŞKA'"), qint64(1));
        for (qint64 v : {v1, v2}) {
            const QVariantMap r = c.db().fetch("TBLGunluk", v);
            for (int n = 1; n <= 10; ++n) {
                const bool mine = r[QString("CariKod%1").arg(n)].toString() == "7";
                QCOMPARE(r[QString("CariUnv%1").arg(n)].toString(), QString(mine ? "YENİ ÜNVAN A.Ş." : "BAŞKA"));
            }
            QCOMPARE(r["YakitUnvan"].toString(), QString("ESKİ ÜNVAN")); // fuel suppliers are not propagated
        }
    }

    void failureInTheMiddleChangesNothing()
    {
        TestCompany c;
        c.addCustomer("7", "ESKİ");
        LedgerService l(c.db());
        l.post({{"CariKod", "7"}, {"CariUnv", "ESKİ"}});
        c.db().insert("TBLGunluk", {{"CariKod9", "7"}, {"CariUnv9", "ESKİ"}, {"CariKod1", "7"}, {"CariUnv1", "ESKİ"}});
        const qint64 id = c.db().scalar("SELECT Id FROM TBLCari").toLongLong();
        // The hook throws on the first statement that mentions CariUnv9, after the ledger and leg
        // 1 may already have been updated. The checks below show that the ledger, the voucher and
        // the customer card all keep ESKİ.
        c.db().setStatementHook([](const QString& sql) {
            if (sql.contains("CariUnv9"))
                throw AppError("yapay hata");
        });
        QVERIFY_THROWS_EXCEPTION(AppError, l.saveCustomerCard(id, {{"CariKod", "7"}, {"CariUnv", "YENİ"}}));
        c.db().setStatementHook({});
        QCOMPARE(c.count("TBLHesap", "CariUnv='ESKİ'"), qint64(1));
        QCOMPARE(c.count("TBLGunluk", "CariUnv1='ESKİ' AND CariUnv9='ESKİ'"), qint64(1));
        QCOMPARE(c.count("TBLCari", "CariUnv='ESKİ'"), qint64(1));

        // A balance refresh over several customers is one unit too.
        c.addCustomer("8", "SEKİZ");
        l.post(row("7", tl(5), QVariant()));
        l.post(row("8", tl(6), QVariant()));
        // The static counter makes the second UPDATE of TBLCari fail. Customer 7's refresh,
        // already run before the failure, is rolled back with it, so its stored balance stays 0.
        c.db().setStatementHook([](const QString& sql) {
            static int updates = 0;
            if (sql.startsWith("UPDATE TBLCari") && ++updates == 2)
                throw AppError("yapay hata");
        });
        QVERIFY_THROWS_EXCEPTION(AppError, l.CariBakiyeYenile(QStringList{"7", "8"}));
        c.db().setStatementHook({});
        QCOMPARE(stored(c, "CariBakiye", "7"), Money());
    }

    void overLongTextIsRefusedWhole()
    {
        TestCompany c;
        LedgerService l(c.db());
        // A 201-character description is refused with an AppError, and no row is written.
        QVERIFY_THROWS_EXCEPTION(AppError, l.post({{"Aciklama", QString(201, 'a')}, {"Borc", tl(1)}}));
        QCOMPARE(c.count("TBLHesap"), qint64(0));
    }

    void customerListRefreshesOncePerAction()
    {
        TestCompany c;
        LedgerService l(c.db());
        // Ten refreshes emit no signal while they run. Once the event loop processes the pending
        // work, a single changed signal is emitted for all of them.
        QSignalSpy spy(&CustomerChanges::instance(), &CustomerChanges::changed);
        for (int n = 1; n <= 10; ++n)
            l.CariBakiyeYenile(QString::number(n));
        QCOMPARE(spy.count(), 0); // nothing yet: the list refreshes from the event loop
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
