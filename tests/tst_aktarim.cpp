// Bringing cards and opening balances in from spreadsheets the tests make
// themselves: every file kind, headers in another order and case, Turkish
// letters, Windows-1254 CSV, refused rows that leave the company as it was,
// changes of existing cards only when agreed, and opening balances that
// open the customer's statement. Also through savu-cli.
#include "accounts/AktarimService.h"
#include "db/LedgerService.h"
#include "db/LedgerTerms.h"
#include "reports/CariEkstre.h"
#include "support/MoneyText.h"
#include "support/SheetFixture.h"
#include "support/TestCompany.h"

#include <QProcess>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace savu;
using namespace savu::test;

namespace {

// Text snapshot of every table an import may touch, with each value followed by '|' and each row
// by a newline. Equal snapshots before and after a refused import show that nothing changed. For
// TBLPersonel only chosen columns are listed.
QString dump(Database& db)
{
    QString out;
    for (const QString& sql :
        { QStringLiteral("SELECT * FROM TBLCari ORDER BY Id"), QStringLiteral("SELECT * FROM TBLArac ORDER BY Id"),
            QStringLiteral("SELECT Id, KimlikNo, AdSoyad, Maas, GirisTar FROM TBLPersonel ORDER BY Id"),
            QStringLiteral("SELECT * FROM TBLHesap ORDER BY Id"), QStringLiteral("SELECT * FROM TBLAyar ORDER BY Id"),
            QStringLiteral("SELECT * FROM TBLCTanim ORDER BY Id") }) {
        QSqlQuery q = db.exec(sql);
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                out += q.value(i).toString() + '|';
            out += '\n';
        }
    }
    return out;
}

// Encodes with Qt's windows-1254 codec, so Turkish letters become single bytes as a Turkish
// Windows program saves them.
QByteArray windows1254(const QString& text)
{
    QStringEncoder e("windows-1254");
    return e(text);
}

// Three customers below a title row and a blank row, so the header is the third row and the data
// starts at row four. The first code is the number 100.0 and the others are texts; invalid cells
// stand for empty ones.
const SheetRows Musteriler = {
    { "Müşteri Listesi" }, // a title line above the table
    {},
    { "VERGİ NO", "ünvanı", "CARİ KODU", "şehir", "TELEFON", "e-mail" },
    { "1234567890", "Şahin Nakliyat Ltd. Şti.", 100.0, "İzmir", "0232 111 22 33", "info@sahin.com.tr" },
    { QVariant(), "Işık Gıda", "101", "Iğdır", QVariant(), QVariant() },
    { "9988776655", "Çağlar Oğuz Ünal", "K-7", "Muğla", QVariant(), QVariant() },
};

} // namespace

// m_dir holds every file the tests write and lasts as long as the object; a file name reused by
// another data row is simply written again.
class TestAktarim : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Reads the file, or the named sheet of it, and turns it into the import table for the given
    // kind.
    static AktarimTablosu tablo(const QString& path, AktarimTuru tur, const QString& sheet = {})
    {
        return AktarimService::tablo(SpreadsheetReader::read(path, sheet), tur);
    }

    // Previews the way the program does: it takes the stored or automatic match for the table's
    // headers, then calls onizle with an optional opening-balance date.
    static AktarimOnizlemesi onizle(
        Database& db, AktarimTuru tur, const QString& path, const QDate& devir = {}, const QString& sheet = {})
    {
        const AktarimTablosu t = tablo(path, tur, sheet);
        AktarimService s(db);
        return s.onizle(tur, t, s.eslesme(tur, t.basliklar), devir);
    }

    // Same path as onizle but runs aktar with the given options; the tests expect refusals to
    // throw AppError from here.
    static AktarimSonucu aktar(Database& db, AktarimTuru tur, const QString& path, AktarimSecenekleri secenekler = {},
        const QString& sheet = {})
    {
        const AktarimTablosu t = tablo(path, tur, sheet);
        AktarimService s(db);
        return s.aktar(tur, t, s.eslesme(tur, t.basliklar), secenekler);
    }

    // Finds the preview row for a file row number; a missing row ends the test program at once
    // instead of returning.
    static const OnizlemeSatiri& satir(const AktarimOnizlemesi& o, int satirNo)
    {
        for (const OnizlemeSatiri& s : o.satirlar)
            if (s.satirNo == satirNo)
                return s;
        qFatal("no row %d", satirNo);
    }

    // Runs the savu-cli program named by SAVU_CLI for up to two minutes. It returns -1 when the
    // program does not finish, otherwise its exit code; standard output then standard error go to
    // output when one is given.
    int cli(const QStringList& args, QString* output = nullptr)
    {
        QProcess p;
        p.start(qEnvironmentVariable("SAVU_CLI"), args);
        if (!p.waitForFinished(120000))
            return -1;
        if (output)
            *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }

