// The rules of rows entered by hand into the ledger, without windows.
#include "accounts/HesapIslemService.h"
#include "db/LedgerService.h"
#include "db/LedgerTerms.h"
#include "support/TestCompany.h"

#include <QTest>
#include <limits>

using namespace savu;
using savu::test::TestCompany;

namespace {

// The largest Money there is, a count of qint64's maximum. In typed form that is
// 922.337.203.685.477,5807, since typedAmounts shows a count unit of 0,0001.
const Money EnBuyuk = Money::fromCount(std::numeric_limits<qint64>::max());

// Reads one figure from a customer's card. The column name is spliced into the SQL text; the code
// is bound as a parameter. A NULL goes through Money::fromVariant.
Money stored(TestCompany& c, const QString& column, const QString& code)
{
    return Money::fromVariant(
        c.db().scalar(QStringLiteral("SELECT %1 FROM TBLCari WHERE CariKod=:k").arg(column), { { "k", code } }));
}

// Builds a hand-typed customer debit. Its title ("eski ünvan") differs from the card's, like a
// stale box in the dialog.
HesapGirisi cariBorc(const QString& code, double amount)
{
    HesapGirisi g = HesapIslemService::yeni(GirisTuru::CariBorc, QDate(2026, 3, 7));
    g.cariKod = code;
    g.cariUnv = "eski ünvan";
    g.tutar = Money::fromDouble(amount);
    return g;
}

// Runs f and returns the AppError message it threw, or an empty string if it returned normally.
// Any other exception propagates and fails the test.
QString refusal(const std::function<void()>& f)
{
    try {
        f();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestHesapIslem : public QObject {
    Q_OBJECT
private slots:
    // Maps the ledger's Tipi text to an entry kind. Kinds without a dialog here, including an
    // empty Tipi, map to none.
    void kindsAndTheirDialogs_data()
    {
        QTest::addColumn<QString>("tipi");
        QTest::addColumn<int>("tur"); // -1: no dialog
        QTest::newRow("Cari Borç") << "Cari Borç" << int(GirisTuru::CariBorc);
        QTest::newRow("Cari Alacak") << "Cari Alacak" << int(GirisTuru::CariAlacak);
        QTest::newRow("Pers. Borç") << "Pers. Borç" << int(GirisTuru::PersBorc);
        QTest::newRow("Pers. Alacak") << "Pers. Alacak" << int(GirisTuru::PersAlacak);
        QTest::newRow("Muh. Tahsilat") << "Muh. Tahsilat" << int(GirisTuru::MuhTahsilat);
        QTest::newRow("Muh. Tediye") << "Muh. Tediye" << int(GirisTuru::MuhTediye);
        QTest::newRow("multi-line collection") << "Muh. Tahsil" << -1;
        QTest::newRow("card spending") << "KrediKartı" << -1;
        QTest::newRow("no kind") << "" << -1;
    }
    void kindsAndTheirDialogs()
    {
        QFETCH(QString, tipi);
        QFETCH(int, tur);
        // For every kind found, tanimi must give back the very same Tipi text, so reading a row's
        // kind and writing it again round-trips.
        const auto found = HesapGirisi::turOf(tipi);
        QCOMPARE(found ? int(*found) : -1, tur);
        if (found)
            QCOMPARE(HesapGirisi::tanimi(*found).tipi, tipi);
    }

    // An amount is a count of ten-thousandths: "1.250,50" is 12505000 and "0,0001" is 1. For
    // refusals, only part of the message is checked.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count"); // when read
        QTest::addColumn<QString>("message"); // part of the refusal
        QTest::newRow("Turkish") << "1.250,50" << qint64(12505000) << "";
        QTest::newRow("four decimals") << "0,0001" << qint64(1) << "";
        QTest::newRow("negative is read") << "-5" << qint64(-50000) << "";
        QTest::newRow("largest") << "922.337.203.685.477,5807" << std::numeric_limits<qint64>::max() << "";
        // One count past the qint64 range is refused instead of wrapping.
        QTest::newRow("one more") << "922.337.203.685.477,5808" << qint64(0) << "Tutar çok büyük";
        QTest::newRow("far too large") << "99999999999999999999" << qint64(0) << "en fazla 922.337.203.685.477,5807";
        QTest::newRow("five decimals") << "1,00001" << qint64(0) << "dört ondalık";
        // A dot followed by five digits is taken as decimals and refused, not read as a thousands
        // group.
        QTest::newRow("five decimals after a point") << "1.00001" << qint64(0) << "dört ondalık";
        QTest::newRow("empty") << "  " << qint64(0) << "Lütfen tutarı girin";
        QTest::newRow("letters") << "on lira" << qint64(0) << "bir tutar değil";
    }
    void typedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        QFETCH(QString, message);
        Money m;
        // m is only compared when nothing was refused, so its value after a refusal does not
        // matter.
        const QString refused = refusal([&] { m = HesapGirisi::tutarOku(text); });
        if (message.isEmpty()) {
            QCOMPARE(refused, QString());
            QCOMPARE(m.count(), count);
        } else {
            QVERIFY2(refused.contains(message), qPrintable(refused));
        }
    }

    // Which side (Borc or Alacak) each kind writes, and which party boxes it keeps. Per the rows,
    // customer kinds keep CariKod, personnel kinds keep only the title, and miscellaneous kinds
    // keep neither. The customer debit alone drops the plate.
    void eachKindWritesItsSideAndParty_data()
    {
        QTest::addColumn<int>("tur");
        QTest::addColumn<QString>("tipi");
        QTest::addColumn<bool>("borc");
        QTest::addColumn<QString>("kod"); // stored CariKod; "<null>": none
        QTest::addColumn<QString>("unvan");
        QTest::addColumn<QString>("plaka");
        QTest::newRow("customer debit") << int(GirisTuru::CariBorc) << "Cari Borç" << true << "7"
                                        << "Yedi Ltd"
                                        << "<null>";
        QTest::newRow("customer collection") << int(GirisTuru::CariAlacak) << "Cari Alacak" << false << "7"
                                             << "Yedi Ltd"
                                             << "34 AB 12";
        QTest::newRow("personnel payment") << int(GirisTuru::PersBorc) << "Pers. Borç" << true << "<null>"
                                           << "Şükrü Işık"
                                           << "34 AB 12";
        QTest::newRow("personnel receivable") << int(GirisTuru::PersAlacak) << "Pers. Alacak" << false << "<null>"
                                              << "Şükrü Işık"
                                              << "34 AB 12";
        QTest::newRow("misc collection") << int(GirisTuru::MuhTahsilat) << "Muh. Tahsilat" << true << "<null>"
                                         << "<null>"
                                         << "34 AB 12";
        QTest::newRow("misc payment") << int(GirisTuru::MuhTediye) << "Muh. Tediye" << false << "<null>"
                                      << "<null>"
                                      << "34 AB 12";
    }
    void eachKindWritesItsSideAndParty()
    {
        QFETCH(int, tur);
        QFETCH(QString, tipi);
        QFETCH(bool, borc);
        QFETCH(QString, kod);
        QFETCH(QString, unvan);
        QFETCH(QString, plaka);
        TestCompany c;
        c.addCustomer("7", "Yedi Ltd");
        HesapGirisi g = HesapIslemService::yeni(GirisTuru(tur), QDate(2026, 2, 1));
        QCOMPARE(g.tarih, QDate(2026, 2, 1));
        // The dialog hands over whatever its boxes hold; the kind decides what is kept.
        g.cariKod = "7";
        // Personnel kinds get a person's name, so the row can check that this title, unlike a
        // customer's, is stored as given.
        g.cariUnv = g.tanim().taraf == Taraf::Personel ? "Şükrü Işık" : "Yedi Ltd";
        g.plaka = "34 AB 12";
        g.islemTuru = "NAKLİYE";
        g.aciklama = "Mart";
        g.tutar = Money::fromDouble(1250.5);
        // Saving an entry with no id adds a row and returns its id.
        const qint64 id = HesapIslemService(c.db()).kaydet(g);
        const QVariantMap r = c.db().fetch("TBLHesap", id);
        // SQL NULL shows as "<null>", so the table can tell a dropped column from an empty string.
        auto text = [&](const char* col) { return r[col].isNull() ? QString("<null>") : r[col].toString(); };
        QCOMPARE(text("Tipi"), tipi);
        QCOMPARE(text("CariKod"), kod);
        QCOMPARE(text("CariUnv"), unvan);
        QCOMPARE(text("Plaka"), plaka);
        QCOMPARE(text("IslemTuru"), QString("NAKLİYE"));
        QCOMPARE(text("Aciklama"), QString("Mart"));
        // The date is stored as a date-time at the start of that day.
        QCOMPARE(r["Tarih"].toDateTime(), QDate(2026, 2, 1).startOfDay());
        QCOMPARE(r[borc ? "Borc" : "Alacak"].value<Money>(), Money::fromDouble(1250.5));
        // The unused side stays NULL, not zero.
        QVERIFY(r[borc ? "Alacak" : "Borc"].isNull());
        // Hand-made rows carry no source; rows with one (like a voucher's) are not opened by oku.
        QVERIFY(r["KaynakAdi"].isNull());
        QVERIFY(r["KaynakId"].isNull());
        // The customer's stored figures follow a customer row at once.
        const bool cari = g.tanim().taraf == Taraf::Cari;
        // A customer row moves the card's balance at once: +1250,5 for a debit, -1250,5 for a
        // collection. Other kinds leave the card at zero.
        QCOMPARE(stored(c, "CariBakiye", "7"), cari ? Money::fromDouble(borc ? 1250.5 : -1250.5) : Money());
    }

    void refusedEntriesWriteNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "zero"
                              << "Tutar sıfır olamaz.";
        QTest::newRow("negative") << "negative"
                                  << "Tutar eksi olamaz";
        QTest::newRow("no amount") << "none"
                                   << "Lütfen tutarı girin.";
        QTest::newRow("no date") << "date"
                                 << "Lütfen tarihi girin.";
        QTest::newRow("no customer") << "customer"
                                     << "Lütfen bir cari seçin.";
        QTest::newRow("long text") << "text"
                                   << "\"Açıklama\" alanı en fazla 200 karakter";
    }
    void refusedEntriesWriteNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        TestCompany c;
        c.addCustomer("1", "Bir");
        HesapIslemService s(c.db());
        // A first valid row of 10, which every refusal below must leave untouched.
        const qint64 id = s.kaydet(cariBorc("1", 10));
        // Each fault is tried both as a new entry (id 0) and as an edit of the saved row.
        for (const qint64 target : { qint64(0), id }) {
            HesapGirisi g = cariBorc("1", 25);
            g.id = target;
            if (field == "zero")
                g.tutar = Money();
            else if (field == "negative")
                g.tutar = Money::fromInt(-25);
            else if (field == "none")
                g.tutar.reset();
            else if (field == "date")
                g.tarih = QDate();
            else if (field == "customer")
                g.cariKod.clear();
            else if (field == "text")
                g.aciklama = QString(201, QChar(u'ş'));
            const QString refused = refusal([&] { s.kaydet(g); });
            QVERIFY2(refused.contains(message), qPrintable(refused));
        }
        // After the refusals there is still one row, with its own amount and balance unchanged.
        QCOMPARE(c.count("TBLHesap"), qint64(1));
        QCOMPARE(c.db().fetch("TBLHesap", id)["Borc"].value<Money>(), Money::fromInt(10));
        QCOMPARE(stored(c, "CariBakiye", "1"), Money::fromInt(10));
    }

    void largestAmountThatFitsTheCustomersFigures()
    {
        TestCompany c;
        c.addCustomer("1", "Bir");
        c.addCustomer("2", "İki");
        HesapIslemService s(c.db());
        // The amount passed is overwritten at once with the largest one.
        HesapGirisi g = cariBorc("1", 0);
        g.tutar = EnBuyuk;
        const qint64 id = s.kaydet(g);
        QCOMPARE(c.db().fetch("TBLHesap", id)["Borc"].value<Money>(), EnBuyuk);
        QCOMPARE(stored(c, "CariBakiye", "1"), EnBuyuk);
        // Any further debit of this customer would take its figures out of
        // range: refused with nothing written, without summing the whole
        // ledger (a sum of all customers past the range fails the report
        // that takes it, with a message, instead).
        HesapGirisi more = cariBorc("1", 0.0001);
        // One count (0,0001) more would overflow the debit figure.
        const QString refused = refusal([&] { s.kaydet(more); });
        QVERIFY2(refused.contains("en büyük tutarı"), qPrintable(refused));
        QCOMPARE(c.count("TBLHesap"), qint64(1));
        // The refused save left the debit figure at the largest amount too.
        QCOMPARE(stored(c, "CariBorc", "1"), EnBuyuk);
        // The other side has room; and the row itself may be lowered.
        HesapGirisi collection = HesapIslemService::yeni(GirisTuru::CariAlacak, QDate(2026, 3, 8));
        collection.cariKod = "1";
        collection.tutar = EnBuyuk;
        // The collection side has its own figure, so a collection of the full amount fits and
        // brings the balance back to zero.
        s.kaydet(collection);
        QCOMPARE(stored(c, "CariBakiye", "1"), Money());
        g.id = id;
        // An edit replaces the row's old amount rather than adding to it. The balance becomes (max
        // - 1) debit against the max collection, i.e. -1, with no overflow on the way.
        g.tutar = EnBuyuk - Money::fromInt(1);
        s.kaydet(g);
        QCOMPARE(stored(c, "CariBakiye", "1"), -Money::fromInt(1));
    }

    // An entry's save or deletion moves its customers' stored figures by the
    // row's own amounts: nothing sums other rows, of the ledger or of the
    // customer, however many there are.
    void savesSumNoOtherRows()
    {
        TestCompany c;
        c.addCustomer("1", "Bir");
        c.addCustomer("2", "İki");
        HesapIslemService s(c.db());
        s.kaydet(cariBorc("1", 40));
        // Recomputes the stored figures from the ledger before the hook is set, so that
        // recompute's sums are not counted.
        LedgerService(c.db()).CariBakiyeYenile(QStringList { "1", "2" });
        QStringList statements;
        // From here on, every SQL statement is recorded and then checked for SUM( and COUNT(.
        c.db().setStatementHook([&](const QString& sql) { statements << sql; });
        const qint64 id = s.kaydet(cariBorc("1", 100));
        HesapGirisi g = s.oku(id);
        g.cariKod = "2";
        g.tutar = Money::fromInt(90);
        s.kaydet(g);
        HesapGirisi collection = HesapIslemService::yeni(GirisTuru::CariAlacak, QDate(2026, 3, 8));
        collection.cariKod = "2";
        collection.tutar = Money::fromInt(15);
        s.kaydet(collection);
        // Customer 2 holds the moved 90 debit less the 15 collection: 75.
        QCOMPARE(stored(c, "CariBakiye", "2"), Money::fromInt(75));
        // sil takes the row's surum as oku returns it now, after the edit above.
        s.sil(id, s.oku(id).surum);
        c.db().setStatementHook({});
        for (const QString& sql : std::as_const(statements))
            QVERIFY2(!sql.contains("SUM(", Qt::CaseInsensitive) && !sql.contains("COUNT(", Qt::CaseInsensitive),
                qPrintable(sql));
        // Customer 1 is back to the first 40. Customer 2, having lost the deleted 90, keeps only
        // the collection: no debit and -15.
        QCOMPARE(stored(c, "CariBorc", "1"), Money::fromInt(40));
        QCOMPARE(stored(c, "CariBakiye", "1"), Money::fromInt(40));
        QCOMPARE(stored(c, "CariBorc", "2"), Money());
        QCOMPARE(stored(c, "CariBakiye", "2"), -Money::fromInt(15));
    }

    void editMovesRowBetweenCustomers()
    {
        TestCompany c;
        c.addCustomer("1", "Bir");
        c.addCustomer("2", "İki Ticaret");
        HesapIslemService s(c.db());
        s.kaydet(cariBorc("1", 40));
        const qint64 id = s.kaydet(cariBorc("1", 100));
        // Both debits count: 40 + 100.
        QCOMPARE(stored(c, "CariBakiye", "1"), Money::fromInt(140));

        HesapGirisi g = s.oku(id);
        QCOMPARE(g.tur, GirisTuru::CariBorc);
        QCOMPARE(g.cariUnv, QString("Bir")); // the title as the card had it
        g.cariKod = "2";
        g.cariUnv = "whatever the box showed";
        g.tutar = Money::fromInt(90);
        // Saving an entry that has an id updates that row and returns the same id; the row count
        // stays at two.
        QCOMPARE(s.kaydet(g), id); // changed in place
        QCOMPARE(c.count("TBLHesap"), qint64(2));
        const QVariantMap r = c.db().fetch("TBLHesap", id);
        QCOMPARE(r["CariKod"].toString(), QString("2"));
        // The stored title comes from the new customer's card, not from what the entry held.
        QCOMPARE(r["CariUnv"].toString(), QString("İki Ticaret"));
        QCOMPARE(stored(c, "CariBakiye", "2"), Money::fromInt(90));
        // The moved 100 leaves customer 1's figures, and only its first 40 stays.
        QCOMPARE(stored(c, "CariBorc", "1"), Money::fromInt(40));
        QCOMPARE(stored(c, "CariBakiye", "1"), Money::fromInt(40));
    }

    void editKeepsWhatTheDialogDoesNotShow()
    {
        TestCompany c;
        c.addCustomer("1", "Bir");
        // A multi-line row with more columns than the dialog shows, and an
        // older row without a customer.
        const qint64 leg = LedgerService(c.db()).post({ { "Tarih", QDate(2026, 1, 5) }, { "Tipi", "Cari Borç" },
            { "CariKod", "1" }, { "CariUnv", "Bir" }, { "Borc", QVariant::fromValue(Money::fromInt(118)) },
            { "KdvTutar", QVariant::fromValue(Money::fromInt(18)) }, { "KdvOran", 18 }, { "KaynakAdi", "CokluHesap1" },
            { "KaynakId", 0 }, { "BelgeNo", "A-1" }, { "DovizTipi", "USD" }, { "Miktar", 2.5 } });
        const qint64 fuel = LedgerService(c.db()).post({ { "Tarih", QDate(2026, 1, 5) }, { "Tipi", "Cari Alacak" },
            { "IslemTuru", "MAZOT" }, { "Alacak", QVariant::fromValue(Money::fromInt(50)) } });
        // A voucher's own row is the voucher's: not opened here.
        const qint64 voucher = LedgerService(c.db()).post({ { "Tarih", QDate(2026, 1, 5) }, { "Tipi", "Cari Borç" },
            { "CariKod", "1" }, { "Borc", QVariant::fromValue(Money::fromInt(1)) }, { "KaynakAdi", "GunlukHesap" },
            { "KaynakId", 9 } });
        // A row whose source is a voucher is refused by oku with a message naming its KaynakId
        // (9).
        QVERIFY(refusal([&] { HesapIslemService(c.db()).oku(voucher); }).contains("9 numaralı günlük sefer fişi"));
        HesapIslemService s(c.db());
        HesapGirisi g = s.oku(leg);
        g.aciklama = "düzeltildi";
        // Saving the edited entry updates its own fields and leaves the columns it does not carry
        // as they were.
        s.kaydet(g);
        const QVariantMap r = c.db().fetch("TBLHesap", leg);
        QCOMPARE(r["Aciklama"].toString(), QString("düzeltildi"));
        QCOMPARE(r["KdvTutar"].value<Money>(), Money::fromInt(18));
        QCOMPARE(r["KaynakAdi"].toString(), QString("CokluHesap1"));
        QCOMPARE(r["BelgeNo"].toString(), QString("A-1"));
        QCOMPARE(r["DovizTipi"].toString(), QString("USD"));
        QCOMPARE(r["Miktar"].toDouble(), 2.5);

        // A row that never had a customer may be changed without one; a new one may not.
        HesapGirisi f = s.oku(fuel);
        QCOMPARE(f.tur, GirisTuru::CariAlacak);
        f.tutar = Money::fromInt(55);
        // A row that had no customer can be saved again without one.
        s.kaydet(f);
        QCOMPARE(c.db().fetch("TBLHesap", fuel)["Alacak"].value<Money>(), Money::fromInt(55));
        // With id 0 the same entry counts as new, and a new entry needs a customer.
        f.id = 0;
        QCOMPARE(refusal([&] { s.kaydet(f); }), QString("Lütfen bir cari seçin."));
    }

    void rowsNoDialogEdits()
    {
        TestCompany c;
        const qint64 card = LedgerService(c.db()).post({ { "Tipi", "KrediKartı" } });
        // A card row is refused by oku. An id past the last row gives a not-found message instead.
        QVERIFY(refusal([&] { HesapIslemService(c.db()).oku(card); }).contains("kredi kartı harcaması"));
        QVERIFY(refusal([&] { HesapIslemService(c.db()).oku(card + 1); }).contains("bulunamadı"));
    }

    void deleteRules()
    {
        TestCompany c;
        c.addCustomer("1", "Bir");
        HesapIslemService s(c.db());
        s.kaydet(cariBorc("1", 40));
        const qint64 id = s.kaydet(cariBorc("1", 100));
        const qint64 card = LedgerService(c.db()).post({ { "Tipi", "KrediKartı" }, { "CariKod", "1" },
            { "Borc", QVariant::fromValue(Money::fromInt(7)) }, { "KaynakAdi", "KrediKart" }, { "KaynakId", 1 } });
        // A raw post moves no figures, so they are recomputed here: 40 + 100 + 7 = 147.
        LedgerService(c.db()).CariBakiyeYenile("1"); // as the card's own save keeps the figures

        const QVariantMap kart { { "Tipi", "KrediKartı" } };
        // Deleting a card row is refused with exactly silmeEngeli's text for that kind, and all
        // three rows stay.
        QCOMPARE(refusal([&] { s.sil(card); }), HesapIslemService::silmeEngeli(kart));
        QCOMPARE(HesapIslemService::silmeEngeli(kart),
            QString("İşlem Kredi Kartı Hareketinden yapılmış silinemez.\n"
                    "Bu işlemi Kredi Kartı hareketlerinden silebilirsiniz."));
        QCOMPARE(c.count("TBLHesap"), qint64(3));

        s.sil(id);
        QCOMPARE(c.count("TBLHesap"), qint64(2));
        // Deleting the 100 debit takes it off the balance: 147 - 100 = 47.
        QCOMPARE(stored(c, "CariBakiye", "1"), Money::fromInt(47));
        // Deleting the same id again is refused as already deleted.
        QVERIFY(refusal([&] { s.sil(id); }).contains("silinmiş"));
    }
};

// Runs without a GUI application object; nothing here opens a window.
QTEST_GUILESS_MAIN(TestHesapIslem)
#include "tst_hesapislem.moc"
