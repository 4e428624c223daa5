// Vehicle expenses without windows: the lines follow the marked definitions,
// lines without an amount post nothing, and the rows of one save share one
// source key that no other save has.
#include "accounts/AracGiderModel.h"
#include "accounts/AracGiderService.h"
#include "support/MoneyText.h"
#include "support/TestCompany.h"

#include <QSignalSpy>
#include <QTest>

using namespace savu;
using savu::test::TestCompany;

namespace {

// Every voucher in these tests is dated this day, and posted rows are checked against it.
const QDate Gun(2026, 4, 2);

// Of the five definitions, only YAKIT, OTOYOL and BAKIM have Secim true. NAKLİYE is false and
// ÖDEME leaves Secim unset, so neither becomes a line.
void tanimlar(TestCompany& c)
{
    // Not in alphabetical order: the lines follow the definitions' Id.
    c.db().insert("TBLCTanim", { { "CariIslem", "YAKIT" }, { "Secim", true } });
    c.db().insert("TBLCTanim", { { "CariIslem", "NAKLİYE" }, { "Secim", false } });
    c.db().insert("TBLCTanim", { { "CariIslem", "OTOYOL" }, { "Secim", true } });
    c.db().insert("TBLCTanim", { { "CariIslem", "ÖDEME" } });
    c.db().insert("TBLCTanim", { { "CariIslem", "BAKIM" }, { "Secim", true } });
}

// Amounts go to the lines by position; lines beyond the list keep the empty Money they start with.
// Each string is dereferenced after parsing, so each one must parse.
AracGiderFisi fis(TestCompany& c, const QStringList& tutarlar)
{
    AracGiderFisi f { Gun, "34 XY 99", "Mart", AracGiderService(c.db()).yeniSatirlar() };
    for (int i = 0; i < tutarlar.size(); ++i)
        f.satirlar[i].tutar = *Money::parse(tutarlar[i]);
    return f;
}

} // namespace

class TestAracGider : public QObject {
    Q_OBJECT
private slots:
    void linesFollowTheMarkedDefinitions()
    {
        TestCompany c;
        // A company with no definitions gives an empty line list.
        QVERIFY(AracGiderService(c.db()).yeniSatirlar().isEmpty());
        tanimlar(c);
        const QList<AracGiderSatiri> satirlar = AracGiderService(c.db()).yeniSatirlar();
        QStringList names;
        for (const AracGiderSatiri& s : satirlar) {
            names << s.tanim;
            QCOMPARE(s.tutar, Money());
        }
        QCOMPARE(names, QStringList({ "YAKIT", "OTOYOL", "BAKIM" }));
    }

    void linesWithAnAmountArePosted()
    {
        TestCompany c;
        tanimlar(c);
        // YAKIT gets 1.500,25, OTOYOL 0 and BAKIM 123456,78. The zero line is skipped, leaving two
        // rows.
        const qint64 key = AracGiderService(c.db()).kaydet(fis(c, { "1.500,25", "0", "123456,78" }));
        QCOMPARE(c.count("TBLHesap"), qint64(2));
        QSqlQuery q = c.db().exec("SELECT Id FROM TBLHesap ORDER BY Id");
        QList<QVariantMap> rows;
        while (q.next())
            rows << c.db().fetch("TBLHesap", q.value(0).toLongLong());
        // The returned key is the Id of the first row this save wrote.
        QCOMPARE(key, rows[0]["Id"].toLongLong());
        QStringList kinds;
        for (const QVariantMap& r : rows) {
            QCOMPARE(r["KaynakId"].toLongLong(), key);
            QCOMPARE(r["KaynakAdi"].toString(), QString("Araç Gider"));
            QCOMPARE(r["Tipi"].toString(), QString("Muh. Tediye"));
            QCOMPARE(r["Tarih"].toDateTime().date(), Gun);
            QCOMPARE(r["Plaka"].toString(), QString("34 XY 99"));
            QCOMPARE(r["Aciklama"].toString(), QString("Mart"));
            QCOMPARE(r["CariKod"].toString(), QString());
            // Expenses post only to Alacak, with no customer code and a null Borc.
            QVERIFY(r["Borc"].isNull());
            kinds << r["IslemTuru"].toString();
        }
        QCOMPARE(kinds, QStringList({ "YAKIT", "BAKIM" }));
        QCOMPARE(rows[0]["Alacak"].value<Money>(), *Money::parse("1500,25"));
        // The raw stored value for 123456,78 is 1234567800, which is 123456,78 × 10000.
        QCOMPARE(c.db().scalar("SELECT Alacak FROM TBLHesap WHERE Id=:i", { { "i", rows[1]["Id"] } }).toLongLong(),
            qint64(1234567800));
    }

    void everySaveHasItsOwnKey()
    {
        TestCompany c;
        tanimlar(c);
        // A row dated later than the expenses stays last in date order: the
        // last row's Id plus one would give every later save the same key.
        c.db().insert("TBLHesap", { { "Tarih", QDate(2026, 12, 31) }, { "Tipi", "Cari Borç" }, { "Borc", "5" } });
        AracGiderService s(c.db());
        // The first save writes three rows; the second writes two, since its YAKIT line is zero.
        const qint64 first = s.kaydet(fis(c, { "10", "20", "30" }));
        const qint64 second = s.kaydet(fis(c, { "0", "7", "8" }));
        // The newest rows deleted, so the next Id is handed out again.
        c.db().exec("DELETE FROM TBLHesap WHERE KaynakId=:k", { { "k", second } });
        // The third save writes one row, YAKIT 9.
        const qint64 third = s.kaydet(fis(c, { "9" }));
        QVERIFY(second != first);
        QVERIFY(third != first);
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='Araç Gider' AND KaynakId=:k", { { "k", first } }), qint64(3));
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='Araç Gider' AND KaynakId=:k", { { "k", third } }), qint64(1));
        // Three rows from the first save plus one from the third make 4; the second save's rows
        // were deleted.
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='Araç Gider'"), qint64(4));
    }

