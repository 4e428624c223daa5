// Saving, re-posting and deleting trip vouchers against a real company
// database: the voucher row, its ledger rows and the stored balances.
#include "db/AppError.h"
#include "db/FirmaAyarlari.h"
#include "db/LedgerService.h"
#include "support/MoneyText.h"
#include "support/TestCompany.h"
#include "trips/GunlukFisService.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>

using namespace savu;
using savu::test::TestCompany;

using savu::test::tl;
namespace {

// Builds one leg of a voucher. The document number is derived from the code, so "C1" gives "F-C1"
// and an empty code gives "F-". The rate defaults to 18 with VAT added on top; pass dahil = true
// when the price already contains the VAT.
GunlukFis::Bacak bacak(const QString& kod, const QString& unv, const QString& basla, const QString& hedef,
    double miktar, double fiyat, int oran = 18, bool dahil = false)
{
    GunlukFis::Bacak b;
    b.cariKod = kod;
    b.cariUnv = unv;
    b.basla = basla;
    b.hedef = hedef;
    b.miktar = miktar;
    b.fiyat = fiyat;
    b.kdvOran = oran;
    b.kdvDahil = dahil;
    b.belgeNo = QStringLiteral("F-") + kod;
    return b;
}

// Every row of the tables a save touches, as text: "nothing changed" is a
// comparison of two of these.
QString dump(Database& db)
{
    QString out;
    // All three tables a save can touch, each ordered by Id, so two dumps taken before and after
    // an operation line up row for row.
    for (const char* table : { "TBLGunluk", "TBLHesap", "TBLCari" }) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(table));
        while (q.next()) {
            QStringList values;
            // Each column is turned into text, so a NULL prints as an empty field between the
            // separators.
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            out += QString::fromLatin1(table) + ": " + values.join('|') + '\n';
        }
    }
    return out;
}

struct Row {
    QString tipi, islemTuru, cariKod, cariUnv, aciklama;
    Money borc, alacak;
};

// Ledger rows written by one voucher, in insertion order. The expected lists in the tests rely on
// that order. decodeRecord turns the money columns back into Money, which is why the tests read
// them with value<Money>().
QList<QVariantMap> ledger(Database& db, qint64 id)
{
    QList<QVariantMap> rows;
    QSqlQuery q = db.exec(
        "SELECT * FROM TBLHesap WHERE KaynakAdi='GunlukHesap' AND KaynakId=:id ORDER BY Id", { { "id", id } });
    while (q.next())
        rows << db.decodeRecord(Schema::table("TBLHesap"), q.record());
    return rows;
}

Money stored(Database& db, const QString& kod)
{
    // Reads the stored CariBakiye of one card, not a sum over its ledger rows, so it shows what
    // the save itself wrote to the card.
    return Money::fromVariant(db.scalar("SELECT CariBakiye FROM TBLCari WHERE CariKod=:k", { { "k", kod } }));
}

using Spoil = std::function<void(savu::GunlukFis&)>;

// The stored figures of every card, as text.
QString storedFigures(Database& db)
{
    QString out;
    // One line per card in Id order. A NULL figure prints as nothing, so a card whose figures were
    // never computed reads "C1:   " and contains ":  ".
    QSqlQuery q = db.exec("SELECT CariKod, CariBorc, CariAlacak, CariBakiye FROM TBLCari ORDER BY Id");
    while (q.next())
        out += QStringLiteral("%1: %2 %3 %4\n")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    return out;
}

// The same after a full refresh of every card (the refresh is rolled back).
QString refreshedFigures(Database& db)
{
    // The refresh runs inside a transaction that is never committed. The figures are read while it
    // is still open, and the database keeps its own values once it ends.
    Transaction probe(db);
    QStringList codes;
    QSqlQuery q = db.exec("SELECT CariKod FROM TBLCari");
    while (q.next())
        codes << q.value(0).toString();
    LedgerService(db).CariBakiyeYenile(codes);
    return storedFigures(db);
}

} // namespace

// Registers the std::function type with Qt's type system so QTest::addColumn<Spoil> and QFETCH can
// carry a lambda as a row of test data.
Q_DECLARE_METATYPE(Spoil)

class TestGunlukFisService : public QObject {
    Q_OBJECT