private slots:
    // Under SAVU_TEST_ENGINE=postgresql every test needs the private server, so all of them skip
    // when it is not installed.
    void initTestCase()
    {
        if (defaultEngine() == Engine::Postgres && !PgServer::installed())
            QSKIP("PostgreSQL is not installed");
    }

    void headersCompareTheTurkishWay_data()
    {
        QTest::addColumn<QString>("baslik");
        QTest::addColumn<QString>("anahtar");
        QTest::newRow("caption") << "Ünvan"
                                 << "unvan";
        QTest::newRow("capitals") << "ÜNVAN"
                                  << "unvan";
        QTest::newRow("without marks") << "Unvan"
                                       << "unvan";
        QTest::newRow("dotted capital İ") << "VERGİ NO"
                                          << "vergino";
        QTest::newRow("English capital I") << "VERGI NO"
                                           << "vergino";
        QTest::newRow("dotless ı") << "vergı no"
                                   << "vergino";
        QTest::newRow("punctuation") << "V.No"
                                     << "vno";
        QTest::newRow("Şehir") << "ŞEHİR"
                               << "sehir";
        QTest::newRow("Çocuk Sayısı") << "çocuk  sayısı"
                                      << "cocuksayisi";
        QTest::newRow("Doğum") << "DOĞUM TARİHİ"
                               << "dogumtarihi";
    }
    void headersCompareTheTurkishWay()
    {
        QFETCH(QString, baslik);
        QFETCH(QString, anahtar);
        QCOMPARE(AktarimService::baslikAnahtari(baslik), anahtar);
    }

    // One text in four encodings; each must decode to the same string, with the byte-order mark
    // dropped where there is one.
    void textFilesInEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("Kod;Ünvan\n1;Şahin Işık Ğ\n");
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("Windows-1254") << windows1254(text);
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        // The UTF-16 case is little-endian and comes only with its FF FE mark.
        QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFE") + QByteArray(utf16(text));
    }
    void textFilesInEveryEncoding()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(SpreadsheetReader::decode(bytes), QStringLiteral("Kod;Ünvan\n1;Şahin Işık Ğ\n"));
    }

    // Expected parsing: semicolon first, then comma when there is no semicolon; in the tab case
    // the comma stays inside "b,c". Quoting follows spreadsheets: doubled quotes, and separators
    // or line breaks inside quotes. A blank line stays a row with one empty cell.
    void csvAsSpreadsheetsWriteIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("semicolons and decimal commas")
            << "a;b;c\r\n1;1.234,56;x\r\n"
            << QList<QStringList> { { "a", "b", "c" }, { "1", "1.234,56", "x" } };
        QTest::newRow("quoted separator, quote and line break")
            << "a;b\n\"x;y\";\"say \"\"hi\"\"\nthere\"\n"
            << QList<QStringList> { { "a", "b" }, { "x;y", "say \"hi\"\nthere" } };
        QTest::newRow("commas when no semicolon") << "a,b\n1,2" << QList<QStringList> { { "a", "b" }, { "1", "2" } };
        QTest::newRow("tabs") << "a\tb,c\n1\t2" << QList<QStringList> { { "a", "b,c" }, { "1", "2" } };
        QTest::newRow("empty line kept as a row") << "a\n\nb\n" << QList<QStringList> { { "a" }, { "" }, { "b" } };
    }
    void csvAsSpreadsheetsWriteIt()
    {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, rows);
        QCOMPARE(SpreadsheetReader::parseCsv(text), rows);
    }

    // The same list from each kind of file gives the same cards: the title
    // line above is passed over, headers in another order and case are
    // found, a code typed as a number stays "100", Turkish letters stay.
    void customersFromEveryKindOfFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("xlsx with inline texts") << "xlsx-inline";
        QTest::newRow("ods") << "ods";
        QTest::newRow("csv UTF-8") << "csv";
        QTest::newRow("csv Windows-1254") << "csv-1254";
    }
    void customersFromEveryKindOfFile()
    {
        QFETCH(QString, kind);
        // The extension follows the kind: both xlsx kinds use .xlsx, ods uses .ods, and the two
        // CSV kinds use .csv.
        const QString path = file("musteri-" + kind
            + (kind.startsWith("xlsx") ? ".xlsx"
                    : kind == "ods"    ? ".ods"
                                       : ".csv"));
        if (kind.startsWith("xlsx")) {
            // The extra "Notlar" sheet comes first, so the reader has to find "Cariler" by name.
            QVERIFY(writeXlsx(path, Musteriler, "Cariler", kind == "xlsx-inline", "Notlar"));
            QCOMPARE(SpreadsheetReader::sheetNames(path), QStringList({ "Notlar", "Cariler" }));
        } else if (kind == "ods") {
            QVERIFY(writeOds(path, Musteriler, "Cariler"));
            QCOMPARE(SpreadsheetReader::sheetNames(path), QStringList({ "Cariler" }));
        } else {
            QString text;
            for (const QVariantList& row : Musteriler) {
                QStringList cells;
                for (const QVariant& v : row)
                    cells << (v.metaType().id() == QMetaType::Double ? QString::number(v.toInt()) : v.toString());
                text += cells.join(';') + "\r\n";
            }
            QVERIFY(writeBytes(path, kind == "csv" ? text.toUtf8() : windows1254(text)));
        }
        TestCompany c;
        // Lowercase "cariler" for a sheet named "Cariler": the sheet must be found whatever its
        // case. ODS and CSV read their only sheet.
        const QString sheet = kind.startsWith("xlsx") ? "cariler" : QString();
        const AktarimTablosu t = tablo(path, AktarimTuru::Cariler, sheet);
        // The header is on file row 3, counting from one, after the title row and the blank row.
        QCOMPARE(t.baslikSatiri, 3);
        const AktarimEslesmesi e = AktarimService::otomatikEslesme(AktarimTuru::Cariler, t.basliklar);
        // Match values are zero-based header columns, so "CARİ KODU" is column 2 and "VERGİ NO" is
        // column 0, whatever order the fields are listed in.
        QCOMPARE(e.value("CariKod"), 2);
        QCOMPARE(e.value("CariUnv"), 1);
        QCOMPARE(e.value("CariVN"), 0);
        QCOMPARE(e.value("CariSehir"), 3);
        QCOMPARE(e.value("CariTel"), 4);
        QCOMPARE(e.value("CariEPosta"), 5);

        const AktarimOnizlemesi o = onizle(c.db(), AktarimTuru::Cariler, path, {}, sheet);
        QCOMPARE(o.sayi(SatirSonucu::Yeni), 3);
        // Preview rows carry file row numbers, so the first customer is row 4.
        QCOMPARE(o.satirlar.first().satirNo, 4);
        const AktarimSonucu r = aktar(c.db(), AktarimTuru::Cariler, path, {}, sheet);
        QCOMPARE(r.eklenen, 3);
        QCOMPARE(c.count("TBLCari"), 3);
        // The code typed as the number 100 must be stored as the text "100", or this lookup finds
        // no card.
        const QVariantMap sahin
            = c.db().fetch("TBLCari", c.db().scalar("SELECT Id FROM TBLCari WHERE CariKod='100'").toLongLong());
        QCOMPARE(sahin.value("CariUnv").toString(), QStringLiteral("Şahin Nakliyat Ltd. Şti."));
        QCOMPARE(sahin.value("CariSehir").toString(), QStringLiteral("İzmir"));
        QCOMPARE(sahin.value("CariVN").toString(), QStringLiteral("1234567890"));
        QCOMPARE(sahin.value("CariTel").toString(), QStringLiteral("0232 111 22 33"));
        // The file has no currency column, and the card still gets TL.
        QCOMPARE(sahin.value("CariDovizTipi").toString(), QStringLiteral("TL"));
        QCOMPARE(
            c.db().scalar("SELECT CariSehir FROM TBLCari WHERE CariKod='101'").toString(), QStringLiteral("Iğdır"));
        QCOMPARE(c.db().scalar("SELECT CariUnv FROM TBLCari WHERE CariKod='K-7'").toString(),
            QStringLiteral("Çağlar Oğuz Ünal"));
    }

    void aMissingSheetOrFileIsToldInTurkish()
    {
        const QString path = file("sayfa.xlsx");
        QVERIFY(writeXlsx(path, Musteriler, "Cariler"));
        try {
            SpreadsheetReader::read(path, "Araçlar");
            QFAIL("read a sheet that is not there");
        } catch (const AppError& e) {
            QVERIFY2(
                e.message().contains("\"Araçlar\" adında bir sayfa yok. Sayfalar: Cariler"), qPrintable(e.message()));
        }
        QVERIFY(writeBytes(file("bozuk.xlsx"), "bu bir zip değil"));
        QVERIFY_THROWS_EXCEPTION(AppError, SpreadsheetReader::read(file("bozuk.xlsx")));
        QVERIFY_THROWS_EXCEPTION(AppError, SpreadsheetReader::read(file("yok.csv")));
        QVERIFY_THROWS_EXCEPTION(AppError, SpreadsheetReader::read(file("resim.png")));
    }

    // Each refused row is named with its row number and the reason, and one
    // such row stops the whole import: the company stays as it was.
    void aRefusedRowStopsTheImport_data()
    {
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QString>("reason");
        // The data rows before it are file rows 2 and 3 (codes "1" and "A-1"), and the row under
        // test is row 4. Duplicates are found regardless of case, so "a-1" clashes with row 3.
        QTest::newRow("empty code") << QVariantList { "", "Boş Kodlu" } << "Cari Kod boş.";
        QTest::newRow("code twice in the file") << QVariantList { "1", "İkinci" } << "\"1\" dosyada 2. satırda da var.";
        QTest::newRow("same code in another case")
            << QVariantList { "a-1", "Küçük" } << "\"a-1\" dosyada 3. satırda da var.";
        QTest::newRow("no title") << QVariantList { "9", "" } << "Ünvan boş.";
        // 201 characters, one over the 200 limit named in the reason.
        QTest::newRow("title too long") << QVariantList { "9", QString(201, 'x') } << "en fazla 200 karakter";
        QTest::newRow("unknown currency") << QVariantList { "9", "Sterlin", "GBP" } << "\"GBP\" olamaz";
    }
    void aRefusedRowStopsTheImport()
    {
        QFETCH(QVariantList, row);
        QFETCH(QString, reason);
        const QString path = file("red.xlsx");
        // The header has a Döviz column, so a third cell such as "GBP" is read as the currency.
        QVERIFY(writeXlsx(path, { { "Cari Kod", "Ünvan", "Döviz" }, { "1", "Bir" }, { "A-1", "A Bir" }, row }));
        TestCompany c;
        // An existing card, so the snapshot also shows that a refused import leaves earlier data
        // alone.
        c.addCustomer("500", "Var Olan");
        const QString before = dump(c.db());
        const AktarimOnizlemesi o = onizle(c.db(), AktarimTuru::Cariler, path);
        // Exactly one refused row; rows 2 and 3 are good.
        QCOMPARE(o.sayi(SatirSonucu::Red), 1);
        const OnizlemeSatiri& s = satir(o, 4);
        QCOMPARE(s.sonuc, SatirSonucu::Red);
        QVERIFY2(s.aciklama.contains(reason), qPrintable(s.aciklama));
        try {
            aktar(c.db(), AktarimTuru::Cariler, path);
            QFAIL("imported with a refused row");
        } catch (const AppError& e) {
            // The message counts the refused rows and names each one by its file row.
            QVERIFY2(e.message().contains("1 satır reddedildi; hiçbir kayıt yapılmadı."), qPrintable(e.message()));
            QVERIFY2(e.message().contains("4. satır: "), qPrintable(e.message()));
        }
        QCOMPARE(dump(c.db()), before);

        // Unless only the good rows are asked for.
        AktarimSecenekleri yalnizGecerliler;
        yalnizGecerliler.yalnizGecerliler = true;
        const AktarimSonucu r = aktar(c.db(), AktarimTuru::Cariler, path, yalnizGecerliler);
        // Only the good rows are imported: two are added, the refused one is reported as left out,
        // and with the existing card that makes three.
        QCOMPARE(r.eklenen, 2);
        QCOMPARE(r.disaridaKalan, 1);
        QCOMPARE(c.count("TBLCari"), 3);
    }

    // A row whose code a card already has changes that card: shown, never
    // done without the caller's yes. An empty cell leaves the card's value.
    void anExistingCardChangesOnlyWhenAgreed()
    {
        TestCompany c;
        // The card has a phone number the file leaves empty, and the ledger row below carries the
        // card's title.
        const qint64 id = c.db().insert("TBLCari",
            { { "CariKod", "120" }, { "CariUnv", "Eski Ünvan" }, { "CariTel", "0212 000 00 00" },
                { "CariSehir", "Ankara" }, { "CariDovizTipi", "TL" } });
        LedgerService(c.db()).post({ { "Tarih", QDate(2026, 3, 2) }, { "CariKod", "120" }, { "CariUnv", "Eski Ünvan" },
            { "Tipi", Ledger::Tipi::CariBorc }, { "Borc", QVariant::fromValue(tl("100")) } });
        const QString path = file("guncel.xlsx");
        QVERIFY(writeXlsx(path,
            { { "Cari Kod", "Ünvan", "Şehir", "Telefon" }, { "120", "Yeni Ünvan", "ANKARA", QVariant() },
                { "121", "Başka Cari", "Bursa" } }));
        const QString before = dump(c.db());
        AktarimOnizlemesi o = onizle(c.db(), AktarimTuru::Cariler, path);
        QCOMPARE(satir(o, 2).sonuc, SatirSonucu::Guncelleme);
        QCOMPARE(satir(o, 2).mevcutId, id);
        // Only changed fields are named. Şehir counts as changed though "ANKARA" and "Ankara"
        // differ only in case; the empty Telefon cell is not named.
        QCOMPARE(satir(o, 2).aciklama, QStringLiteral("Değişecek: Ünvan, Şehir"));
        QCOMPARE(satir(o, 3).sonuc, SatirSonucu::Yeni);
        // Without the update option, one planned change refuses the whole import, new row
        // included.
        QVERIFY_THROWS_EXCEPTION(AppError, aktar(c.db(), AktarimTuru::Cariler, path));
        QCOMPARE(dump(c.db()), before);

        AktarimSecenekleri evet;
        evet.guncelle = true;
        const AktarimSonucu r = aktar(c.db(), AktarimTuru::Cariler, path, evet);
        QCOMPARE(r.eklenen, 1);
        QCOMPARE(r.guncellenen, 1);
        const QVariantMap card = c.db().fetch("TBLCari", id);
        QCOMPARE(card.value("CariUnv").toString(), QStringLiteral("Yeni Ünvan"));
        // The changed case is stored as it was in the file.
        QCOMPARE(card.value("CariSehir").toString(), QStringLiteral("ANKARA"));
        QCOMPARE(card.value("CariTel").toString(), QStringLiteral("0212 000 00 00"));
        // The title reaches the customer's ledger rows, as a save of the card does.
        QCOMPARE(
            c.db().scalar("SELECT CariUnv FROM TBLHesap WHERE CariKod='120'").toString(), QStringLiteral("Yeni Ünvan"));

        // Brought in again, nothing changes and nothing is asked.
        o = onizle(c.db(), AktarimTuru::Cariler, path);
        // Both rows now match their cards, including the one added by the first run, so the import
        // runs without the update option.
        QCOMPARE(o.sayi(SatirSonucu::Degismez), 2);
        QCOMPARE(aktar(c.db(), AktarimTuru::Cariler, path).eklenen, 0);
    }

    void vehicleCards()
    {
        TestCompany c;
        // The existing plate in capitals with single spaces; the file's " 34 abc  123 " must match
        // it despite the padding, the double space and the lower case.
        c.db().insert("TBLArac", { { "ArcPlaka", "34 ABC 123" }, { "ArcMarka", "Ford" } });
        const QString path = file("arac.xlsx");
        // File rows 2 to 6: a real date cell with amounts typed with Turkish separators, an
        // impossible 31 February, a written-out amount, a repeat of a refused plate in another
        // case, and number cells in the date, amount and kilometre columns.
        QVERIFY(writeXlsx(path,
            { { "plaka", "MARKA", "Muayene Tarihi", "Kasko Tutarı", "Bakım KM", "Trafik Sigortası" },
                { " 34 abc  123 ", "Mercedes", QDate(2027, 5, 14), "12.500,50", "120.000", "01.02.2027" },
                { "06 TR 06", "Volvo", "31.02.2027" }, { "35 İZ 35", "Scania", "15.06.2027", "on bin" },
                { "06 tr 06", "Volvo" }, { "16 BRS 16", "Man", 46000.0, 8000.0, 95000.0 } }));
        const AktarimOnizlemesi o = onizle(c.db(), AktarimTuru::Araclar, path);
        QCOMPARE(satir(o, 2).sonuc, SatirSonucu::Guncelleme);
        QCOMPARE(satir(o, 3).sonuc, SatirSonucu::Red);
        QVERIFY2(satir(o, 3).aciklama.startsWith("Muayene Tarihi: \"31.02.2027\" diye bir tarih yok"),
            qPrintable(satir(o, 3).aciklama));
        QCOMPARE(satir(o, 4).sonuc, SatirSonucu::Red);
        QVERIFY2(satir(o, 4).aciklama.contains("Kasko Tutarı: \"on bin\" bir tutar değil"),
            qPrintable(satir(o, 4).aciklama));
        QCOMPARE(satir(o, 5).sonuc, SatirSonucu::Yeni); // row 3 refused: this one is the first of its plate
        QCOMPARE(satir(o, 6).sonuc, SatirSonucu::Yeni);

        AktarimSecenekleri hepsi;
        hepsi.guncelle = true;
        hepsi.yalnizGecerliler = true;
        const AktarimSonucu r = aktar(c.db(), AktarimTuru::Araclar, path, hepsi);
        QCOMPARE(r.eklenen, 2);
        QCOMPARE(r.guncellenen, 1);
        QCOMPARE(c.count("TBLArac"), 3);
        // Id 1 is the card inserted above, now updated from row 2.
        const QVariantMap arac = c.db().fetch("TBLArac", 1);
        QCOMPARE(arac.value("ArcPlaka").toString(), QStringLiteral("34 ABC 123"));
        QCOMPARE(arac.value("ArcMarka").toString(), QStringLiteral("Mercedes"));
        // Dates come back as date-times, so only the date part is compared.
        QCOMPARE(arac.value("ArcMuayeneTar").toDateTime().date(), QDate(2027, 5, 14));
        QCOMPARE(arac.value("ArcTrafikSig").toDateTime().date(), QDate(2027, 2, 1));
        QCOMPARE(Money::fromVariant(arac.value("ArcKaskoUcreti")), tl("12.500,50"));
        // "120.000" is read with a thousands dot as 120000.
        QCOMPARE(arac.value("ArcYagKM").toInt(), 120000);
        // A number cell in a date column is taken as a spreadsheet day number, so 46000 must come
        // back as 9 December 2025.
        const QVariantMap bursa
            = c.db().fetch("TBLArac", c.db().scalar("SELECT Id FROM TBLArac WHERE ArcPlaka='16 BRS 16'").toLongLong());
        QCOMPARE(bursa.value("ArcMuayeneTar").toDateTime().date(), QDate(2025, 12, 9)); // day 46000
        QCOMPARE(Money::fromVariant(bursa.value("ArcKaskoUcreti")), tl("8000"));
        // A refused plate is a new card when it comes again later in the file.
        QCOMPARE(c.count("TBLArac", "ArcPlaka='06 tr 06'"), 1);
    }

    void personnelCards()
    {
        TestCompany c;
        c.db().insert("TBLPersonel", { { "KimlikNo", "11111111111" }, { "AdSoyad", "Ali Veli" } });
        c.db().insert("TBLPersonel", { { "AdSoyad", "Ayşe Yılmaz" } });
        // Windows-1254 CSV of five people, with Turkish letters in the headers and the names.
        const QString path = file("personel.csv");
        QVERIFY(writeBytes(path,
            windows1254("ADI SOYADI;T.C. Kimlik No;İşe Giriş Tarihi;Maaşı;Çocuk Sayısı\n"
                        "Ali Veli;11111111111;01.03.2020;25.000,00;2\n"
                        "Ayşe Yılmaz;22222222222;15.4.2021;;\n"
                        "Ali Veli;33333333333;;;\n"
                        "Şükrü Öztürk;;2019-09-01;;1,5\n"
                        "Ümit Çelik;;;;\n")));
        const AktarimOnizlemesi o = onizle(c.db(), AktarimTuru::Personel, path);
        QCOMPARE(satir(o, 2).sonuc, SatirSonucu::Guncelleme); // by identity number
        QCOMPARE(satir(o, 3).sonuc, SatirSonucu::Guncelleme); // by name: the card had no number
        QCOMPARE(satir(o, 4).sonuc, SatirSonucu::Yeni); // another person of the same name
        QCOMPARE(satir(o, 5).sonuc, SatirSonucu::Red);
        QVERIFY2(satir(o, 5).aciklama.contains("Çocuk Sayısı: \"1,5\" bir tam sayı değil"),
            qPrintable(satir(o, 5).aciklama));
        QCOMPARE(satir(o, 6).sonuc, SatirSonucu::Yeni);
        AktarimSecenekleri hepsi;
        hepsi.guncelle = true;
        hepsi.yalnizGecerliler = true;
        aktar(c.db(), AktarimTuru::Personel, path, hepsi);
        // The two existing cards are updated and two new ones are added (the second Ali Veli and
        // Ümit Çelik); Şükrü Öztürk's refused row stays out, so the total is 4.
        QCOMPARE(c.count("TBLPersonel"), 4);
        // "25.000,00" is read with a thousands dot and a decimal comma.
        QCOMPARE(Money::fromVariant(c.db().scalar("SELECT Maas FROM TBLPersonel WHERE KimlikNo='11111111111'")),
            tl("25000"));
        // Ayşe Yılmaz's card, Id 2, matched by name and took the identity number from the file.
        QCOMPARE(
            c.db().scalar("SELECT KimlikNo FROM TBLPersonel WHERE Id=2").toString(), QStringLiteral("22222222222"));
        QCOMPARE(c.count("TBLPersonel", "AdSoyad=:a", { { "a", QStringLiteral("Ümit Çelik") } }), 1);
    }

    // Opening balances, given as a signed amount, as an amount with its
    // side, or in two columns: posted as the ledger's own kinds, dated the
    // day before the first use, first in the customer's statement.
    void openingBalancesOpenTheStatement_data()
    {
        // All three layouts carry the same balances: 100 owes 1.234,56, 200 is owed 500, 300 is
        // zero and 400 has no amount. This gives two new rows and two skipped ones.
        QTest::addColumn<SheetRows>("rows");
        QTest::newRow("signed amount") << SheetRows { { "Cari Kod", "Bakiye", "Açıklama" },
            { "100", "1.234,56", "2025 devri" }, { "200", -500.0 }, { "300", "0" }, { "400" } };
        QTest::newRow("amount and side") << SheetRows { { "KOD", "Tutar", "B/A", "Açıklama" },
            { 100.0, 1234.56, "B", "2025 devri" }, { "200", "500", "Alacak" }, { "300", "0", "B" }, { "400" } };
        QTest::newRow("two columns") << SheetRows { { "Cari Kodu", "Borç", "Alacak", "Açıklama" },
            { "100", "1.234,56", QVariant(), "2025 devri" }, { "200", QVariant(), "500,00" }, { "300", "0", "0" },
            { "400" } };
    }
    void openingBalancesOpenTheStatement()
    {
        QFETCH(SheetRows, rows);
        TestCompany c;
        // Four cards, plus one ledger entry of 50 for 100 on 5 March 2026, the ledger's first use.
        for (const QString code : { "100", "200", "300", "400" })
            c.addCustomer(code, "Cari " + code);
        LedgerService(c.db()).post({ { "Tarih", QDate(2026, 3, 5) }, { "CariKod", "100" }, { "CariUnv", "Cari 100" },
            { "Tipi", Ledger::Tipi::CariBorc }, { "IslemTuru", "Nakliye" },
            { "Borc", QVariant::fromValue(tl("50")) } });
        LedgerService(c.db()).CariBakiyeYenile("100");
        const QString path = file("devir.xlsx");
        QVERIFY(writeXlsx(path, rows));
        const AktarimOnizlemesi o = onizle(c.db(), AktarimTuru::Devirler, path);
        QCOMPARE(o.sayi(SatirSonucu::Yeni), 2);
        QCOMPARE(o.sayi(SatirSonucu::Atlanir), 2);
        // The opening date is the day before the ledger's first entry: 5 March 2026 gives
        // 04.03.2026.
        QCOMPARE(satir(o, 2).aciklama, QStringLiteral("Borç 1.234,56, 04.03.2026"));
        QCOMPARE(satir(o, 3).aciklama, QStringLiteral("Alacak 500,00, 04.03.2026"));

        QCOMPARE(aktar(c.db(), AktarimTuru::Devirler, path).eklenen, 2);
        QSqlQuery q = LedgerService(c.db()).statement("100");
        // The statement's first row is the opening balance, dated before the 50 entry.
        QVERIFY(q.next());
        QCOMPARE(q.value("IslemTuru").toString(), QStringLiteral("Devir"));
        QCOMPARE(q.value("Tipi").toString(), Ledger::Tipi::CariBorc);
        QCOMPARE(c.db().readDateTime(q.value("Tarih")).date(), QDate(2026, 3, 4));
        QCOMPARE(q.value("Aciklama").toString(), QStringLiteral("2025 devri"));
        QCOMPARE(q.value("CariUnv").toString(), QStringLiteral("Cari 100"));
        QCOMPARE(Money::fromVariant(q.value("Borc")), tl("1.234,56"));

        const CariEkstreSonucu ekstre = CariEkstre::hesapla(c.db(), "100", {}, QDate(2026, 12, 31));
        QList<EkstreSatiri> satirlar;
        ekstre.herSatir([&](const EkstreSatiri& r) { satirlar << r; });
        QCOMPARE(satirlar.size(), 2);
        QCOMPARE(satirlar.first().islemTuru, QStringLiteral("Devir"));
        QCOMPARE(satirlar.first().bakiye, tl("1.234,56"));
        // The opening 1.234,56 plus the entry of 50 gives 1.284,56.
        QCOMPARE(ekstre.bakiye(), tl("1.284,56"));

        const auto credit
            = c.db().fetch("TBLHesap", c.db().scalar("SELECT Id FROM TBLHesap WHERE CariKod='200'").toLongLong());
        QCOMPARE(credit.value("Tipi").toString(), Ledger::Tipi::CariAlacak);
        QCOMPARE(Money::fromVariant(credit.value("Alacak")), tl("500"));
        // Row 200 had no description, so it gets "Devir".
        QCOMPARE(credit.value("Aciklama").toString(), QStringLiteral("Devir"));
        // Stored figures follow, as after any entry.
        QCOMPARE(
            Money::fromVariant(c.db().scalar("SELECT CariBakiye FROM TBLCari WHERE CariKod='100'")), tl("1.284,56"));
        // 200 received a credit of 500, so its stored balance is −500.
        QCOMPARE(Money::fromVariant(c.db().scalar("SELECT CariBakiye FROM TBLCari WHERE CariKod='200'")), tl("-500"));
        // The transaction type is one the entry dialogs and the report offer.
        QCOMPARE(c.count("TBLCTanim", "CariIslem='Devir'"), 1);

        // A second time the balances would double: refused, nothing written.
        const QString before = dump(c.db());
        const AktarimOnizlemesi again = onizle(c.db(), AktarimTuru::Devirler, path);
        QCOMPARE(again.sayi(SatirSonucu::Red), 2);
        QVERIFY(satir(again, 2).aciklama.contains("devir kaydı zaten var"));
        QVERIFY_THROWS_EXCEPTION(AppError, aktar(c.db(), AktarimTuru::Devirler, path));
        QCOMPARE(dump(c.db()), before);
    }

    void openingBalanceRowsRefused_data()
    {
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown customer") << QVariantList { "999", "10" } << "\"999\" kodlu cari kart yok";
        QTest::newRow("no amount") << QVariantList { "100", "abc" } << "Tutar: \"abc\" bir tutar değil";
        QTest::newRow("below the kuruş") << QVariantList { "100", "1,234" } << "kuruştan küçük";
        QTest::newRow("impossible date") << QVariantList { "100", "10", "31.02.2026" }
                                         << "Tarih: \"31.02.2026\" diye bir tarih yok";
        // 0026 is a slipped year, outside the accepted range of 1900 to 2100.
        QTest::newRow("year slip") << QVariantList { "100", "10", "01.01.0026" } << "1900 ile 2100 arasında";
        QTest::newRow("twice in the file") << QVariantList { "200", "10" } << "dosyada 2. satırda da var";
        QTest::newRow("empty code") << QVariantList { "", "10" } << "Cari Kod boş.";
    }
    void openingBalanceRowsRefused()
    {
        QFETCH(QVariantList, row);
        QFETCH(QString, reason);
        TestCompany c;
        c.addCustomer("100", "Yüz");
        c.addCustomer("200", "İki Yüz");
        const QString path = file("devir-red.xlsx");
        // Each row under test follows a good row for 200 dated 15.01.2026, so it is file row 3,
        // and a second 200 clashes with row 2.
        QVERIFY(writeXlsx(path, { { "Kod", "Tutar", "Tarih" }, { "200", "5", "15.01.2026" }, row }));
        const AktarimOnizlemesi o = onizle(c.db(), AktarimTuru::Devirler, path);
        QCOMPARE(satir(o, 2).sonuc, SatirSonucu::Yeni);
        // A date column sets the day instead of the default.
        QCOMPARE(satir(o, 2).degerler.value("Tarih").toDate(), QDate(2026, 1, 15));
        QCOMPARE(satir(o, 3).sonuc, SatirSonucu::Red);
        QVERIFY2(satir(o, 3).aciklama.contains(reason), qPrintable(satir(o, 3).aciklama));
        const QString before = dump(c.db());
        QVERIFY_THROWS_EXCEPTION(AppError, aktar(c.db(), AktarimTuru::Devirler, path));
        QCOMPARE(dump(c.db()), before);
    }

    void openingBalancesOnAnEmptyLedgerDateYesterday()
    {
        TestCompany c;
        c.addCustomer("1", "Bir");
        // An empty ledger has no first use, so the default date is yesterday.
        QCOMPARE(AktarimService(c.db()).varsayilanDevirTarihi(), QDate::currentDate().addDays(-1));
        const QString path = file("devir-bos.csv");
        QVERIFY(writeBytes(path, "Kod;Bakiye\n1;10\n"));
        AktarimSecenekleri s;
        // An explicit date is used instead of the default.
        s.devirTarihi = QDate(2025, 12, 31);
        aktar(c.db(), AktarimTuru::Devirler, path, s);
        QCOMPARE(c.db().readDateTime(c.db().scalar("SELECT Tarih FROM TBLHesap")).date(), QDate(2025, 12, 31));
    }

    // The match the user settled on comes back for a file of the same
    // headers, and only for it.
    void theMatchIsRememberedPerLayout()
    {
        TestCompany c;
        const QString path = file("eslesme.csv");
        QVERIFY(writeBytes(path, "No;Müşteri;Ek Bilgi\n1;Bir;Ankara\n"));
        AktarimTablosu t = tablo(path, AktarimTuru::Cariler);
        AktarimService s(c.db());
        // Automatic match only; without a code column the preview throws.
        AktarimEslesmesi e = s.eslesme(AktarimTuru::Cariler, t.basliklar);
        QVERIFY(!e.contains("CariKod")); // "No" names no field
        QVERIFY_THROWS_EXCEPTION(AppError, s.onizle(AktarimTuru::Cariler, t, e));
        // The user's choice: column 0 as the code and column 2 as the city.
        e.insert("CariKod", 0);
        e.insert("CariSehir", 2);
        s.aktar(AktarimTuru::Cariler, t, e, {});
        QCOMPARE(c.db().scalar("SELECT CariSehir FROM TBLCari").toString(), QStringLiteral("Ankara"));
        // After the import the match comes back for the same headers in another case. It does not
        // come back for another kind or for a different set of headers.
        QCOMPARE(s.eslesme(AktarimTuru::Cariler, { "NO", "müşteri", "ek bilgi" }), e);
        QVERIFY(!s.eslesme(AktarimTuru::Araclar, t.basliklar).contains("CariKod"));
        QVERIFY(!s.eslesme(AktarimTuru::Cariler, { "No", "Müşteri" }).contains("CariKod"));
    }

    void aMatchGivenAsText()
    {
        const QStringList basliklar { "Numara", "Adı", "Şehri" };
        // Only "Adı" is matched automatically, as the title.
        AktarimEslesmesi e = AktarimService::otomatikEslesme(AktarimTuru::Cariler, basliklar);
        QCOMPARE(e, AktarimEslesmesi({ { "CariUnv", 1 } }));
        // Map text: lines starting with '#' are comments, names compare as headers do, and an
        // empty right side removes that field. Starting from e, Ünvan is removed here.
        e = AktarimService::eslesmeMetni(
            AktarimTuru::Cariler, basliklar, "# Cari listesi\ncari kod = NUMARA\nŞehir=ŞEHRİ\nÜnvan =\n", e);
        QCOMPARE(e, AktarimEslesmesi({ { "CariKod", 0 }, { "CariSehir", 2 } }));
        // An unknown field, an unknown header, or a line with no '=' each throw.
        QVERIFY_THROWS_EXCEPTION(
            AppError, AktarimService::eslesmeMetni(AktarimTuru::Cariler, basliklar, "Renk = Adı", {}));
        QVERIFY_THROWS_EXCEPTION(
            AppError, AktarimService::eslesmeMetni(AktarimTuru::Cariler, basliklar, "Ünvan = Soyadı", {}));
        QVERIFY_THROWS_EXCEPTION(AppError, AktarimService::eslesmeMetni(AktarimTuru::Cariler, basliklar, "Ünvan", {}));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::addColumn<int>("customers"); // afterwards
        // '@name' stands for a file written in the test folder, and the last column is the TBLCari
        // count after the run. Exit code 2 marks a bad command line; 1 marks a refused import or a
        // missing file.
        QTest::newRow("dry run") << QStringList { "import", "customers", "--from", "@ok", "--dry-run", "--update" } << 0
                                 << "2 satır: 1 yeni, 1 güncellenecek" << 1;
        QTest::newRow("dry run, update not agreed")
            << QStringList { "import", "customers", "--from", "@ok", "--dry-run" } << 1 << "--update" << 1;
        QTest::newRow("update not agreed")
            << QStringList { "import", "customers", "--from", "@ok" } << 1 << "değiştirmek için --update verin" << 1;
        QTest::newRow("agreed") << QStringList { "import", "customers", "--from", "@ok", "--update" } << 0
                                << "Aktarıldı: 1 yeni, 1 güncellenen kayıt." << 2;
        QTest::newRow("refused row") << QStringList { "import", "customers", "--from", "@bad", "--update" } << 1
                                     << "3. satır: Reddedildi | Ünvansız | Cari Kod boş." << 1;
        QTest::newRow("map file") << QStringList { "import", "customers", "--from", "@odd", "--map", "@map" } << 0
                                  << "Cari Kod ← Numara (A)" << 2;
        QTest::newRow("unknown kind") << QStringList { "import", "stock", "--from", "@ok" } << 2 << "customers" << 1;
        QTest::newRow("no file") << QStringList { "import", "customers" } << 2 << "--from" << 1;
        QTest::newRow("bad map") << QStringList { "import", "customers", "--from", "@odd", "--map", "@badmap" } << 2
                                 << "\"Renk\" alanı tanınmadı" << 1;
        QTest::newRow("bad date") << QStringList { "import", "opening-balances", "--from", "@ok", "--date",
            "2026-02-31" } << 2 << "--date"
                                  << 1;
        QTest::newRow("missing file") << QStringList { "import", "customers", "--from", "@none" } << 1 << "bulunamadı"
                                      << 1;
    }
    void commandLine()
    {
        // Runs only under ctest, which sets SAVU_CLI.
        if (qEnvironmentVariableIsEmpty("SAVU_CLI"))
            QSKIP("SAVU_CLI is set by ctest");
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QFETCH(int, customers);
        QVERIFY(writeBytes(file("ok.csv"), "Cari Kod;Ünvan\n1;Bir Değişti\n2;İki\n"));
        QVERIFY(writeBytes(file("bad.csv"), "Cari Kod;Ünvan\n2;İki\n;Ünvansız\n"));
        QVERIFY(writeBytes(file("odd.csv"), "Numara;Adı\n7;Yedi\n"));
        QVERIFY(writeBytes(file("map.txt"), "Cari Kod = Numara\n"));
        QVERIFY(writeBytes(file("badmap.txt"), "Renk = Adı\n"));
        // Replaces each '@' argument with its path: .txt for the two map files and .csv for the
        // rest.
        for (QString& a : args)
            if (a.startsWith('@'))
                a = file(a.mid(1) + (a == "@map" || a == "@badmap" ? ".txt" : ".csv"));
        TestCompany c;
        c.addCustomer("1", "Bir");
        // Closed so that savu-cli has the company to itself while it runs; it is reopened
        // afterwards with the stored settings to count the cards.
        c.db().close();
        QString output;
        // The company's own --db or --pg arguments go after the command.
        QCOMPARE(cli(args + c.cliArgs(), &output), exitCode);
        QVERIFY2(output.contains(says), qPrintable(output));
        c.db().open(c.settings());
        QCOMPARE(c.count("TBLCari"), customers);
    }
};

// QTEST_MAIN builds the application object and runs every private slot in order, with each _data
// slot feeding the test of the same name.
QTEST_MAIN(TestAktarim)
#include "tst_aktarim.moc"
