// Credit cards without windows: the instalment table, the spending's group
// key shared by its movements and its ledger row, the deletes, payments and
// the card's figures.
#include "cards/KrediKartService.h"
#include "cards/TaksitHesabi.h"
#include "db/LedgerService.h"
#include "support/MoneyText.h"
#include "support/TestCompany.h"

#include <QTest>

using namespace savu;
using savu::test::TestCompany;

using savu::test::tl;
namespace {

// Inserts a card row straight into the card table and returns its new Id; the statement day and
// the limit text can be overridden per test.
qint64 addCard(TestCompany& c, int hesapGunu = 15, const char* limit = "5000")
{
    return c.db().insert(KrediKartService::KartTablosu,
        { { "KARTADI", "Bonus" }, { "KARTBANKA", "Garanti" }, { "KARTHESAPGUNU", hesapGunu },
            { "KARTLIMIT", QVariant::fromValue(tl(limit)) } });
}

// The description ends in blanks so that trimming can be checked; forCustomer false leaves the
// customer code and plate empty, which means no ledger row is posted.
KartHarcamasi spending(qint64 card, const char* amount, int count, const QDate& date, bool forCustomer = true)
{
    KartHarcamasi h;
    h.kartId = card;
    h.tarih = date;
    h.aciklama = "Lastik  ";
    h.tutar = tl(amount);
    h.taksitSayisi = count;
    if (forCustomer) {
        h.cariKod = "C1";
        h.unvan = "ÇELİK TAŞIMA";
        h.plaka = "34 ABC 123";
    }
    return h;
}

Money sum(TestCompany& c, const QString& sql, const QVariantMap& params = {})
{
    // Movement amounts are kept in kuruş, ledger amounts in ten-thousandths.
    const Column& borc = Schema::table(sql.contains("TBLHesap") ? "TBLHesap" : "TBLKartHareket").column("Borc");
    // The column is chosen by looking for "TBLHesap" in the SQL text, and decoding through it
    // turns the raw stored number into Money.
    return c.db().decode(borc, c.db().scalar(sql, params)).value<Money>();
}

} // namespace