    // An approved voucher: legs 1 and 3 billed, leg 2 with amounts but no
    // customer, the first fuel without a supplier, the second from one.
    static GunlukFis ornekFis()
    {
        // yeni puts the given rate on the header and on every leg. The
        // newVoucherTakesTheCompanyRate test counts 11 rates.
        GunlukFis f = GunlukFis::yeni(QDate(2026, 12, 1), 18);
        f.tarih = QDate(2026, 12, 1);
        f.plaka = "34 ABC 123";
        f.onay = true;
        f.dovizTipi = "TL";
        // The trailing spaces must be trimmed on save. The stored leg reads "Ankara", and its
        // ledger description reads "Ankara İzmir" with a single space.
        f.bacaklar[0] = bacak("C1", "ARAS LOJİSTİK", "Ankara    ", "İzmir", 2, 59);
        // This leg has a quantity and a price but no customer. It counts in every total (tutar
        // 500, VAT 90) but posts no ledger row.
        f.bacaklar[1] = bacak("", "", "Bursa", "Bolu", 1, 500);
        // A gross price with VAT included: 100 / 1,18 gives a net of 84,75 and VAT of 15,25. Leg 1
        // instead has VAT added: 2 x 59 = 118 plus 21,24.
        f.bacaklar[2] = bacak("C2", "ÇELİK TAŞIMA", "Bolu", "Düzce", 1, 100, 18, true);
        // tl() reads the comma as the decimal mark, so "150,5" is 150,50.
        f.yakit = tl("300");
        f.yakit2 = tl("150,5");
        f.yakitCariKod2 = "P1";
        f.yakitUnvan2 = "PETROL OFİSİ";
        f.harcirah = tl("20");
        f.diger = tl("7,25");
        return f;
    }

private slots:
    void approvedSavePostsTheRowsOfTheVoucher()
    {
        TestCompany c;
        c.addCustomer("C1", "ARAS LOJİSTİK");
        c.addCustomer("C2", "ÇELİK TAŞIMA");
        c.addCustomer("P1", "PETROL OFİSİ");
        GunlukFisService s(c.db());
        GunlukFis f = ornekFis();
        // kaydet writes the new Id back into f. The later oku and ledger calls depend on it.
        s.kaydet(f);
        QVERIFY(f.id > 0);

        // The stored voucher carries the calculated amounts and totals.
        const GunlukFis k = s.oku(f.id);
        QCOMPARE(k.bacaklar[0].tutar, tl("118"));
        QCOMPARE(k.bacaklar[0].kdvTutar, tl("21,24"));
        QCOMPARE(k.bacaklar[1].tutar, tl("500"));
        QCOMPARE(k.bacaklar[2].tutar, tl("84,75")); // in kuruş, as the window shows it
        QCOMPARE(k.bacaklar[2].kdvTutar, tl("15,25"));
        // Worked totals. Subtotal 118 + 500 + 84,75 = 702,75. VAT 21,24 + 90 + 15,25 = 126,49.
        // Grand total 829,24. Costs 300 + 150,5 + 20 + 7,25 = 477,75. Remainder 829,24 - 477,75 =
        // 351,49.
        QCOMPARE(k.araToplam, tl("702,75"));
        QCOMPARE(k.kdvToplam, tl("126,49"));
        QCOMPARE(k.genToplam, tl("829,24"));
        QCOMPARE(k.toplam, tl("477,75"));
        QCOMPARE(k.kalan, tl("351,49"));
        QCOMPARE(k.plaka, QString("34 ABC 123"));
        QCOMPARE(k.bacaklar[0].basla, QString("Ankara"));
        QVERIFY(k.onay);

        const QList<QVariantMap> rows = ledger(c.db(), f.id);
        // Leg 2 has no customer, so it produces no row.
        QCOMPARE(rows.size(), 6); // legs 1 and 3, two fuel rows, allowance, other
        // Rows that do not belong to a leg carry "<voucher id> Nolu Günlük Fiş" as their
        // description instead of a route.
        const QString nolu = QString::number(f.id) + " Nolu Günlük Fiş";
        struct Expected {
            const char *tipi, *islem, *kod, *unv;
            QString aciklama;
            const char *borc, *alacak;
        };
        // Leg rows debit the gross amount: C1 gets 118 + 21,24 = 139,24, and C2 gets 100 because
        // its VAT is already inside. The fuel rows are credits: the first has no supplier, the
        // second names P1. The allowance and the other costs are posted as "Muh. Tediye" with no
        // customer.
        const QList<Expected> expected = {
            { "Cari Borç", "Günlük İşlem C/H", "C1", "ARAS LOJİSTİK", "Ankara İzmir", "139,24", nullptr },
            { "Cari Borç", "Günlük İşlem C/H", "C2", "ÇELİK TAŞIMA", "Bolu Düzce", "100", nullptr },
            { "Cari Alacak", "MAZOT", nullptr, nullptr, nolu, nullptr, "300" },
            { "Cari Alacak", "MAZOT", "P1", "PETROL OFİSİ", nolu, nullptr, "150,5" },
            { "Muh. Tediye", "HARCIRAH", nullptr, nullptr, nolu, nullptr, "20" },
            { "Muh. Tediye", "DİĞER", nullptr, nullptr, nolu, nullptr, "7,25" },
        };
        for (int i = 0; i < rows.size(); ++i) {
            const QVariantMap& r = rows[i];
            const Expected& e = expected[i];
            QCOMPARE(r["Tipi"].toString(), QString::fromUtf8(e.tipi));
            QCOMPARE(r["IslemTuru"].toString(), QString::fromUtf8(e.islem));
            // A row without a customer must store a NULL code, not an empty string. The next
            // compare then only checks the text, since a null char pointer gives an empty QString.
            QCOMPARE(r["CariKod"].isNull(), e.kod == nullptr);
            QCOMPARE(r["CariKod"].toString(), QString::fromUtf8(e.kod));
            QCOMPARE(r["CariUnv"].toString(), QString::fromUtf8(e.unv));
            QCOMPARE(r["Aciklama"].toString(), e.aciklama);
            // The unused side of a row must be NULL, not a zero amount.
            QCOMPARE(r["Borc"].isNull(), e.borc == nullptr);
            QCOMPARE(r["Alacak"].isNull(), e.alacak == nullptr);
            if (e.borc)
                QCOMPARE(r["Borc"].value<Money>(), tl(e.borc));
            if (e.alacak)
                QCOMPARE(r["Alacak"].value<Money>(), tl(e.alacak));
            // The ledger date is the voucher date at the start of that day.
            QCOMPARE(r["Tarih"].toDateTime(), QDate(2026, 12, 1).startOfDay());
            QCOMPARE(r["Plaka"].toString(), QString("34 ABC 123"));
            QCOMPARE(r["KaynakId"].toLongLong(), f.id);
            // Both columns stay NULL on every voucher row, even though the voucher itself says
            // "TL".
            QVERIFY(r["YaziIle"].isNull());
            QVERIFY(r["DovizTipi"].isNull());
        }
        // Leg columns travel with the leg row only.
        QCOMPARE(rows[0]["KdvTutar"].value<Money>(), tl("21,24"));
        QCOMPARE(rows[0]["KdvOran"].toInt(), 18);
        QCOMPARE(rows[0]["Miktar"].toDouble(), 2.0);
        QCOMPARE(rows[0]["Fiyat"].toDouble(), 59.0);
        QCOMPARE(rows[0]["BelgeNo"].toString(), QString("F-C1"));
        QCOMPARE(rows[1]["KdvTutar"].value<Money>(), tl("15,25")); // VAT contained in the gross amount
        // rows[2] is the first fuel row, which carries none of the leg columns.
        QVERIFY(rows[2]["KdvTutar"].isNull());
        QVERIFY(rows[2]["BelgeNo"].isNull());

        // Stored balances follow the ledger, the fuel supplier's too.
        QCOMPARE(stored(c.db(), "C1"), tl("139,24"));
        QCOMPARE(stored(c.db(), "C2"), tl("100"));
        QCOMPARE(stored(c.db(), "P1"), tl("-150,5"));
    }

