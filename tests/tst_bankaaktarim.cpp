// Bank statements brought in: camt.053 and CSV files the tests write, lines
// matched by IBAN, by a tax number in the description and by title, one
// left unmatched; an overlapping second statement proposes only its new
// line; a refused posting leaves everything as it was. Also the customers'
// IBANs (card save, customers import) and savu-cli bank-import.
#include "accounts/AktarimService.h"
#include "accounts/BankaHareketService.h"
#include "accounts/CariIban.h"
#include "accounts/CariKartlari.h"
#include "db/FirmaAyarlari.h"
#include "db/LedgerTerms.h"
#include "support/SheetFixture.h"
#include "support/TestCompany.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace savu;
using namespace savu::test;

namespace {

// IbanSahin is stored as customer 100's IBAN by fixture() and is the counter IBAN of the first
// statement line. IbanFirma is the statement's own account in camt(), and the tests also use it as
// a second customer IBAN.
const QString IbanSahin = QStringLiteral("TR330006100519786457841326");
const QString IbanFirma = QStringLiteral("TR320010009999901234567890");

// Builds one camt.053 Ntry element. arg() fills %1..%9 by number in the order passed: amount,
// side, date, ref, party tag, name, IBAN, code, text. The date fills both the booking date and the
// value date.
QString entry(const QString& amount, const QString& side, const QString& date, const QString& ref, const QString& name,
    const QString& iban, const QString& text, const QString& code = QStringLiteral("EFT"))
{
    // On a credit line the related party is the debtor (the payer); on a debit line it is the
    // creditor. %5 serves both as the element name and as the prefix of %5Acct, so "Dbtr" yields
    // both <Dbtr> and <DbtrAcct>.
    const QString party = side == QLatin1String("CRDT") ? QStringLiteral("Dbtr") : QStringLiteral("Cdtr");
    return QStringLiteral(R"(<Ntry><Amt Ccy="TRY">%1</Amt><CdtDbtInd>%2</CdtDbtInd><Sts>BOOK</Sts>
<BookgDt><Dt>%3</Dt></BookgDt><ValDt><Dt>%3</Dt></ValDt><AcctSvcrRef>%4</AcctSvcrRef>
<BkTxCd><Prtry><Cd>%8</Cd></Prtry></BkTxCd>
<NtryDtls><TxDtls><Refs><EndToEndId>NOTPROVIDED</EndToEndId></Refs>
<RltdPties><%5><Nm>%6</Nm></%5><%5Acct><Id><IBAN>%7</IBAN></Id></%5Acct></RltdPties>
<RmtInf><Ustrd>%9</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>
)")
        .arg(amount, side, date, ref, party, name, iban, code, text);
}

// Wraps the entries in one statement. The namespace ends in the given version, the account is
// IbanFirma and there is a single 1000.00 CRDT balance. The result is returned as UTF-8 bytes, as
// a file on disk would hold them.
QByteArray camt(const QString& entries, const QString& version = QStringLiteral("001.02"))
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.%1"><BkToCstmrStmt>
<GrpHdr><MsgId>1</MsgId></GrpHdr><Stmt><Id>S1</Id><Acct><Id><IBAN>%2</IBAN></Id></Acct>
<Bal><Amt Ccy="TRY">1000.00</Amt><CdtDbtInd>CRDT</CdtDbtInd></Bal>
%3</Stmt></BkToCstmrStmt></Document>
)")
        .arg(version, IbanFirma, entries)
        .toUtf8();
}

// Four lines: by IBAN, by tax number, by title, nobody.
QString firstEntries()
{
    // Line by line: R1 carries IbanSahin, which fixture() gives to customer 100. R2 has neither
    // name nor IBAN, only "VKN 9988776655" in its text, which fixture() sets as K-7's CariVN. R3
    // is a debit whose bank name differs in spelling from customer 101's title. R4 fits no
    // customer.
    return entry("1500.00", "CRDT", "2026-03-02", "R1", "AHMET ŞAHİN", IbanSahin, "Fatura ödemesi")
        + entry("2750.50", "CRDT", "2026-03-03", "R2", "", "", "VKN 9988776655 MART NAVLUN HAVALE", "HAVL")
        + entry("820.00", "DBIT", "2026-03-04", "R3", "IŞIK GIDA SANAYİ VE TİCARET A.Ş.", "TR120006200000000000000001",
            "Yakıt")
        + entry("99.90", "CRDT", "2026-03-05", "R4", "BİLİNMEYEN KİŞİ", "", "Masraf iadesi");
}