class TestKrediKart : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the spending, the statement day and the expected due dates and amounts as
    // space-joined text.
    void instalmentTable_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("dues");
        QTest::addColumn<QString>("amounts");
        // The 30-day steps, each moved to the statement day of its month.
        QTest::newRow("before the statement day")
            << "1200" << 3 << QDate(2026, 3, 10) << 15 << "15.03.2026 15.04.2026 15.05.2026"
            << "400,00 400,00 400,00";
        // Spending on the statement day itself starts one period later: the first 30-day step, 14
        // April, moves to 15 April.
        QTest::newRow("on the statement day: next period")
            << "1200" << 3 << QDate(2026, 3, 15) << 15 << "15.04.2026 15.05.2026 15.06.2026"
            << "400,00 400,00 400,00";
        // After the day, the first step is 30 days on: 20 March gives 19 April and then 15 April,
        // followed by 19 May and 15 May.
        QTest::newRow("after the statement day") << "1200" << 2 << QDate(2026, 3, 20) << 15 << "15.04.2026 15.05.2026"
                                                 << "600,00 600,00";
        // The steps 1 January and 31 January both fall in January and move to 10 January; 2 March
        // moves to 10 March.
        QTest::newRow("1 January, day 10: January twice")
            << "300" << 3 << QDate(2026, 1, 1) << 10 << "10.01.2026 10.01.2026 10.03.2026"
            << "100,00 100,00 100,00";
        // The first step is 2 March, which gives 5 March, then 1 April gives 5 April, so February
        // gets no instalment.
        QTest::newRow("31 January, day 5: February skipped")
            << "200" << 2 << QDate(2026, 1, 31) << 5 << "05.03.2026 05.04.2026"
            << "100,00 100,00";
        // Whole kuruş that add up to the amount.
        QTest::newRow("100 in 3") << "100" << 3 << QDate(2026, 3, 10) << 15 << "15.03.2026 15.04.2026 15.05.2026"
                                  << "33,33 33,33 33,34";
        // 20002 kuruş in 3 is 6667 with 1 left over, so the last instalment is 66,68.
        QTest::newRow("200,02 in 3") << "200,02" << 3 << QDate(2026, 3, 10) << 15 << "15.03.2026 15.04.2026 15.05.2026"
                                     << "66,67 66,67 66,68";
        // 10,005 rounds to 1001 kuruş before splitting: 500 and 501.
        QTest::newRow("fractions of a kuruş are rounded first")
            << "10,005" << 2 << QDate(2026, 3, 10) << 15 << "15.03.2026 15.04.2026"
            << "5,00 5,01";
        // A statement day beyond a month's end closes on its last day.
        QTest::newRow("day 31 in short months")
            << "90" << 3 << QDate(2026, 1, 5) << 31 << "31.01.2026 28.02.2026 31.03.2026"
            << "30,00 30,00 30,00";
        QTest::newRow("day 30 in a leap February") << "50" << 1 << QDate(2028, 2, 10) << 30 << "29.02.2028"
                                                   << "50,00";
        // 30 April is April's last day, so a day of 31 closes on it; the spending therefore counts
        // as made on the statement day and moves to the next period, 31 May.
        QTest::newRow("day 31 on 30 April is the statement day")
            << "50" << 1 << QDate(2026, 4, 30) << 31 << "31.05.2026"
            << "50,00";
        QTest::newRow("no instalments") << "50" << 0 << QDate(2026, 4, 30) << 31 << ""
                                        << "";
    }

    void instalmentTable()
    {
        QFETCH(QString, amount);
        QFETCH(int, count);
        QFETCH(QDate, date);
        QFETCH(int, day);
        QFETCH(QString, dues);
        QFETCH(QString, amounts);
        // parse returns an optional value; every amount in the table is valid, so it is
        // dereferenced directly.
        const QList<Taksit> t = TaksitHesabi::TaksitHesapla(*Money::parse(amount), count, date, day);
        QStringList gotDues, gotAmounts;
        Money total;
        for (int i = 0; i < t.size(); ++i) {
            // Instalments are numbered from 1, in order.
            QCOMPARE(t[i].no, i + 1);
            gotDues << t[i].vade.toString("dd.MM.yyyy");
            gotAmounts << t[i].tutar.toString(2);
            total += t[i].tutar;
        }
        QCOMPARE(gotDues.join(' '), dues);
        QCOMPARE(gotAmounts.join(' '), amounts);
        if (count > 0)
            QCOMPARE(total, TaksitHesabi::kurusa(*Money::parse(amount)));
    }

    void invalidStatementDayOrCountIsRefused_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("day");
        QTest::newRow("day 0") << 3 << 0;
        QTest::newRow("day 32") << 3 << 32;
        QTest::newRow("negative day") << 1 << -5;
        QTest::newRow("negative count") << -1 << 15;
    }

    void invalidStatementDayOrCountIsRefused()
    {
        QFETCH(int, count);
        QFETCH(int, day);
        // A day outside 1 to 31, or a negative count, throws AppError instead of returning a
        // table.
        QVERIFY_THROWS_EXCEPTION(AppError, TaksitHesabi::TaksitHesapla(tl("100"), count, QDate(2026, 3, 10), day));
    }

    void periodDueDate_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("due");
        QTest::newRow("before the day") << 15 << QDate(2026, 3, 10) << QDate(2026, 3, 15);
        QTest::newRow("after the day: still this month") << 15 << QDate(2026, 3, 20) << QDate(2026, 3, 15);
        QTest::newRow("31 in April") << 31 << QDate(2026, 4, 2) << QDate(2026, 4, 30);
        QTest::newRow("29 in February") << 29 << QDate(2026, 2, 2) << QDate(2026, 2, 28);
        // Day 0 means the card has no statement day, and the result is an invalid QDate.
        QTest::newRow("no day") << 0 << QDate(2026, 4, 2) << QDate();
    }

    void periodDueDate()
    {
        QFETCH(int, day);
        QFETCH(QDate, today);
        QFETCH(QDate, due);
        // The due date is the statement day of today's month, clamped to its last day, even when
        // today is already past it.
        QCOMPARE(TaksitHesabi::donemVadesi(day, today), due);
    }

    void cardStatementDayMustBeADayOfAMonth_data()
    {
        QTest::addColumn<QVariant>("day");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QVariant(QString()) << false;
        QTest::newRow("0") << QVariant("0") << false;
        QTest::newRow("32") << QVariant("32") << false;
        QTest::newRow("text") << QVariant("on beş") << false;
        QTest::newRow("1") << QVariant("1") << true;
        // The day may arrive as text with blanks around it; " 31" is accepted.
        QTest::newRow("31") << QVariant(" 31") << true;
    }

    void cardStatementDayMustBeADayOfAMonth()
    {
        QFETCH(QVariant, day);
        QFETCH(bool, accepted);
        TestCompany c;
        KrediKartService s(c.db());
        const QVariantMap card { { "KARTADI", " Bonus " }, { "KARTHESAPGUNU", day } };
        if (!accepted) {
            try {
                s.kartKontrolEt(card);
                QFAIL("accepted");
            } catch (const AppError& e) {
                // Every refusal of the day begins with the field's label.
                QVERIFY(e.message().startsWith("H.K.Günü"));
            }
            return;
        }
        // On success the check returns the card tidied: the name trimmed and the day as a number.
        const QVariantMap tidy = s.kartKontrolEt(card);
        QCOMPARE(tidy.value("KARTADI").toString(), QString("Bonus"));
        QCOMPARE(tidy.value("KARTHESAPGUNU").toInt(), day.toString().trimmed().toInt());
    }

    void groupKeyLinksTheInstalmentsAndTheLedgerRow()
    {
        TestCompany c;
        c.addCustomer("C1", "ÇELİK TAŞIMA");
        const qint64 card = addCard(c);
        KrediKartService s(c.db());
        // A deleted last movement: "largest Id + 1" would now name an Id the
        // engine never hands out again.
        s.hareketSil(s.odemeKaydet({ 0, card, QDate(2026, 3, 1), "x", tl("10") }));
        // Saving and then deleting a payment leaves the highest Id below the next Id the engine
        // hands out, so a key computed as largest Id + 1 would differ from the real one.
        const qint64 before = c.db().scalar("SELECT COALESCE(MAX(Id),0) FROM TBLKartHareket").toLongLong();

        const qint64 key = s.harcamaKaydet(spending(card, "1200", 3, QDate(2026, 3, 10)));
        // The group key is the Id of the first instalment row, the smallest Id of the spending.
        QCOMPARE(key, c.db().scalar("SELECT MIN(Id) FROM TBLKartHareket").toLongLong());
        QVERIFY(key != before + 1);
        QSqlQuery q = c.db().exec("SELECT RefId, Taksit, Vade, Valor, Tutar, Borc, Alacak, Aciklama, Unvan, CariKod, "
                                  "Plaka, KartId, Tarih FROM TBLKartHareket ORDER BY Id");
        const QStringList dues = { "15.03.2026", "15.04.2026", "15.05.2026" };
        int n = 0;
        const Table& t = Schema::table("TBLKartHareket");
        while (q.next()) {
            const QVariantMap r = c.db().decodeRecord(t, q.record());
            QCOMPARE(r["RefId"].toLongLong(), key);
            QCOMPARE(r["Taksit"].toInt(), n + 1);
            QCOMPARE(r["Vade"].toDateTime().toString("dd.MM.yyyy"), dues[n]);
            // Each instalment's value date equals its due date.
            QCOMPARE(r["Valor"].toDateTime(), r["Vade"].toDateTime());
            QCOMPARE(r["Tarih"].toDateTime().date(), QDate(2026, 3, 10));
            // Every row carries the whole spending in Tutar and its own instalment in Borc: 1200 /
            // 3 = 400.
            QCOMPARE(r["Tutar"].value<Money>(), tl("1200"));
            QCOMPARE(r["Borc"].value<Money>(), tl("400"));
            QCOMPARE(r["Alacak"].value<Money>(), Money());
            QCOMPARE(r["Aciklama"].toString(), QString("Lastik"));
            QCOMPARE(r["Unvan"].toString(), QString("ÇELİK TAŞIMA"));
            QCOMPARE(r["CariKod"].toString(), QString("C1"));
            QCOMPARE(r["Plaka"].toString(), QString("34 ABC 123"));
            QCOMPARE(r["KartId"].toLongLong(), card);
            ++n;
        }
        QCOMPARE(n, 3);

        // The whole spending posts one ledger row, linked back through KaynakId to the group key
        // and holding the full amount.
        QCOMPARE(c.count("TBLHesap"), 1);
        const QVariantMap l = c.db().fetch("TBLHesap", c.db().scalar("SELECT Id FROM TBLHesap").toLongLong());
        QCOMPARE(l["Tipi"].toString(), Ledger::Tipi::KrediKarti);
        QCOMPARE(l["KaynakAdi"].toString(), Ledger::Kaynak::KrediKart);
        QCOMPARE(l["KaynakId"].toLongLong(), key);
        QCOMPARE(l["Borc"].value<Money>(), tl("1200"));
        QCOMPARE(l["Alacak"].value<Money>(), Money());
        QCOMPARE(l["CariKod"].toString(), QString("C1"));
        QCOMPARE(l["CariUnv"].toString(), QString("ÇELİK TAŞIMA"));
        QCOMPARE(l["Plaka"].toString(), QString("34 ABC 123"));
        QCOMPARE(l["Aciklama"].toString(), QString("Bonus Kart ile Ödenmiştir."));
        QCOMPARE(l["IslemTuru"].toString(), QString());
        QCOMPARE(l["DovizTipi"].toString(), QString("TL"));
        QCOMPARE(l["Tarih"].toDateTime().date(), QDate(2026, 3, 10));
        // The customer's stored figures follow.
        QCOMPARE(Money::fromVariant(c.db().scalar("SELECT CariBakiye FROM TBLCari WHERE CariKod='C1'")), tl("1200"));
    }

    void ledgerRowOnlyWithCustomerAndPlate_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<int>("ledgerRows");
        // A ledger row is posted only when both a customer code and a plate are given; the
        // instalment rows are written either way.
        QTest::newRow("both") << "C1"
                              << "34 ABC 123" << 1;
        QTest::newRow("customer without plate") << "C1"
                                                << "" << 0;
        QTest::newRow("plate without customer") << ""
                                                << "34 ABC 123" << 0;
    }

    void ledgerRowOnlyWithCustomerAndPlate()
    {
        QFETCH(QString, code);
        QFETCH(QString, plate);
        QFETCH(int, ledgerRows);
        TestCompany c;
        KrediKartService s(c.db());
        KartHarcamasi h = spending(addCard(c), "1200", 3, QDate(2026, 3, 10));
        h.cariKod = code;
        h.plaka = plate;
        s.harcamaKaydet(h);
        QCOMPARE(c.count("TBLKartHareket"), 3);
        QCOMPARE(c.count("TBLHesap"), ledgerRows);
    }

    void instalmentsAddUpToTheAmountInTheDatabase()
    {
        TestCompany c;
        const qint64 card = addCard(c);
        KrediKartService s(c.db());
        s.harcamaKaydet(spending(card, "100", 3, QDate(2026, 3, 10)));
        // The three instalments of 100 add back to exactly 100 in the database, with the kuruş
        // left over on the third.
        QCOMPARE(sum(c, "SELECT SUM(Borc) FROM TBLKartHareket"), tl("100"));
        QCOMPARE(s.ozet(card, QDate(2026, 3, 20)).bakiye, tl("100"));
        QCOMPARE(sum(c, "SELECT Borc FROM TBLKartHareket WHERE Taksit=3"), tl("33,34"));
    }

    void spendingWithoutInstalmentsIsOneRowDeletedWithItsLedgerRow()
    {
        TestCompany c;
        c.addCustomer("C1", "ÇELİK TAŞIMA");
        const qint64 card = addCard(c);
        KrediKartService s(c.db());
        const qint64 key = s.harcamaKaydet(spending(card, "250", 0, QDate(2026, 3, 20)));
        QCOMPARE(c.count("TBLKartHareket"), 1);
        const QVariantMap r = c.db().fetch("TBLKartHareket", key);
        // Without instalments there is a single row numbered 0 with no group key, so its own Id
        // identifies it.
        QCOMPARE(r["Taksit"].toInt(), 0);
        QVERIFY(r["RefId"].isNull());
        QCOMPARE(r["Vade"].toDateTime().date(), QDate(2026, 3, 20));
        QCOMPARE(r["Valor"].toDateTime().date(), QDate(2026, 3, 20));
        QCOMPARE(r["Borc"].value<Money>(), tl("250"));
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='KrediKart' AND KaynakId=:k", { { "k", key } }), 1);

        // Deleting it reports one row and also removes its ledger row, which brings the customer's
        // balance back to zero.
        QCOMPARE(s.hareketSil(key), 1);
        QCOMPARE(c.count("TBLKartHareket"), 0);
        QCOMPARE(c.count("TBLHesap"), 0);
        QCOMPARE(Money::fromVariant(c.db().scalar("SELECT CariBakiye FROM TBLCari WHERE CariKod='C1'")), Money());
    }

    void deletingOneInstalmentRemovesItsSpendingAndLedgerRowOnly()
    {
        TestCompany c;
        c.addCustomer("C1", "ÇELİK TAŞIMA");
        const qint64 card = addCard(c);
        KrediKartService s(c.db());
        const qint64 first = s.harcamaKaydet(spending(card, "1200", 3, QDate(2026, 3, 10)));
        const qint64 second = s.harcamaKaydet(spending(card, "300", 2, QDate(2026, 3, 11)));
        const qint64 payment = s.odemeKaydet({ 0, card, QDate(2026, 3, 15), "", tl("500") });
        // A hand-entered ledger row that happens to carry the same number.
        LedgerService(c.db()).post({ { "Tarih", QDate(2026, 3, 1) }, { "CariKod", "C1" },
            { "Borc", QVariant::fromValue(tl("7")) }, { "Tipi", Ledger::Tipi::CariBorc }, { "KaynakId", first } });

        // The middle instalment of the first spending.
        const qint64 middle
            = c.db()
                  .scalar("SELECT Id FROM TBLKartHareket WHERE RefId=:r AND Taksit=2", { { "r", first } })
                  .toLongLong();
        // Deleting one instalment removes all 3 rows of its spending together with that spending's
        // ledger row.
        QCOMPARE(s.hareketSil(middle), 3);
        QCOMPARE(c.count("TBLKartHareket", "RefId=:r", { { "r", first } }), 0);
        QCOMPARE(c.count("TBLKartHareket", "RefId=:r", { { "r", second } }), 2);
        QCOMPARE(c.count("TBLKartHareket", "Id=:p", { { "p", payment } }), 1);
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='KrediKart' AND KaynakId=:k", { { "k", first } }), 0);
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='KrediKart' AND KaynakId=:k", { { "k", second } }), 1);
        // The hand-entered row carries the same KaynakId but no KaynakAdi, so it is not taken for
        // the spending's row.
        QCOMPARE(c.count("TBLHesap", "KaynakAdi IS NULL"), 1);
        // The second spending's 300 plus the hand-entered 7 leave a balance of 307.
        QCOMPARE(Money::fromVariant(c.db().scalar("SELECT CariBakiye FROM TBLCari WHERE CariKod='C1'")), tl("307"));

        // A payment goes alone.
        QCOMPARE(s.hareketSil(payment), 1);
        // Only the payment row goes; the second spending's 2 rows and both ledger rows stay.
        QCOMPARE(c.count("TBLKartHareket"), 2);
        QCOMPARE(c.count("TBLHesap"), 2);
    }

    void failedSpendingWritesNothing()
    {
        TestCompany c;
        c.addCustomer("C1", "ÇELİK TAŞIMA");
        const qint64 card = addCard(c);
        KrediKartService s(c.db());
        // The hook throws when the ledger row is inserted, after the instalment rows are written;
        // the zero counts show that the whole save is undone.
        c.db().setStatementHook([](const QString& sql) {
            if (sql.contains("INSERT INTO \"TBLHesap\"", Qt::CaseInsensitive))
                throw AppError("disk dolu");
        });
        QVERIFY_THROWS_EXCEPTION(AppError, s.harcamaKaydet(spending(card, "1200", 3, QDate(2026, 3, 10))));
        // Removes the hook before the counting queries run.
        c.db().setStatementHook({});
        QCOMPARE(c.count("TBLKartHareket"), 0);
        QCOMPARE(c.count("TBLHesap"), 0);
    }

    void refusedSpendingWritesNothing_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("cardDay");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount 0") << "0" << 15 << KrediKartService::TutarYokMesaji;
        QTest::newRow("negative amount") << "-5" << 15 << KrediKartService::TutarYokMesaji;
        // 0,004 rounds to zero kuruş and counts as no amount.
        QTest::newRow("less than a kuruş") << "0,004" << 15 << KrediKartService::TutarYokMesaji;
        QTest::newRow("card without statement day") << "100" << 0 << "Kartın hesap kesim günü";
        // Each instalment is at least a kuruş (3 instalments).
        QTest::newRow("fewer kuruş than instalments") << "0,02" << 15 << "0,02 TL en fazla 2 taksitle";
    }

    void refusedSpendingWritesNothing()
    {
        QFETCH(QString, amount);
        QFETCH(int, cardDay);
        QFETCH(QString, message);
        TestCompany c;
        KrediKartService s(c.db());
        // The spending is built with a valid amount, then its amount is replaced by the row's
        // value.
        KartHarcamasi h = spending(addCard(c, cardDay), "1", 3, QDate(2026, 3, 10));
        h.tutar = *Money::parse(amount);
        try {
            s.harcamaKaydet(h);
            QFAIL("saved");
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
        QCOMPARE(c.count("TBLKartHareket"), 0);
        QCOMPARE(c.count("TBLHesap"), 0);
    }

    void paymentEditKeepsItsId()
    {
        TestCompany c;
        const qint64 card = addCard(c);
        const qint64 other = addCard(c, 5);
        KrediKartService s(c.db());
        const qint64 id = s.odemeKaydet({ 0, card, QDate(2026, 3, 15), "Mart", tl("500") });
        s.harcamaKaydet(spending(card, "100", 1, QDate(2026, 3, 16), false)); // a later Id
        // Saving with an existing Id updates that row in place and returns the same Id, although a
        // later Id exists; the card, the date and the trimmed description change.
        QCOMPARE(s.odemeKaydet({ id, other, QDate(2026, 3, 17), "Mart ödemesi ", tl("300") }), id);
        QCOMPARE(c.count("TBLKartHareket"), 2);
        const KartOdemesi o = s.odemeOku(id);
        QCOMPARE(o.kartId, other);
        QCOMPARE(o.tarih, QDate(2026, 3, 17));
        QCOMPARE(o.aciklama, QString("Mart ödemesi"));
        QCOMPARE(o.tutar, tl("300"));
        const QVariantMap r = c.db().fetch("TBLKartHareket", id);
        // A payment row has no group key and no Borc; its amount sits in Tutar, and its due date
        // is the payment date.
        QCOMPARE(r["RefId"].toInt(), 0);
        QCOMPARE(r["Borc"].value<Money>(), Money());
        QCOMPARE(r["Tutar"].value<Money>(), tl("300"));
        QCOMPARE(r["Vade"].toDateTime().date(), QDate(2026, 3, 17));
        QCOMPARE(c.count("TBLHesap"), 0); // payments are never posted
        // A spending is not opened as a payment.
        const qint64 spent = c.db().scalar("SELECT Id FROM TBLKartHareket WHERE Borc>0").toLongLong();
        // A row with Borc above zero is a spending, and both reading it and saving it as a payment
        // throw.
        QVERIFY_THROWS_EXCEPTION(AppError, s.odemeOku(spent));
        QVERIFY_THROWS_EXCEPTION(AppError, s.odemeKaydet({ spent, card, QDate(2026, 3, 17), "", tl("1") }));
    }

    void cardFiguresAfterSpendingAndPayment()
    {
        TestCompany c;
        const qint64 card = addCard(c, 15, "5000");
        KrediKartService s(c.db());
        const QDate today(2026, 3, 20);
        // Today is 20 March and the statement day is 15, so the period is due on 15 March.
        KartOzeti o = s.ozet(card, today);
        QCOMPARE(o.limit, tl("5000"));
        QCOMPARE(o.bakiye, Money());
        QCOMPARE(o.kalanLimit, tl("5000"));
        QCOMPARE(o.donemVadesi, QDate(2026, 3, 15));
        QCOMPARE(o.donemBakiyesi, Money());

        // Every instalment counts for the debt, due or not; this period has one.
        s.harcamaKaydet(spending(card, "1200", 3, QDate(2026, 3, 10), false));
        o = s.ozet(card, today);
        QCOMPARE(o.bakiye, tl("1200"));
        // The remaining limit is the limit less the debt: 5000 − 1200 = 3800.
        QCOMPARE(o.kalanLimit, tl("3800"));
        // Of the 400-per-month instalments, only the one due 15 March falls into this period.
        QCOMPARE(o.donemBakiyesi, tl("400"));

        // A payment on the period's due date lowers the period too; on
        // another day only the debt.
        s.odemeKaydet({ 0, card, QDate(2026, 3, 15), "", tl("500") });
        s.odemeKaydet({ 0, card, QDate(2026, 3, 18), "", tl("100") });
        o = s.ozet(card, today);
        QCOMPARE(o.bakiye, tl("600"));
        QCOMPARE(o.kalanLimit, tl("4400"));
        // The debt is 1200 − 500 − 100 = 600, while the period counts only the payment made on 15
        // March: 400 − 500 = −100.
        QCOMPARE(o.donemBakiyesi, tl("-100"));
        // Another card's movements stay out.
        QCOMPARE(s.ozet(addCard(c), today).bakiye, Money());
    }

    // Instalments of earlier periods still unpaid show apart, whatever the
    // current period holds; payments settle the earliest first.
    void overdueInstalmentsShowApart()
    {
        TestCompany c;
        const qint64 card = addCard(c, 15, "50000");
        KrediKartService s(c.db());
        // 12.000 in 3 on 10 February: due 15 Feb, 15 Mar, 15 Apr.
        s.harcamaKaydet(spending(card, "12000", 3, QDate(2026, 2, 10), false));
        // On 20 March the period holds March's 4000, and February's 4000 is overdue.
        KartOzeti o = s.ozet(card, QDate(2026, 3, 20));
        QCOMPARE(o.donemBakiyesi, tl("4000"));
        QCOMPARE(o.geciken, tl("4000")); // February's instalment
        s.odemeKaydet({ 0, card, QDate(2026, 3, 1), "", tl("3000") });
        o = s.ozet(card, QDate(2026, 3, 20));
        // A payment of 3000 on 1 March goes to February first and leaves 1000 overdue.
        QCOMPARE(o.geciken, tl("1000"));
        s.odemeKaydet({ 0, card, QDate(2026, 3, 2), "", tl("1500") });
        // A further 1500 settles February with 500 to spare.
        QCOMPARE(s.ozet(card, QDate(2026, 3, 20)).geciken, Money()); // paid, and 500 ahead
        // In April, March's instalment is the overdue one, less what was paid ahead.
        QCOMPARE(s.ozet(card, QDate(2026, 4, 20)).geciken, tl("3500"));
    }

    // A card that has any movement is refused with the fixed message and stays; once that movement
    // is deleted, the card can go.
    void cardWithMovementsIsNotDeleted()
    {
        TestCompany c;
        const qint64 card = addCard(c);
        KrediKartService s(c.db());
        const qint64 id = s.odemeKaydet({ 0, card, QDate(2026, 3, 15), "", tl("5") });
        try {
            s.kartSil(card);
            QFAIL("deleted");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), KrediKartService::HareketVarMesaji);
        }
        QCOMPARE(c.count("TBLKartBilgisi"), 1);
        s.hareketSil(id);
        s.kartSil(card);
        QCOMPARE(c.count("TBLKartBilgisi"), 0);
    }
};

// QTEST_GUILESS_MAIN starts the test without a GUI application, since this file opens no windows.
QTEST_GUILESS_MAIN(TestKrediKart)
#include "tst_kredikart.moc"
