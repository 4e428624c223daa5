// Multi-line entry without windows: the kind of each line, the lines that are
// left out, the refusals, and a sheet posted whole or not at all.
#include "accounts/CokluHesapModel.h"
#include "accounts/CokluHesapService.h"
#include "db/LedgerService.h"
#include "support/MoneyText.h"
#include "support/TestCompany.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>

using namespace savu;
using savu::test::TestCompany;

namespace {

// The posting date shared by every sheet in these tests.
const QDate Gun(2026, 3, 14);

// Builds one sheet line. An empty code means no customer, so title and currency stay empty;
// otherwise the title is "Ünvan " plus the code and the currency is "TL". Amounts are parsed and
// dereferenced, so callers pass text that parses, such as "15,5" with a decimal comma.
CokluHesapSatiri satir(const QString& kod, const QString& borc, const QString& alacak)
{
    CokluHesapSatiri s;
    s.cariKod = kod;
    s.unvan = kod.isEmpty() ? QString() : "Ünvan " + kod;
    s.doviz = kod.isEmpty() ? QString() : "TL";
    s.borc = *Money::parse(borc);
    s.alacak = *Money::parse(alacak);
    return s;
}

// Reads one figure column of a customer back as Money. The column name is spliced into the SQL, so
// only the test's own names are passed.
Money stored(TestCompany& c, const QString& column, const QString& code)
{
    return Money::fromVariant(
        c.db().scalar(QStringLiteral("SELECT %1 FROM TBLCari WHERE CariKod=:k").arg(column), { { "k", code } }));
}

// Every ledger row and customer figure, to compare before and after.
QString dump(Database& db)
{
    // Joins every column of every row with '|' and ends each row with a newline, so any changed,
    // added or removed ledger row or customer figure changes the string.
    QString out;
    for (const QString& sql : { QStringLiteral("SELECT * FROM TBLHesap ORDER BY Id"),
             QStringLiteral("SELECT CariKod, CariBorc, CariAlacak, CariBakiye FROM TBLCari ORDER BY Id") }) {
        QSqlQuery q = db.exec(sql);
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                out += q.value(i).toString() + '|';
            out += '\n';
        }
    }
    return out;
}

} // namespace