    void newVoucherTakesTheCompanyRateAndStoredOnesKeepTheirs()
    {
        TestCompany c;
        c.addCustomer("C1", "ARAS LOJİSTİK");
        GunlukFisService s(c.db());
        // The header rate followed by the ten leg rates, 11 numbers in all. An unset optional
        // shows as -1.
        auto rates = [](const GunlukFis& f) {
            QList<int> out { f.kdvOran.value_or(-1) };
            for (const GunlukFis::Bacak& b : f.bacaklar)
                out << b.kdvOran.value_or(-1);
            return out;
        };
        // A fresh company: 20 on the header and on all ten legs.
        GunlukFis eski = s.yeni();
        // The service's yeni dates the voucher today and takes the company rate, which is 20 in a
        // fresh company.
        QCOMPARE(eski.tarih, QDate::currentDate());
        QCOMPARE(rates(eski), QList<int>(11, 20));

        // A voucher stored at 18 before the firm changes its rate keeps 18.
        eski = GunlukFis::yeni(QDate(2023, 6, 30), 18);
        eski.bacaklar[0] = bacak("C1", "ARAS LOJİSTİK", "Ankara", "İzmir", 1, 100);
        s.kaydet(eski);
        // Changes the company rate to 10 after the voucher was stored at 18.
        FirmaAyarlari(c.db()).kaydet({ {}, 10 });
        // New vouchers follow the company setting. The stored voucher below still reads 18 on
        // every rate, so the rate is kept with the voucher and not looked up again when it is
        // read.
        QCOMPARE(rates(s.yeni()), QList<int>(11, 10));
        const GunlukFis okunan = s.oku(eski.id);
        QCOMPARE(rates(okunan), QList<int>(11, 18));
        // 1 x 100 at the stored 18 gives 18. At the company's new 10 it would give 10.
        QCOMPARE(okunan.bacaklar[0].kdvTutar, tl("18"));
    }

