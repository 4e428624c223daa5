// The company's own settings: what a fresh company starts with, what is
// stored and read back, which rates are refused, and a company file made by
// the previous release getting the settings table on opening with every row
// it had.
#include "db/AppError.h"
#include "db/FirmaAyarlari.h"
#include "support/TestCompany.h"

#include <QSqlRecord>
#include <QTest>

using namespace savu;
using savu::test::TestCompany;

// Every slot builds its own TestCompany, so no setting written in one slot is seen by another.
class TestFirmaAyarlari : public QObject {
    Q_OBJECT
private slots:
    // A company that has never saved its settings reads rate 20 and an empty title, and
    // rapordakiFirmaAdi falls back to the company's name "Test_Firma" while the title is empty.
    void freshCompanyStartsWithRate20AndNoTitle()
    {
        TestCompany c;
        FirmaAyarlari a(c.db());
        QCOMPARE(a.varsayilanKdvOrani(), 20);
        QCOMPARE(a.firmaUnvani(), QString());
        QCOMPARE(a.rapordakiFirmaAdi(), QString("Test_Firma"));
    }

    void settingsRoundTripAndReplaceTheirRow()
    {
        TestCompany c;
        // The temporary object saves and is destroyed, and a second object then reads the values,
        // so what is checked comes from the database and not from the writer's memory; the leading
        // and trailing blanks are trimmed before storing.
        FirmaAyarlari(c.db()).kaydet({ "  ŞAHİN ÖZGÜR NAKLİYAT İTH. İHR. LTD. ŞTİ. ", 8 });
        FirmaAyarlari a(c.db());
        QCOMPARE(a.firmaUnvani(), QString("ŞAHİN ÖZGÜR NAKLİYAT İTH. İHR. LTD. ŞTİ."));
        QCOMPARE(a.rapordakiFirmaAdi(), QString("ŞAHİN ÖZGÜR NAKLİYAT İTH. İHR. LTD. ŞTİ."));
        QCOMPARE(a.varsayilanKdvOrani(), 8);

        // An empty title brings the report name back to the company's name, while a rate of 0 is
        // kept as given and not replaced by the initial 20.
        a.kaydet({ "", 0 });
        QCOMPARE(a.varsayilanKdvOrani(), 0); // zero is a rate, not "unset"
        QCOMPARE(a.rapordakiFirmaAdi(), QString("Test_Firma"));
        // After two saves the table still holds two rows, so kaydet replaces each key's row
        // instead of adding a new one.
        QCOMPARE(c.count("TBLAyar"), qint64(2)); // one row per setting, however often written
    }