// Each slot builds its own TestCompany, so the slots share no database state.
class BankaAktarimTest : public QObject {
    Q_OBJECT

private:
    // The three customers match the three matchable lines of firstEntries(). CariVN is set by
    // plain SQL because addCustomer takes only a code and a title.
    void fixture(TestCompany& c)
    {
        c.addCustomer("100", "Şahin Nakliyat Ltd. Şti.");
        c.addCustomer("101", "Işık Gıda San. ve Tic. A.Ş.");
        c.addCustomer("K-7", "Çağlar Oğuz Ünal");
        c.db().exec("UPDATE TBLCari SET CariVN='9988776655' WHERE CariKod='K-7'");
        CariIban(c.db()).kaydet("100", { IbanSahin });
    }

    // Sums the Alacak column over a customer's ledger rows. COALESCE turns "no rows" into 0 rather
    // than NULL, so a refused import can be compared against an empty Money.
    Money alacak(TestCompany& c, const QString& kod)
    {
        return Money::fromVariant(
            c.db().scalar("SELECT COALESCE(SUM(Alacak),0) FROM TBLHesap WHERE CariKod=:k", { { "k", kod } }));
    }

private slots:
    // "ok" has spaces that duzelt must remove before checking. "check digits" changes 33 to 34.
    // "short TR" drops two digits. "letters" moves the country code to the end.
    void ibanChecks_data()
    {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ok") << "TR33 0006 1005 1978 6457 8413 26" << true;
        QTest::newRow("check digits") << "TR340006100519786457841326" << false;
        QTest::newRow("short TR") << "TR3300061005197864578413" << false;
        QTest::newRow("letters") << "3300061005197864578413TR26" << false;
    }
    void ibanChecks()
    {
        QFETCH(QString, iban);
        QFETCH(bool, valid);
        // hata() returning an empty text means the IBAN is accepted. duzelt() runs first, so
        // spacing alone never makes an IBAN invalid.
        QCOMPARE(CariIban::hata(CariIban::duzelt(iban)).isEmpty(), valid);
    }

    // ayir() splits the comma-separated text into IBANs. save() takes them as its third argument,
    // normalised as the next check shows.
    void ibansOnTheCard()
    {
        TestCompany c;
        const qint64 id = c.addCustomer("100", "Şahin");
        c.addCustomer("200", "Başka");
        CariKartlari kartlar(c.db());
        kartlar.save(id, { { "CariKod", "100" }, { "CariUnv", "Şahin" } },
            CariIban::ayir("TR33 0006 1005 1978 6457 8413 26, TR320010009999901234567890"));
        // The stored IBANs come back in the order they were given.
        QCOMPARE(CariIban(c.db()).ibanlar("100"), QStringList({ IbanSahin, IbanFirma }));
        // A code changed takes its IBANs along.
        kartlar.save(id, { { "CariKod", "100A" }, { "CariUnv", "Şahin" } }, { IbanSahin });
        // The IBAN row now points to the new code 100A.
        QCOMPARE(CariIban(c.db()).cari(IbanSahin), QString("100A"));
        // The second save listed only IbanSahin, and the test expects that list to replace the
        // earlier two.
        QCOMPARE(c.count("TBLCariIban"), 1);
        // Another customer's IBAN is refused and nothing changes.
        const qint64 other = c.db().scalar("SELECT Id FROM TBLCari WHERE CariKod='200'").toLongLong();
        // IbanSahin already belongs to 100A. Saving it on card 200 throws, and the title change in
        // the same save is not written either.
        QVERIFY_THROWS_EXCEPTION(
            AppError, kartlar.save(other, { { "CariKod", "200" }, { "CariUnv", "Başka Ünvan" } }, { IbanSahin }));
        QCOMPARE(c.db().scalar("SELECT CariUnv FROM TBLCari WHERE CariKod='200'").toString(), QString("Başka"));
    }