    // On the server every trip counts: a voucher's save sends its legs with
    // one statement, and their history, their customers' figures and the
    // COMMIT travel together, so ten legs cost no more trips than two.
    void serverSaveTripsDoNotGrowWithTheLegs()
    {
        TestCompany c;
        if (c.engine() != savu::test::Engine::Postgres)
            QSKIP("on the embedded engine a statement costs no trip");
        QStringList codes;
        for (int i = 1; i <= 10; ++i) {
            codes << QString("C%1").arg(i);
            c.addCustomer(codes.last(), QString("Cari %1").arg(i));
        }
        LedgerService(c.db()).CariBakiyeYenile(codes); // figures known: none is summed in full
        GunlukFisService s(c.db());
        // Returns the round trips of two saves of a voucher with the given number of legs: first
        // as a new voucher, then the same voucher again. Leg i goes to customer C(i+1) at price
        // 100 + i.
        auto trips = [&](int legs) {
            GunlukFis f = GunlukFis::yeni(QDate(2026, 12, 1), 18);
            f.plaka = "34 ABC 123";
            f.onay = true;
            f.dovizTipi = "TL";
            for (int i = 0; i < legs; ++i)
                f.bacaklar[i] = bacak(QString("C%1").arg(i + 1), QString("Cari %1").arg(i + 1), "Ankara", "İzmir", 1,
                    100 + i);
            f.yakit = tl("300");
            // The warm-up copy is saved twice under its own Id, so the measured f still starts
            // with Id 0 and the first measured save inserts a new voucher.
            GunlukFis first = f;
            s.kaydet(first); // its statements prepared on the server once
            s.kaydet(first);
            QList<qint64> counts;
            for (int save = 0; save < 2; ++save) { // a new voucher, then the same again
                const qint64 before = c.db().tripCount();
                // f is passed by reference. The first loop pass gives it an Id, so the second pass
                // re-saves the same voucher.
                s.kaydet(f);
                counts << c.db().tripCount() - before;
            }
            return counts;
        };
        // Both lists hold [new save, re-save] counts. Equal lists mean ten legs cost the same
        // trips as two.
        QCOMPARE(trips(10), trips(2));
        // Each call leaves two vouchers (the warm-up copy and f), each with its legs plus one fuel
        // row. That gives 2 x (10 + 1) + 2 x (2 + 1) = 28.
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='GunlukHesap'"), 2 * (10 + 1 + 2 + 1));
        // Only the ten-leg vouchers reach C10: price 109 x 1,18 = 128,62, posted by two vouchers,
        // gives 257,24.
        QCOMPARE(stored(c.db(), "C10"), tl("257,24"));
    }