class TestCokluHesap : public QObject {
    Q_OBJECT
private slots:
    void kindOfALine_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("borc");
        QTest::addColumn<QString>("alacak");
        QTest::addColumn<QString>("tipi");
        // The kind comes from the side and the presence of a customer. With a code, a line is Cari
        // Borç or Cari Alacak. With an empty or blank code, a debit is Muh. Tahsil and a credit is
        // Muh. Tediye, and 0,01 is enough to count. Both sides zero give no kind.
        QTest::newRow("debit, customer") << "C1"
                                         << "10"
                                         << "0"
                                         << "Cari Borç";
        QTest::newRow("credit, customer") << "C1"
                                          << "0"
                                          << "10"
                                          << "Cari Alacak";
        QTest::newRow("debit, nobody") << ""
                                       << "10"
                                       << "0"
                                       << "Muh. Tahsil";
        QTest::newRow("credit, nobody") << ""
                                        << "0"
                                        << "0,01"
                                        << "Muh. Tediye";
        QTest::newRow("blank code is nobody") << "  "
                                              << "10"
                                              << "0"
                                              << "Muh. Tahsil";
        QTest::newRow("no amount") << "C1"
                                   << "0"
                                   << "0"
                                   << "";
    }
    void kindOfALine()
    {
        QFETCH(QString, kod);
        QFETCH(QString, borc);
        QFETCH(QString, alacak);
        QFETCH(QString, tipi);
        // tipi is static and needs no database.
        QCOMPARE(CokluHesapService::tipi(satir(kod, borc, alacak)), tipi);
    }

    void sheetIsPostedLineByLine()
    {
        TestCompany c;
        c.addCustomer("C1", "Akın Nakliyat");
        c.addCustomer("C2", "Bora Ticaret");
        // C2 already has a debit of 40 from outside the sheet, so its stored figures must include
        // earlier ledger rows and not only this sheet.
        c.db().insert("TBLHesap", { { "CariKod", "C2" }, { "Tipi", "Cari Borç" }, { "Borc", "40" } });
        // The document number has surrounding spaces and is stored trimmed as "B-77".
        CokluHesapFisi f { Gun, " B-77 ", {} };
        f.satirlar << satir("C1", "123456,78", "0");
        // Lines with no code and no amount are skipped, so these six lines post four rows.
        f.satirlar << satir("", "0", "0") << satir("", "0", "0"); // two empty lines in a row
        f.satirlar << satir("", "0", "50");
        f.satirlar << satir("C2", "0", "15,5");
        f.satirlar << satir("", "7", "0");
        f.satirlar[0].plaka = "34 XY 99";
        f.satirlar[0].islemTuru = "NAKLİYE";
        f.satirlar[0].aciklama = "Mart seferi";
        f.satirlar[0].doviz = "USD";
        // kaydet returns the ids of the posted rows in sheet order.
        const QList<qint64> ids = CokluHesapService(c.db()).kaydet(f);
        QCOMPARE(ids.size(), 4);
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='CokluHesap1'"), qint64(4));

        const QVariantMap r = c.db().fetch("TBLHesap", ids[0]);
        QCOMPARE(r["Tarih"].toDateTime().date(), Gun);
        QCOMPARE(r["Tipi"].toString(), QString("Cari Borç"));
        QCOMPARE(r["CariKod"].toString(), QString("C1"));
        QCOMPARE(r["CariUnv"].toString(), QString("Ünvan C1"));
        QCOMPARE(r["Plaka"].toString(), QString("34 XY 99"));
        QCOMPARE(r["IslemTuru"].toString(), QString("NAKLİYE"));
        QCOMPARE(r["Aciklama"].toString(), QString("Mart seferi"));
        QCOMPARE(r["DovizTipi"].toString(), QString("USD"));
        QCOMPARE(r["BelgeNo"].toString(), QString("B-77"));
        QCOMPARE(r["KaynakId"].toLongLong(), qint64(0));
        QCOMPARE(r["KdvTutar"].value<Money>(), Money());
        QCOMPARE(r["Alacak"].value<Money>(), Money());
        // Stored exactly, to the cent.
        QCOMPARE(r["Borc"].value<Money>().count(), qint64(1234567800));
        QCOMPARE(c.db().scalar("SELECT Borc FROM TBLHesap WHERE Id=:i", { { "i", ids[0] } }).toLongLong(),
            qint64(1234567800));

        QStringList kinds;
        for (qint64 id : ids)
            kinds << c.db().fetch("TBLHesap", id).value("Tipi").toString();
        // The posted lines are the 1st, 4th, 5th and 6th: a customer debit, a credit of 50 with no
        // customer, C2's credit, and a debit of 7 with no customer.
        QCOMPARE(kinds, QStringList({ "Cari Borç", "Muh. Tediye", "Cari Alacak", "Muh. Tahsil" }));
        QCOMPARE(c.db().fetch("TBLHesap", ids[1]).value("CariUnv").toString(), QString());

        // The customers' stored figures follow the posting.
        QCOMPARE(stored(c, "CariBakiye", "C1"), *Money::parse("123456,78"));
        QCOMPARE(stored(c, "CariBorc", "C2"), Money::fromInt(40));
        QCOMPARE(stored(c, "CariAlacak", "C2"), *Money::parse("15,5"));
        QCOMPARE(stored(c, "CariBakiye", "C2"), *Money::parse("24,5"));
    }

    void nextDocumentNumber_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");
        // Adds one to the run of digits. Leading zeros keep the width (0099 to 0100), a carry may
        // add a digit (F-999 to F-1000), and 20 digits pass beyond any qint64. Text without digits
        // gives an empty proposal.
        QTest::newRow("prefix") << "B-77"
                                << "B-78";
        QTest::newRow("width kept") << "0099"
                                    << "0100";
        QTest::newRow("carry grows") << "F-999"
                                     << "F-1000";
        QTest::newRow("longer than any integer") << "12345678901234567890"
                                                 << "12345678901234567891";
        QTest::newRow("no digits") << "FİŞ"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void nextDocumentNumber()
    {
        QFETCH(QString, last);
        QFETCH(QString, next);
        QCOMPARE(CokluHesapService::birSonraki(last), next);
    }

    // A new sheet proposes the number after the last sheet's, stepping over
    // one the ledger already has from elsewhere.
    void newSheetProposesTheNextFreeNumber()
    {
        TestCompany c;
        c.addCustomer("C1", "Akın Nakliyat");
        CokluHesapService s(c.db());
        // An empty ledger has nothing to count from, so no number is proposed.
        QCOMPARE(s.sonrakiBelgeNo(), QString());
        CokluHesapFisi f { Gun, "B-77", {} };
        f.satirlar << satir("C1", "10", "0");
        s.kaydet(f);
        QCOMPARE(s.sonrakiBelgeNo(), QString("B-78"));
        // Another ledger row already uses B-78, so the proposal steps on to B-79.
        c.db().insert("TBLHesap", { { "CariKod", "C1" }, { "Tipi", "Cari Borç" }, { "BelgeNo", "B-78" } });
        QCOMPARE(s.sonrakiBelgeNo(), QString("B-79"));
    }

    void sheetWithoutAmountsPostsNothing()
    {
        TestCompany c;
        CokluHesapFisi f { Gun, {}, { satir("", "0", "0"), satir("", "0", "0") } };
        // A sheet of empty lines is no error: it returns no ids and writes nothing.
        QVERIFY(CokluHesapService(c.db()).kaydet(f).isEmpty());
        QCOMPARE(c.count("TBLHesap"), qint64(0));
    }

    void refusals_data()
    {
        QTest::addColumn<QDate>("tarih");
        QTest::addColumn<QString>("borc");
        QTest::addColumn<QString>("alacak");
        QTest::addColumn<QString>("aciklama");
        QTest::addColumn<int>("satir");
        QTest::addColumn<QString>("message");
        // In every row the fault is on the second line. Messages count lines from 1 ("2. satır"),
        // while satir() is the zero-based index 1. A missing date belongs to no line, so it
        // reports -1. A 201-character description fails when the line is saved.
        QTest::newRow("negative debit") << Gun << "-5"
                                        << "0"
                                        << "" << 1 << "2. satırda tutar eksi";
        QTest::newRow("negative credit") << Gun << "0"
                                         << "-0,01"
                                         << "" << 1 << "2. satırda tutar eksi";
        QTest::newRow("both sides") << Gun << "5"
                                    << "5"
                                    << "" << 1 << "hem borç hem alacak";
        QTest::newRow("no date") << QDate() << "5"
                                 << "0"
                                 << "" << -1 << "tarihi";
        QTest::newRow("description too long")
            << Gun << "5"
            << "0" << QString(201, 'x') << 1 << "2. satır kaydedilemedi: \"Açıklama\" alanı";
    }
    void refusals()
    {
        QFETCH(QDate, tarih);
        QFETCH(QString, borc);
        QFETCH(QString, alacak);
        QFETCH(QString, aciklama);
        QFETCH(int, satir);
        QFETCH(QString, message);
        TestCompany c;
        c.addCustomer("C1", "Akın");
        // The first line is valid, so a refusal on the second must also leave the first unposted.
        // ::satir is needed because the local column named satir hides the helper.
        CokluHesapFisi f { tarih, {}, { ::satir("C1", "10", "0"), ::satir("C1", borc, alacak) } };
        f.satirlar[1].aciklama = aciklama;
        try {
            CokluHesapService(c.db()).kaydet(f);
            QFAIL("not refused");
        } catch (const CokluHesapHatasi& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            QCOMPARE(e.satir(), satir);
        }
        QCOMPARE(c.count("TBLHesap"), qint64(0));
        QCOMPARE(stored(c, "CariBorc", "C1"), Money());
    }

    void failureAnywhereLeavesNothing()
    {
        TestCompany c;
        c.addCustomer("C1", "Akın");
        c.addCustomer("C2", "Bora");
        // An earlier posting of 3 to C1 makes the snapshot non-empty, and C1's final balance
        // becomes 3 + 10 = 13.
        LedgerService(c.db()).post({ { "CariKod", "C1" }, { "Borc", QVariant::fromValue(Money::fromInt(3)) } });
        const CokluHesapFisi f { Gun, "B-1",
            { satir("C1", "10", "0"), satir("", "0", "0"), satir("C2", "0", "20"), satir("", "4", "0") } };
        const QString before = dump(c.db());
        qint64 statements = 0;
        {
            // A dry run counts the statements one save needs, inside an outer transaction whose
            // end rolls everything back. At least 5 are expected.
            Transaction probe(c.db());
            const qint64 start = c.db().statementCount();
            CokluHesapService(c.db()).kaydet(f);
            statements = c.db().statementCount() - start;
        } // rolled back
        QCOMPARE(dump(c.db()), before);
        QVERIFY(statements >= 5);

        // Makes each statement in turn throw from the hook. Every failure must close all
        // transactions and leave ledger and customer figures exactly as in the snapshot.
        for (qint64 failAt = 1; failAt <= statements; ++failAt) {
            qint64 n = 0;
            QString failed;
            c.db().setStatementHook([&](const QString& sql) {
                if (++n == failAt) {
                    failed = sql;
                    throw AppError("yapay hata");
                }
            });
            QVERIFY_THROWS_EXCEPTION(AppError, CokluHesapService(c.db()).kaydet(f));
            c.db().setStatementHook({});
            QCOMPARE(c.db().transactionDepth(), 0);
            QVERIFY2(dump(c.db()) == before, qPrintable(QString("failure at %1: %2").arg(failAt).arg(failed)));
        }

        // The failing line is named; the same sheet saved again is posted once.
        int inserts = 0;
        // The second ledger insert is the sheet's third line (index 2, C2), because the empty
        // second line is skipped without an insert. The error names it as "3. satır".
        c.db().setStatementHook([&](const QString& sql) {
            if (sql.startsWith("INSERT INTO \"TBLHesap\"") && ++inserts == 2)
                throw AppError("yapay hata");
        });
        try {
            CokluHesapService(c.db()).kaydet(f);
            QFAIL("not refused");
        } catch (const CokluHesapHatasi& e) {
            QCOMPARE(e.satir(), 2);
            QVERIFY2(e.message().startsWith("3. satır kaydedilemedi"), qPrintable(e.message()));
        }
        c.db().setStatementHook({});
        // Only the earlier posting of 3 remains after the failure.
        QCOMPARE(c.count("TBLHesap"), qint64(1));
        // A retry posts the three non-empty lines once, so none of the failed attempts left rows
        // behind.
        QCOMPARE(CokluHesapService(c.db()).kaydet(f).size(), 3);
        QCOMPARE(c.count("TBLHesap", "KaynakAdi='CokluHesap1'"), qint64(3));
        QCOMPARE(stored(c, "CariBakiye", "C1"), Money::fromInt(13));
    }

    void ledgerTotalMustStayInRange()
    {
        TestCompany c;
        // half is max/2 + 1, so two halves make 2^63, one past the qint64 maximum. The running
        // total is half after index 0 and half plus one unit after index 1, and it overflows at
        // index 2, which the error names.
        const Money half = Money::fromCount(std::numeric_limits<qint64>::max() / 2 + 1);
        CokluHesapSatiri a = satir("", "0", "0");
        a.borc = half;
        const CokluHesapFisi f { Gun, {}, { a, satir("", "1", "0"), a } };
        try {
            CokluHesapService(c.db()).kaydet(f);
            QFAIL("not refused");
        } catch (const CokluHesapHatasi& e) {
            QCOMPARE(e.satir(), 2);
        }
        QCOMPARE(c.count("TBLHesap"), qint64(0));
    }

    void modelKeepsALineOnOneSide()
    {
        CokluHesapModel m;
        // temizle leaves exactly one blank row.
        m.temizle();
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.satir(0).borc, Money());
        QCOMPARE(m.satir(0).alacak, Money());
        QSignalSpy typed(&m, &CokluHesapModel::unvanYazildi);
        const auto at = [&](int row, int col) { return m.index(row, col); };

        // Entering a credit clears the debit, and entering a debit clears the credit, so a line
        // keeps an amount on one side only.
        QVERIFY(m.setData(at(0, CokluHesapModel::Borc), QVariant::fromValue(Money::fromInt(100))));
        QVERIFY(m.setData(at(0, CokluHesapModel::Alacak), QVariant::fromValue(Money::fromInt(30))));
        QCOMPARE(m.satir(0).borc, Money());
        QCOMPARE(m.satir(0).alacak, Money::fromInt(30));
        QVERIFY(m.setData(at(0, CokluHesapModel::Borc), QVariant::fromValue(Money::fromInt(5))));
        QCOMPARE(m.satir(0).alacak, Money());
        // Emptying the cell is 0 and leaves the other side alone.
        m.setData(at(0, CokluHesapModel::Alacak), QVariant());
        QCOMPARE(m.satir(0).borc, Money::fromInt(5));
        QCOMPARE(m.data(at(0, CokluHesapModel::Borc), Qt::EditRole).value<Money>(), Money::fromInt(5));

        // A typed title is no customer until the look-up finds one.
        m.cariAta(0, "C1", "Akın", "USD");
        QCOMPARE(typed.count(), 0);
        QCOMPARE(m.data(at(0, CokluHesapModel::Kod)).toString(), QString("C1"));
        QVERIFY(!(m.flags(at(0, CokluHesapModel::Kod)) & Qt::ItemIsEditable));
        // Typing a title emits unvanYazildi with the row and clears code and currency until a
        // look-up assigns a customer.
        QVERIFY(m.setData(at(0, CokluHesapModel::Unvan), "Bor"));
        QCOMPARE(typed.count(), 1);
        QCOMPARE(typed.at(0).at(0).toInt(), 0);
        QCOMPARE(m.satir(0).cariKod, QString());
        QCOMPARE(m.satir(0).doviz, QString());
        m.setData(at(0, CokluHesapModel::Unvan), "Bor"); // unchanged: no look-up
        QCOMPARE(typed.count(), 1);

        // satirEkle returns the index of the new row.
        const int second = m.satirEkle();
        QCOMPARE(second, 1);
        m.setData(at(1, CokluHesapModel::Borc), QVariant::fromValue(*Money::parse("0,25")));
        m.setData(at(1, CokluHesapModel::Alacak), QVariant::fromValue(Money()));
        // toplam sums a column as an optional: 5 + 0,25 = 5,25 for debits and zero for credits.
        QCOMPARE(m.toplam(CokluHesapModel::Borc), std::optional(*Money::parse("5,25")));
        QCOMPARE(m.toplam(CokluHesapModel::Alacak), std::optional(Money()));
        QCOMPARE(m.headerData(CokluHesapModel::IslemTuru, Qt::Horizontal).toString(), QString("İşlem Türü"));
        m.temizle();
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.satir(0).unvan, QString());
    }
};

// The model and QSignalSpy need no GUI application.
QTEST_GUILESS_MAIN(TestCokluHesap)
#include "tst_cokluhesap.moc"