    // Sheet rows are keyed by row number, and row 1 holds the headers. Row 3's IBAN has spaces but
    // must be stored as IbanFirma.
    void customersImportTakesIban()
    {
        TestCompany c;
        c.addCustomer("100", "Şahin Nakliyat");
        const SheetData sheet { {},
            { { 1, { "Cari Kodu", "Ünvanı", "IBAN" } }, { 2, { "100", "Şahin Nakliyat", IbanSahin } },
                { 3, { "200", "Yeni Firma", "TR32 0010 0099 9990 1234 5678 90" } } } };
        AktarimService s(c.db());
        const AktarimTablosu t = AktarimService::tablo(sheet, AktarimTuru::Cariler);
        const AktarimEslesmesi e = s.eslesme(AktarimTuru::Cariler, t.basliklar);
        // The column index of the "IBAN" header, counted from 0; -1 would mean the header was not
        // mapped.
        QCOMPARE(e.value("IBAN", -1), 2);
        AktarimSecenekleri o;
        // guncelle lets row 2 update the existing customer 100 instead of being refused as a
        // duplicate code.
        o.guncelle = true;
        s.aktar(AktarimTuru::Cariler, t, e, o);
        QCOMPARE(CariIban(c.db()).cari(IbanSahin), QString("100"));
        QCOMPARE(CariIban(c.db()).cari(IbanFirma), QString("200"));
        // A wrong IBAN refuses its row.
        const SheetData bad { {}, { { 1, { "Cari Kodu", "Ünvanı", "IBAN" } }, { 2, { "300", "X", "TR12" } } } };
        const AktarimTablosu t2 = AktarimService::tablo(bad, AktarimTuru::Cariler);
        // Preview only: "TR12" is too short, so the row counts as refused (Red) and nothing is
        // written.
        QCOMPARE(
            s.onizle(AktarimTuru::Cariler, t2, s.eslesme(AktarimTuru::Cariler, t2.basliklar)).sayi(SatirSonucu::Red),
            1);
    }