    void unapprovedSaveStoresWithoutPosting()
    {
        TestCompany c;
        c.addCustomer("C1", "ARAS LOJİSTİK");
        GunlukFisService s(c.db());
        GunlukFis f = ornekFis();
        f.onay = false;
        // Without approval the voucher row and its totals are stored, but no ledger row is written
        // and no card balance moves.
        s.kaydet(f);
        QCOMPARE(c.count("TBLGunluk"), 1);
        QCOMPARE(c.count("TBLHesap"), 0);
        QCOMPARE(s.oku(f.id).genToplam, tl("829,24"));
        QCOMPARE(stored(c.db(), "C1"), Money());
    }

    void resavingKeepsOneSetOfRows()
    {
        TestCompany c;
        c.addCustomer("C1", "ARAS LOJİSTİK");
        c.addCustomer("C2", "ÇELİK TAŞIMA");
        c.addCustomer("C3", "DEMİR GIDA");
        // A ledger row written straight to the table and owned by no voucher. It must survive
        // every re-save and the final unapproval.
        c.db().insert(
            "TBLHesap", { { "CariKod", "C1" }, { "Borc", QVariant::fromValue(tl("1000")) }, { "Tipi", "Cari Borç" } });
        GunlukFisService s(c.db());
        GunlukFis f = ornekFis();
        s.kaydet(f);
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='GunlukHesap'"), 6);
        // 1139,24 is the direct 1000 row plus the voucher's 139,24.
        QCOMPARE(stored(c.db(), "C1"), tl("1139,24"));

        // Saved again unchanged: nothing is written, and the history has
        // nothing to tell.
        const QString saved = dump(c.db());
        const int entries = c.count("TBLGecmis");
        s.kaydet(f);
        QCOMPARE(dump(c.db()), saved);
        QCOMPARE(c.count("TBLGecmis"), entries);

        // One price changed: its row changes in place (same Id), and its
        // history entry names only what changed.
        const QList<QVariantMap> before = ledger(c.db(), f.id);
        // Marks the last history entry, so only the entries written by the next save are examined.
        const qint64 lastEntry = c.db().scalar("SELECT MAX(Id) FROM TBLGecmis").toLongLong();
        // Leg 3 has VAT included, so the new price of 200 becomes C2's whole debit.
        f.bacaklar[2].fiyat = 200;
        s.kaydet(f);
        const QList<QVariantMap> after = ledger(c.db(), f.id);
        QCOMPARE(after.size(), before.size());
        // Same row count and same Ids in the same order means the rows were updated where they
        // are, not deleted and inserted again.
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(after[i].value("Id"), before[i].value("Id"));
        QCOMPARE(stored(c.db(), "C2"), tl("200"));
        // Exactly one history entry is expected for TBLHesap (see the !e.next() check). Its
        // "after" text must name Borc and leave out unchanged columns such as CariUnv.
        QSqlQuery e = c.db().exec("SELECT Islem, Onceki, Sonraki FROM TBLGecmis WHERE Id > :n AND Tablo='TBLHesap'",
            { { "n", lastEntry } });
        QVERIFY(e.next());
        QCOMPARE(e.value(0).toString(), QStringLiteral("Değişiklik"));
        QVERIFY2(e.value(2).toString().contains("\"Borc\"") && !e.value(2).toString().contains("CariUnv"),
            qPrintable(e.value(2).toString()));
        QVERIFY(!e.next());

        // The leg moves to another customer: both stored balances follow.
        f.bacaklar[0].cariKod = "C3";
        f.bacaklar[0].cariUnv = "DEMİR GIDA";
        s.kaydet(f);
        QCOMPARE(stored(c.db(), "C1"), tl("1000"));
        QCOMPARE(stored(c.db(), "C3"), tl("139,24"));

        // Clearing the approval removes every row of the voucher, and only those.
        f.onay = false;
        s.kaydet(f);
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='GunlukHesap'"), 0);
        QCOMPARE(c.count("TBLHesap"), 1);
        QCOMPARE(stored(c.db(), "C3"), Money());
        QCOMPARE(stored(c.db(), "C2"), Money());
        QCOMPARE(stored(c.db(), "P1"), Money());
    }