    void kdvOraniCoz_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rate"); // -1: refused
        QTest::newRow("20") << "20" << 20;
        QTest::newRow("blanks") << " 8 " << 8;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("100") << "100" << 100;
        QTest::newRow("percent before") << "%18" << 18;
        QTest::newRow("percent after") << "1 %" << 1;
        QTest::newRow("101") << "101" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("fraction") << "12,5" << -1;
        QTest::newRow("dot fraction") << "12.5" << -1;
        QTest::newRow("letters") << "yirmi" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("percent only") << "%" << -1;
    }

    // Accepted input must give the listed rate; refused input must throw AppError whose message
    // starts with the 0 to 100 rule and, unless the input is blank, quotes the trimmed input, e.g.
    // " 101 " is quoted as "(girilen: 101)".
    void kdvOraniCoz()
    {
        QFETCH(QString, typed);
        QFETCH(int, rate);
        if (rate >= 0) {
            QCOMPARE(FirmaAyarlari::kdvOraniCoz(typed), rate);
            return;
        }
        try {
            FirmaAyarlari::kdvOraniCoz(typed);
            QFAIL("the rate was accepted");
        } catch (const AppError& e) {
            QVERIFY2(e.message().startsWith("Varsayılan KDV oranı 0 ile 100 arasında bir tam sayı olmalıdır"),
                qPrintable(e.message()));
            if (!typed.trimmed().isEmpty())
                QVERIFY(e.message().contains("(girilen: " + typed.trimmed() + ")"));
        }
    }

    // Both a rate of 101 and a 201-character title are refused, and neither save changes the
    // stored values; a 200-character title is accepted, so 200 is the inclusive limit.
    void refusedValuesWriteNothing()
    {
        TestCompany c;
        FirmaAyarlari a(c.db());
        a.kaydet({ "ESKİ ÜNVAN", 18 });
        QVERIFY_THROWS_EXCEPTION(AppError, a.kaydet({ "YENİ ÜNVAN", 101 }));
        QVERIFY_THROWS_EXCEPTION(AppError, a.kaydet({ QString(201, 'x'), 10 }));
        QCOMPARE(a.firmaUnvani(), QString("ESKİ ÜNVAN"));
        QCOMPARE(a.varsayilanKdvOrani(), 18);
        a.kaydet({ QString(200, 'x'), 10 });
        QCOMPARE(a.firmaUnvani().size(), 200);
    }

    // yaz stores the raw text under the rate's key without the checks kaydet applies; a stored
    // value that is not a number, is above 100 or is empty reads back as the initial 20.
    void unreadableStoredRateReadsAsTheInitialOne()
    {
        TestCompany c;
        FirmaAyarlari a(c.db());
        for (const char* stored : { "yirmi", "150", "" }) {
            a.yaz(FirmaAyarlari::KdvOraniAnahtari, stored);
            QCOMPARE(a.varsayilanKdvOrani(), 20);
        }
    }

    void companyOfThePreviousReleaseGetsTheTableAndKeepsItsRows()
    {
        TestCompany c;
        const QString file = c.file();
        // The voucher's id is kept outside the scope so it can be fetched after the file is
        // reopened.
        qint64 voucher = 0;
        {
            Database& db = c.db();
            c.addCustomer("C1", "ARAS LOJİSTİK");
            db.insert("TBLHesap", { { "CariKod", "C1" }, { "Borc", "1234,56" }, { "Tipi", "Cari Borç" } });
            voucher = db.insert("TBLGunluk", { { "Plaka", "34 ABC 123" }, { "KdvOran1", 18 }, { "Tutar1", "100" } });
            // The previous release's file: no settings table, no history,
            // stamped 1.
            db.exec("DROP TABLE TBLAyar");
            db.exec("DROP TABLE TBLGecmis");
            db.exec("DELETE FROM TBLSurum");
            db.exec("INSERT INTO TBLSurum (Surum) VALUES (1)");
            // The file is closed so that a new Database can open it and run the upgrade.
            db.close();
        }
        // The file is opened twice: the second opening must find it already current and add no
        // second version row.
        for (int opening = 1; opening <= 2; ++opening) {
            Database db("eski-firma");
            db.openFile(file);
            QCOMPARE(db.schemaVersion(), Schema::Version);
            QVERIFY(db.connection().record("TBLAyar").contains("Deger"));
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM TBLSurum").toInt(), 2); // 1, then 2: once
            QCOMPARE(db.scalar("SELECT CariUnv FROM TBLCari WHERE CariKod='C1'").toString(), QString("ARAS LOJİSTİK"));
            // 1234,56 comes back as 12345600, the amount times 10000, so the upgrade leaves stored
            // amounts as they were.
            QCOMPARE(db.scalar("SELECT Borc FROM TBLHesap").toLongLong(), qlonglong(12345600));
            QCOMPARE(db.fetch("TBLGunluk", voucher).value("KdvOran1").toInt(), 18);
            FirmaAyarlari a(db);
            if (opening == 1) {
                // On the first opening the new table is empty and the initial 20 is read; the save
                // of 10 must then still be there on the second opening.
                QCOMPARE(a.varsayilanKdvOrani(), 20);
                a.kaydet({ "ARAS", 10 });
            }
            QCOMPARE(a.varsayilanKdvOrani(), 10);
            // The key stays unique in the upgraded file too.
            QVERIFY_THROWS_EXCEPTION(AppError,
                db.exec("INSERT INTO TBLAyar (Anahtar, Deger) VALUES (:k, 'x')",
                    { { "k", FirmaAyarlari::KdvOraniAnahtari } }));
        }
    }
};

// QTEST_MAIN provides main and runs every private slot of TestFirmaAyarlari in order.
QTEST_MAIN(TestFirmaAyarlari)
#include "tst_firmaayarlari.moc"