    void zeroLinesPostNothing()
    {
        TestCompany c;
        tanimlar(c);
        // With no amounts, nothing is written and the returned key is 0.
        QCOMPARE(AracGiderService(c.db()).kaydet(fis(c, {})), qint64(0));
        QCOMPARE(c.count("TBLHesap"), qint64(0));
    }

    // Each row gives the date, the plate, OTOYOL's amount (second in the list) and a fragment the
    // error must contain. A plate of only spaces is refused like a missing vehicle.
    void refusals_data()
    {
        QTest::addColumn<QDate>("tarih");
        QTest::addColumn<QString>("plaka");
        QTest::addColumn<QString>("tutar");
        QTest::addColumn<QString>("message");
        QTest::newRow("no date") << QDate() << "34 XY 99"
                                 << "5"
                                 << "tarihi";
        QTest::newRow("no vehicle") << Gun << "  "
                                    << "5"
                                    << "aracı seçin";
        QTest::newRow("negative") << Gun << "34 XY 99"
                                  << "-5"
                                  << "\"OTOYOL\" gideri eksi";
    }
    void refusals()
    {
        QFETCH(QDate, tarih);
        QFETCH(QString, plaka);
        QFETCH(QString, tutar);
        QFETCH(QString, message);
        TestCompany c;
        tanimlar(c);
        AracGiderFisi f = fis(c, { "10", tutar });
        f.tarih = tarih;
        f.plaka = plaka;
        try {
            AracGiderService(c.db()).kaydet(f);
            QFAIL("not refused");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // A refused voucher writes no rows.
        QCOMPARE(c.count("TBLHesap"), qint64(0));
    }

    // A first save inside a probe transaction counts its statements. Each save after that fails at
    // statement 1, then 2, and so on, and each must leave no open transaction and no rows.
    void failureAnywhereLeavesNothing()
    {
        TestCompany c;
        tanimlar(c);
        const AracGiderFisi f = fis(c, { "10", "20", "30" });
        qint64 statements = 0;
        {
            // The empty table checked after this block shows the probe's writes were undone when
            // the transaction left scope uncommitted.
            Transaction probe(c.db());
            const qint64 start = c.db().statementCount();
            AracGiderService(c.db()).kaydet(f);
            statements = c.db().statementCount() - start;
        }
        QCOMPARE(c.count("TBLHesap"), qint64(0));
        // Three inserts alone need three statements, so at least four are expected.
        QVERIFY(statements >= 4);
        for (qint64 failAt = 1; failAt <= statements; ++failAt) {
            qint64 n = 0;
            // The hook counts statements and throws at number failAt.
            c.db().setStatementHook([&](const QString&) {
                if (++n == failAt)
                    throw AppError("yapay hata");
            });
            QVERIFY_THROWS_EXCEPTION(AppError, AracGiderService(c.db()).kaydet(f));
            c.db().setStatementHook({});
            QCOMPARE(c.db().transactionDepth(), 0);
            QCOMPARE(c.count("TBLHesap"), qint64(0));
        }
        // With the hook cleared, the same voucher saves all three rows.
        QVERIFY(AracGiderService(c.db()).kaydet(f) > 0);
        QCOMPARE(c.count("TBLHesap"), qint64(3));
    }

    // Only the Gider column accepts edits. Four toplamDegisti signals are expected over one
    // setSatirlar and three accepted amount edits.
    void modelEditsOnlyTheAmount()
    {
        AracGiderModel m;
        QSignalSpy changed(&m, &AracGiderModel::toplamDegisti);
        m.setSatirlar({ { "YAKIT", Money() }, { "OTOYOL", Money() } });
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.headerData(AracGiderModel::Gider, Qt::Horizontal).toString(), QString("Gider"));
        QVERIFY(!(m.flags(m.index(0, AracGiderModel::Aciklama)) & Qt::ItemIsEditable));
        QVERIFY(!m.setData(m.index(0, AracGiderModel::Aciklama), "X"));
        QVERIFY(m.setData(m.index(0, AracGiderModel::Gider), QVariant::fromValue(*Money::parse("12,5"))));
        QVERIFY(m.setData(m.index(1, AracGiderModel::Gider), QVariant::fromValue(*Money::parse("0,75"))));
        // 12,5 + 0,75 gives 13,25.
        QCOMPARE(m.toplam(), std::optional(*Money::parse("13,25")));
        m.setData(m.index(1, AracGiderModel::Gider), QVariant()); // emptied: no expense
        // The emptied amount is stored as an empty Money, not kept at 0,75.
        QCOMPARE(m.satirlar().at(1).tutar, Money());
        QCOMPARE(m.data(m.index(0, AracGiderModel::Aciklama)).toString(), QString("YAKIT"));
        QCOMPARE(changed.count(), 4);
    }
};

QTEST_GUILESS_MAIN(TestAracGider)
#include "tst_aracgider.moc"