    void legWithCustomerAndNoAmountPostsZero()
    {
        TestCompany c;
        c.addCustomer("C1", "ARAS LOJİSTİK");
        GunlukFisService s(c.db());
        // A second service instance on the same database supplies the new voucher. Leg 5 gets only
        // a customer, with no route, quantity or price.
        GunlukFis f = GunlukFisService(c.db()).yeni();
        f.onay = true;
        f.bacaklar[4].cariKod = "C1";
        f.bacaklar[4].cariUnv = "ARAS LOJİSTİK";
        s.kaydet(f);
        const QList<QVariantMap> rows = ledger(c.db(), f.id);
        QCOMPARE(rows.size(), 1);
        // The row exists with a zero debit and an empty description, because the leg has no route
        // to describe.
        QCOMPARE(rows[0]["Borc"].value<Money>(), Money());
        QCOMPARE(rows[0]["Aciklama"].toString(), QString());
    }

    // A refund is a credit entry, not a negative leg or cost: a negative cost
    // would lower the remainder and post nothing, a negative quantity would
    // post a negative debit.
    void refusedValuesWriteNothing_data()
    {
        // Each row applies one bad value to the sample voucher and names a part of the refusal
        // message. The row numbers in the messages count from 1, so bacaklar[2] is "3.".
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QString>("message");
        QTest::newRow("VAT rate") << Spoil([](GunlukFis& f) { f.bacaklar[2].kdvOran = -100; })
                                  << "3. satırın Kdv oranı";
        QTest::newRow("quantity") << Spoil([](GunlukFis& f) { f.bacaklar[0].miktar = -1; })
                                  << "1. satırın miktarı eksi olamaz";
        QTest::newRow("price") << Spoil([](GunlukFis& f) { f.bacaklar[1].fiyat = -0.01; })
                               << "2. satırın birim fiyatı eksi olamaz";
        QTest::newRow("fuel") << Spoil([](GunlukFis& f) { f.yakit = Money::fromInt(-500); })
                              << "\"Mazot\" tutarı eksi olamaz";
        QTest::newRow("commission") << Spoil([](GunlukFis& f) { f.komisyon = Money::fromDouble(-0.01); })
                                    << "\"Komisyon\" tutarı eksi olamaz";
        // A leg posts to an existing customer card only.
        QTest::newRow("title without code") << Spoil([](GunlukFis& f) { f.bacaklar[2].cariKod.clear(); })
                                            << "3. satırda \"ÇELİK TAŞIMA\" ünvanının cari kodu yok";
        QTest::newRow("code without card") << Spoil([](GunlukFis& f) { f.bacaklar[0].cariKod = "C9"; })
                                           << "1. satırdaki \"C9\" kodlu cari kartı bulunamadı";
    }
    void refusedValuesWriteNothing()
    {
        QFETCH(Spoil, spoil);
        QFETCH(QString, message);
        TestCompany c;
        c.addCustomer("C1", "ARAS LOJİSTİK");
        c.addCustomer("C2", "ÇELİK TAŞIMA");
        GunlukFisService s(c.db());
        GunlukFis f = ornekFis();
        // The refusal must come before anything is written: f keeps Id 0, and both tables stay
        // empty.
        spoil(f);
        try {
            s.kaydet(f);
            QFAIL("saved");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(f.id, qint64(0));
        QCOMPARE(c.count("TBLGunluk"), 0);
        QCOMPARE(c.count("TBLHesap"), 0);
    }

    // A failure at any statement of a save or a delete leaves everything as
    // it was before.
    void failureLeavesNothingHalfWritten_data()
    {
        // "yeni" saves a voucher that is not yet stored, "kaydet" re-saves a stored one, and "sil"
        // deletes a stored one.
        QTest::addColumn<QString>("operation");
        QTest::newRow("first save") << "yeni";
        QTest::newRow("re-save") << "kaydet";
        QTest::newRow("delete") << "sil";
    }
    void failureLeavesNothingHalfWritten()
    {
        QFETCH(QString, operation);
        TestCompany c;
        c.addCustomer("C1", "ARAS LOJİSTİK");
        c.addCustomer("C2", "ÇELİK TAŞIMA");
        c.addCustomer("C3", "DEMİR GIDA");
        c.addCustomer("P1", "PETROL OFİSİ");
        GunlukFisService s(c.db());
        GunlukFis saved = ornekFis();
        // The re-save and delete cases need a stored voucher first. For "yeni", saved keeps Id 0.
        if (operation != "yeni")
            s.kaydet(saved);
        // The edit moves leg 1 to C3 and adds leg 6 for C2. The save then touches rows and
        // balances of several cards, and so runs many statements.
        GunlukFis edited = saved;
        edited.bacaklar[0].cariKod = "C3";
        edited.bacaklar[0].cariUnv = "DEMİR GIDA";
        edited.bacaklar[5] = bacak("C2", "ÇELİK TAŞIMA", "Sivas", "Tokat", 3, 70);
        auto run = [&](GunlukFis& f) {
            if (operation == "sil")
                s.sil(f.id);
            else
                s.kaydet(f);
        };

        // Count the statements of the operation on a copy of the company.
        const QString before = dump(c.db());
        qint64 statements = 0;
        {
            Transaction probe(c.db());
            // Counts the statements of one full run. The transaction ending undoes it, and the
            // dump compare below confirms that.
            const qint64 start = c.db().statementCount();
            GunlukFis f = edited;
            run(f);
            statements = c.db().statementCount() - start;
        } // rolled back
        QCOMPARE(dump(c.db()), before);
        // Makes sure the operation runs enough statements for the failure loop to cover many
        // distinct points.
        QVERIFY(statements > 10);

        // Fails the operation once at each statement in turn, from the first to the last. The hook
        // counts statements and throws on number failAt, keeping the SQL text for the failure
        // message.
        for (qint64 failAt = 1; failAt <= statements; ++failAt) {
            qint64 n = 0;
            QString failed;
            c.db().setStatementHook([&](const QString& sql) {
                if (++n == failAt) {
                    failed = sql;
                    throw AppError("yapay hata");
                }
            });
            GunlukFis f = edited;
            QVERIFY_THROWS_EXCEPTION(AppError, run(f));
            // The hook is removed before the checks, so the dump's own queries are neither counted
            // nor failed.
            c.db().setStatementHook({});
            // A depth of 0 means the failed operation left no transaction open.
            QCOMPARE(c.db().transactionDepth(), 0);
            // The Id is not changed by a failed run, so a failed first save leaves it at 0 instead
            // of an Id whose insert was undone.
            QCOMPARE(f.id, edited.id);
            QVERIFY2(
                dump(c.db()) == before, qPrintable(QString("failure at statement %1: %2").arg(failAt).arg(failed)));
        }
    }

    // A save moves the stored figures by the difference it makes instead of
    // re-summing each customer; in every case a save has, the figures must
    // come out as a full refresh would leave them.
    void storedFiguresEqualAFullRefresh_data()
    {
        QTest::addColumn<Spoil>("change");
        QTest::addColumn<bool>("resave");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("neverComputed");
        // No change: the row then tests the re-save, delete or never-computed path alone.
        const Spoil same = [](GunlukFis&) {};
        QTest::newRow("new") << same << false << false << false;
        QTest::newRow("re-save") << same << true << false << false;
        QTest::newRow("leg moved to another customer") << Spoil([](GunlukFis& f) {
            f.bacaklar[0].cariKod = "C3";
            f.bacaklar[0].cariUnv = "DEMİR GIDA";
        }) << true << false << false;
        QTest::newRow("amounts changed") << Spoil([](GunlukFis& f) {
            f.bacaklar[2].fiyat = 1234.56;
            f.yakit2 = tl("99,99");
        }) << true << false << false;
        QTest::newRow("supplier moved") << Spoil([](GunlukFis& f) {
            f.yakitCariKod2 = "C1";
            f.yakitUnvan2 = "ARAS LOJİSTİK";
        }) << true << false << false;
        QTest::newRow("supplier cleared") << Spoil([](GunlukFis& f) {
            f.yakitCariKod2.clear();
            f.yakitUnvan2.clear();
        }) << true << false << false;
        // A default Bacak empties leg 1, so its posting has to disappear.
        QTest::newRow("leg removed") << Spoil([](GunlukFis& f) { f.bacaklar[0] = GunlukFis::Bacak(); }) << true
                                     << false << false;
        QTest::newRow("leg added") << Spoil([](GunlukFis& f) { f.bacaklar[7] = bacak("C3", "DEMİR", "A", "B", 2, 35); })
                                   << true << false << false;
        QTest::newRow("approval cleared") << Spoil([](GunlukFis& f) { f.onay = false; }) << true << false << false;
        QTest::newRow("deleted") << same << false << true << false;
        // The collation finds the card whatever the case of the code typed.
        QTest::newRow("code in another case")
            << Spoil([](GunlukFis& f) { f.bacaklar[5] = bacak("c1", "ARAS", "A", "B", 1, 10); }) << true << false
            << false;
        // The figures of C1 and P1 are set to NULL after the first save. A re-save or delete must
        // then produce them in full.
        QTest::newRow("figures never computed") << same << true << false << true;
        QTest::newRow("never computed, deleted") << same << false << true << true;
    }
    void storedFiguresEqualAFullRefresh()
    {
        QFETCH(Spoil, change);
        QFETCH(bool, resave);
        QFETCH(bool, remove);
        QFETCH(bool, neverComputed);
        TestCompany c;
        Database& db = c.db();
        for (const char* code : { "C1", "C2", "C3", "P1" })
            c.addCustomer(code, QString("FİRMA ") + code);
        // A card with an empty code, with its own posting under the empty code. It has to come out
        // the same as after a refresh too.
        c.addCustomer("", "KODSUZ FİRMA");
        LedgerService ledger(db);
        ledger.post({ { "CariKod", "C1" }, { "Borc", QVariant::fromValue(tl("1000")) }, { "Tipi", "Cari Borç" } });
        ledger.post({ { "CariKod", "C3" }, { "Alacak", QVariant::fromValue(tl("77,5")) }, { "Tipi", "Cari Alacak" } });
        ledger.post({ { "CariKod", "" }, { "Borc", QVariant::fromValue(tl("5")) }, { "Tipi", "Cari Borç" } });
        // Figures start out computed for every card, including the empty code, so only the voucher
        // operation can make them differ from a refresh.
        ledger.CariBakiyeYenile(QStringList { "C1", "C2", "C3", "P1", "" });
        GunlukFisService s(db);
        GunlukFis f = ornekFis();
        s.kaydet(f);
        if (neverComputed)
            db.exec("UPDATE TBLCari SET CariBorc=NULL, CariAlacak=NULL, CariBakiye=NULL WHERE CariKod IN ('C1','P1')");
        if (resave) {
            change(f);
            s.kaydet(f);
        }
        if (remove)
            s.sil(f.id);
        const QString figures = storedFigures(db);
        // A NULL first figure prints as "C1:  ", so the absence of ":  " shows that every card has
        // a debit figure.
        QVERIFY2(!figures.contains(":  "), qPrintable(figures)); // every figure computed
        // The figures the operation left must equal those a full refresh of every card produces.
        QCOMPARE(figures, refreshedFigures(db));
    }

    void deleteRemovesVoucherRowsAndBalances()
    {
        TestCompany c;
        c.addCustomer("C1", "ARAS LOJİSTİK");
        c.addCustomer("C2", "ÇELİK TAŞIMA");
        c.addCustomer("P1", "PETROL OFİSİ");
        GunlukFisService s(c.db());
        GunlukFis a = ornekFis();
        GunlukFis b = ornekFis();
        s.kaydet(a);
        s.kaydet(b);
        // Two identical vouchers give C1 2 x 139,24 = 278,48.
        QCOMPARE(stored(c.db(), "C1"), tl("278,48"));
        s.sil(a.id);
        QCOMPARE(c.count("TBLGunluk"), 1);
        // Only voucher a's rows go. b keeps all six, and C1 and P1 fall back to what b alone
        // posts.
        QCOMPARE(c.count("TBLHesap", "KaynakId=:id", { { "id", a.id } }), 0);
        QCOMPARE(c.count("TBLHesap", "KaynakId=:id", { { "id", b.id } }), 6);
        QCOMPARE(stored(c.db(), "C1"), tl("139,24"));
        QCOMPARE(stored(c.db(), "P1"), tl("-150,5"));
        // Reading a deleted voucher throws.
        QVERIFY_THROWS_EXCEPTION(AppError, s.oku(a.id));
        // A window still holding the deleted voucher cannot post it again.
        QVERIFY_THROWS_EXCEPTION(AppError, s.kaydet(a));
        QCOMPARE(c.count("TBLGunluk"), 1);
        QCOMPARE(c.count("TBLHesap"), 6);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestGunlukFisService)
#include "tst_gunlukfisservice.moc"