    // Both namespace versions must be read the same way.
    void readsCamtOfAnyVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("02") << "001.02";
        QTest::newRow("08") << "001.08";
    }
    void readsCamtOfAnyVersion()
    {
        QFETCH(QString, version);
        // camtOku is static and reads without a database.
        const BankaEkstresi e = BankaHareketService::camtOku(camt(firstEntries(), version));
        QCOMPARE(e.hesap, IbanFirma);
        QCOMPARE(e.satirlar.size(), 4);
        QCOMPARE(e.satirlar.at(0).tutar, Money::fromInt(1500));
        QCOMPARE(e.satirlar.at(0).iban, IbanSahin);
        QCOMPARE(e.satirlar.at(0).ad, QString("AHMET ŞAHİN"));
        QCOMPARE(e.satirlar.at(0).islemTuru, QString("EFT"));
        // 2750.50 at four decimal places gives the count 27505000.
        QCOMPARE(e.satirlar.at(1).tutar, Money::fromCount(27505000));
        // Bank code HAVL comes out as "Havale", while "EFT" in the first line is kept as it is.
        QCOMPARE(e.satirlar.at(1).islemTuru, QString("Havale"));
        // DBIT becomes gelen == false.
        QCOMPARE(e.satirlar.at(2).gelen, false);
        QCOMPARE(e.satirlar.at(2).ad, QString("IŞIK GIDA SANAYİ VE TİCARET A.Ş."));
        QCOMPARE(e.satirlar.at(3).tarih, QDate(2026, 3, 5));
        // XML without the statement structure throws AppError rather than returning an empty
        // statement.
        QVERIFY_THROWS_EXCEPTION(AppError, BankaHareketService::camtOku("<?xml version=\"1.0\"?><a/>"));
    }

    // unvanKelimeleri must make the bank's full upper-case words equal the card's abbreviated
    // title. It must also drop legal-form words such as "LTD." and "ŞTİ.", and lower-case Turkish
    // letters so that "ŞAHİN" becomes "şahin".
    void titleWords()
    {
        QCOMPARE(BankaHareketService::unvanKelimeleri("IŞIK GIDA SANAYİ VE TİCARET A.Ş."),
            BankaHareketService::unvanKelimeleri("Işık Gıda San. ve Tic. A.Ş."));
        QCOMPARE(BankaHareketService::unvanKelimeleri("ŞAHİN LTD. ŞTİ."), QStringList({ "şahin" }));
    }

    void matchesPostsAndNeverTwice()
    {
        TestCompany c;
        fixture(c);
        BankaHareketService s(c.db());
        BankaOnizlemesi o = s.onizle(BankaHareketService::camtOku(camt(firstEntries())));
        QCOMPARE(o.hesap, IbanFirma);
        QCOMPARE(o.oneriler.size(), 4);
        QCOMPARE(o.oneriler.at(0).cariKod, QString("100"));
        QCOMPARE(o.oneriler.at(0).neden, EslesmeNedeni::Iban);
        // A match by IBAN has full confidence, 100.
        QCOMPARE(o.oneriler.at(0).guven, 100);
        QCOMPARE(o.oneriler.at(1).cariKod, QString("K-7"));
        QCOMPARE(o.oneriler.at(1).neden, EslesmeNedeni::VergiNo);
        QCOMPARE(o.oneriler.at(2).cariKod, QString("101"));
        QCOMPARE(o.oneriler.at(2).neden, EslesmeNedeni::Unvan);
        // A title match is still confirmed, so it is posted. The unmatched line R4 is not
        // confirmed and is held back.
        QVERIFY(o.oneriler.at(2).onayli);
        QCOMPARE(o.oneriler.at(3).neden, EslesmeNedeni::Yok);
        QVERIFY(!o.oneriler.at(3).onayli);

        // Only confirmed proposals are posted: 3 saved, and R4 remains pending (bekleyen).
        const BankaAktarimSonucu r = s.kaydet(o);
        QCOMPARE(r.kaydedilen, 3);
        QCOMPARE(r.bekleyen, 1);
        // Summary counts: lines read, saved, left for later, and imported before.
        QVERIFY(r.ozet().startsWith("4 satır: 3 kaydedildi, 1 sonraya kaldı, 0 daha önce aktarılmıştı."));
        // The summary uses the card's title rather than the bank's name, with Turkish number
        // format. Debits read "ödeme" and credits read "tahsilat".
        QVERIFY2(r.ozet().contains("Işık Gıda San. ve Tic. A.Ş.: ödeme 820,00"), qPrintable(r.ozet()));
        QVERIFY(r.ozet().contains("Şahin Nakliyat Ltd. Şti.: tahsilat 1.500,00"));
        QCOMPARE(c.count("TBLHesap"), 3);
        // An incoming line is posted as CariAlacak, with IslemTuru taken from the bank code and
        // the date taken from the booking date.
        QCOMPARE(c.count("TBLHesap", "Tipi=:t AND CariKod='100' AND IslemTuru='EFT' AND Tarih=:d",
                     { { "t", Ledger::Tipi::CariAlacak }, { "d", QDate(2026, 3, 2) } }),
            1);
        QCOMPARE(c.count("TBLHesap", "Tipi=:t AND CariKod='K-7' AND IslemTuru='Havale'",
                     { { "t", Ledger::Tipi::CariAlacak } }),
            1);
        // The outgoing R3 is posted as CariBorc with its amount in Borc.
        QCOMPARE(c.count("TBLHesap", "Tipi=:t AND CariKod='101' AND Borc=:b",
                     { { "t", Ledger::Tipi::CariBorc }, { "b", QVariant::fromValue(Money::fromInt(820)) } }),
            1);
        // The ledger description comes from the line's Ustrd text.
        QCOMPARE(
            c.db().scalar("SELECT Aciklama FROM TBLHesap WHERE CariKod='100'").toString(), QString("Fatura ödemesi"));
        QCOMPARE(alacak(c, "100"), Money::fromInt(1500));
        // The stored balance follows, as after the collection dialog.
        QCOMPARE(Money::fromVariant(c.db().scalar("SELECT CariAlacak FROM TBLCari WHERE CariKod='100'")),
            Money::fromInt(1500));
        // Posting adds EFT and Havale as transaction definitions, one row each.
        QCOMPARE(c.count("TBLCTanim", "CariIslem IN ('EFT','Havale')"), 2);

        // The same file again: nothing new but the line left for later.
        BankaOnizlemesi again = s.onizle(BankaHareketService::camtOku(camt(firstEntries())));
        // The three posted lines are recognised as already imported; only R4 is proposed again,
        // still unmatched, so nothing more is posted.
        QCOMPARE(again.oncedenAktarilan, 3);
        QCOMPARE(again.oneriler.size(), 1);
        QCOMPARE(s.kaydet(again).kaydedilen, 0);
        QCOMPARE(c.count("TBLHesap"), 3);

        // An overlapping statement as CSV: the line of 02.03 again, one new.
        QTemporaryDir dir;
        // The CSV repeats R1 and adds R5, with no camt involved.
        const QString csv = dir.filePath("ekstre.csv");
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file has a title line and a blank line before the semicolon-separated header.
        // Amounts are in Turkish format, where a minus sign means outgoing. R1's IBAN is written
        // with spaces.
        f.write("Hesap Hareketleri\n\n"
                "Tarih;Açıklama;Tutar;Bakiye;Gönderen/Alıcı;Karşı IBAN;Referans No\n"
                "02.03.2026;Fatura ödemesi;1.500,00;2.500,00;AHMET ŞAHİN;TR33 0006 1005 1978 6457 8413 26;R1\n"
                "06.03.2026;FAST Nisan navlun;-300,00;2.200,00;ŞAHİN NAKLİYAT;"
                "TR330006100519786457841326;R5\n");
        f.close();
        // The CSV names no account of its own, so IbanFirma is passed in. R1 counts as imported
        // before even though it first came in through camt.
        BankaOnizlemesi csvOnizleme = s.onizle(s.oku(csv), IbanFirma);
        QCOMPARE(csvOnizleme.oncedenAktarilan, 1);
        QCOMPARE(csvOnizleme.oneriler.size(), 1);
        // The -300,00 line is outgoing, and the test expects it typed EFT.
        QCOMPARE(csvOnizleme.oneriler.at(0).satir.gelen, false);
        QCOMPARE(csvOnizleme.oneriler.at(0).satir.islemTuru, QString("EFT"));
        // R5 matches customer 100 through its IBAN.
        QCOMPARE(csvOnizleme.oneriler.at(0).cariKod, QString("100"));
        QCOMPARE(s.kaydet(csvOnizleme).kaydedilen, 1);
        QCOMPARE(c.count("TBLHesap"), 4);
        // One TBLBankaHareket row for each posted bank line, 3 + 1, the same as the ledger rows.
        QCOMPARE(c.count("TBLBankaHareket"), 4);
    }

    void refusedPostingChangesNothing()
    {
        TestCompany c;
        fixture(c);
        BankaHareketService s(c.db());
        BankaOnizlemesi o = s.onizle(BankaHareketService::camtOku(camt(firstEntries())));
        // Choosing a customer by hand marks the line Elle, so all four lines are now meant to be
        // posted.
        s.cariSec(o.oneriler[3], "101");
        QCOMPARE(o.oneriler.at(3).neden, EslesmeNedeni::Elle);
        // The customer of one line is deleted meanwhile: the whole import is refused.
        c.db().exec("DELETE FROM TBLCari WHERE CariKod='K-7'");
        // K-7, the customer of R2, is gone, so kaydet throws. The counts below show that none of
        // the other lines stayed either.
        QVERIFY_THROWS_EXCEPTION(AppError, s.kaydet(o));
        QCOMPARE(c.count("TBLHesap"), 0);
        QCOMPARE(c.count("TBLBankaHareket"), 0);
        QCOMPARE(c.count("TBLCTanim", "CariIslem IN ('EFT','Havale')"), 0);
        QCOMPARE(alacak(c, "100"), Money());
    }

    void aLockedPeriodRefusesTheWholeImport()
    {
        TestCompany c;
        fixture(c);
        // The lock covers the first two lines only; the import is one
        // transaction, so none of the lines is posted.
        FirmaAyarlari(c.db()).setKilitliDonemSonu(QDate(2026, 3, 3));
        // TBLGecmis is counted before the attempt so the test can show the refused import added
        // nothing there.
        const qint64 entries = c.count("TBLGecmis");
        BankaHareketService s(c.db());
        BankaOnizlemesi o = s.onizle(BankaHareketService::camtOku(camt(firstEntries())));
        try {
            s.kaydet(o);
            QFAIL("posted into a locked period");
        } catch (const AppError& e) {
            // The message names the lock's end date as dd.MM.yyyy.
            QVERIFY2(e.message().contains("Dönem kilitli: 03.03.2026 tarihine kadar"), qPrintable(e.message()));
        }
        QCOMPARE(c.count("TBLHesap"), 0);
        QCOMPARE(c.count("TBLBankaHareket"), 0);
        QCOMPARE(c.count("TBLCTanim", "CariIslem IN ('EFT','Havale')"), 0);
        QCOMPARE(c.count("TBLGecmis"), entries);
        QCOMPARE(alacak(c, "100"), Money());

        // The lock moved back: the same statement goes in whole.
        FirmaAyarlari(c.db()).setKilitliDonemSonu(QDate(2026, 3, 1));
        // With the lock at 01.03 no line falls inside it. A fresh preview posts 3 lines, with R4
        // still unmatched.
        QCOMPARE(s.kaydet(s.onizle(BankaHareketService::camtOku(camt(firstEntries())))).kaydedilen, 3);
    }

    void commandLine()
    {
        // The path of the built savu-cli comes from the SAVU_CLI environment variable; without it
        // the slot is skipped.
        if (qEnvironmentVariableIsEmpty("SAVU_CLI"))
            QSKIP("savu-cli not built");
        TestCompany c;
        fixture(c);
        const QString file = c.folder() + "/ekstre.xml";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(camt(firstEntries()));
        f.close();
        // Runs bank-import with the company's arguments plus extra. It waits up to 60 s,
        // optionally captures stdout, and returns the exit code.
        auto run = [&](const QStringList& extra, QString* out = nullptr) {
            QProcess p;
            p.start(qEnvironmentVariable("SAVU_CLI"), QStringList { "bank-import" } + c.cliArgs() + extra);
            p.waitForFinished(60000);
            if (out)
                *out = QString::fromUtf8(p.readAllStandardOutput());
            return p.exitCode();
        };
        QString out;
        // A dry run prints the proposals, expected to include "IBAN %100", and writes no ledger
        // rows.
        QCOMPARE(run({ "--from", file, "--dry-run" }, &out), 0);
        QVERIFY2(out.contains("IBAN %100"), qPrintable(out));
        QCOMPARE(c.count("TBLHesap"), 0);
        QCOMPARE(run({ "--from", file, "--apply" }, &out), 0);
        QVERIFY2(out.contains("3 kaydedildi"), qPrintable(out));
        // Applying the same file again still exits 0, reporting the three lines as imported before
        // and adding nothing.
        QCOMPARE(run({ "--from", file, "--apply" }, &out), 0);
        QVERIFY2(out.contains("3 satır daha önce aktarılmış"), qPrintable(out));
        QCOMPARE(c.count("TBLHesap"), 3);
        // --apply together with --dry-run gives exit code 2; a missing file gives exit code 1.
        QCOMPARE(run({ "--from", file, "--apply", "--dry-run" }), 2);
        QCOMPARE(run({ "--from", c.folder() + "/yok.xml", "--apply" }), 1);
    }
};

} // namespace

// No widgets are needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(BankaAktarimTest)
#include "tst_bankaaktarim.moc"
