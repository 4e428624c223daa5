// Awkward input driven through the data layer, the services and the
// command-line tool. Each case ends in a Turkish message the user can act on
// (and then the company is exactly as it was) or in the documented handling
// of the value (then it is stored as stated).
#include "accounts/CariKartlari.h"
#include "accounts/HesapIslemService.h"
#include "cards/KrediKartService.h"
#include "db/Database.h"
#include "support/MoneyText.h"
#include "support/TestCompany.h"
#include "trips/GunlukFisService.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace savu;
using savu::test::TestCompany;

using savu::test::tl;
namespace {

// Takes a text snapshot of the whole company: it lists the tables from sqlite_master in name
// order, then writes one line per row, in rowid order, as "table: v1|v2|...". Two snapshots
// compare equal only if no row was added, removed or changed. A refused action is held to that, so
// even a partial write left behind by a refused save fails the comparison.
QString dump(Database& db)
{
    QString out;
    QSqlQuery tables = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    QStringList names;
    while (Database::nextRow(tables))
        names << tables.value(0).toString();
    for (const QString& table : names) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        while (Database::nextRow(q)) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            out += table + QStringLiteral(": ") + values.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

// Each data row builds its own Company inside the test function, so no case sees rows written by
// another. kart keeps the id returned by the card insert, and spending rows charge that card.
struct Company {
    TestCompany c;
    qint64 kart = 0;
    Company()
    {
        c.addCustomer(QStringLiteral("C1"), QStringLiteral("ÇELİK TAŞIMA"));
        // The card gets statement day 15 and a limit of 5000 TL, so the day and limit rules accept
        // the fixture itself.
        kart = c.db().insert(KrediKartService::KartTablosu,
            { { "KARTADI", "Bonus" }, { "KARTHESAPGUNU", 15 }, { "KARTLIMIT", QVariant::fromValue(tl("5000")) } });
    }
};

// Builds a CariBorc entry for customer C1 from HesapIslemService::yeni. tarih is assigned again
// after yeni, so kaydet sees exactly the date under test, even an invalid or out-of-range one,
// whatever yeni filled in.
HesapGirisi entry(const QDate& date, std::optional<Money> amount, const QString& aciklama = QStringLiteral("Navlun"))
{
    HesapGirisi g = HesapIslemService::yeni(GirisTuru::CariBorc, date);
    g.tarih = date;
    g.cariKod = QStringLiteral("C1");
    g.cariUnv = QStringLiteral("ÇELİK TAŞIMA");
    g.aciklama = aciklama;
    g.tutar = amount;
    return g;
}

// Builds a daily voucher whose first leg is for C1, quantity 1 at price 100, with the given VAT
// rate. The refusals expected below therefore name row 1 ("1. satırın").
GunlukFis voucherWithVat(int rate)
{
    GunlukFis f = GunlukFis::yeni(QDate(2026, 3, 10), 20);
    f.plaka = QStringLiteral("34 ABC 123");
    f.bacaklar[0].cariKod = QStringLiteral("C1");
    f.bacaklar[0].cariUnv = QStringLiteral("ÇELİK TAŞIMA");
    f.bacaklar[0].miktar = 1;
    f.bacaklar[0].fiyat = 100;
    f.bacaklar[0].kdvOran = rate;
    return f;
}

// Builds a 2026-03-10 tyre spending on the given card. The amount is text read through tl, so
// "-100" yields a negative Money; count is passed through unchecked.
KartHarcamasi spending(qint64 kart, const char* amount, int count)
{
    KartHarcamasi h;
    h.kartId = kart;
    h.tarih = QDate(2026, 3, 10);
    h.aciklama = QStringLiteral("Lastik");
    h.tutar = tl(amount);
    h.taksitSayisi = count;
    return h;
}

using Action = std::function<void(Company&)>;

QString title(Company& x, const QString& code)
{
    return x.c.db()
        .scalar(QStringLiteral("SELECT CariUnv FROM TBLCari WHERE CariKod=:k"), { { "k", code } })
        .toString();
}

} // namespace

// Registers Action with Qt's meta-type system, which QTest::addColumn<Action> and QFETCH need in
// order to carry std::function values as test data.
Q_DECLARE_METATYPE(Action)

class TestBadInput : public QObject {
    Q_OBJECT

    static int s_tried;

private slots:
    // `refusal` empty: the input is taken, and `check` says how it was stored.
    void inputIsRefusedOrHandledAsDocumented_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<Action>("check");
        // A do-nothing check for refused rows, whose real check is the unchanged dump.
        const Action none = [](Company&) {};
        // The lambdas capture code and title by value, because they run later in the test
        // function, after this data function has returned. Id 0 asks CariKartlari::save for a new
        // card.
        auto card = [](const QString& code, const QString& unv) {
            return Action([=](Company& x) {
                CariKartlari(x.c.db()).save(0, { { "CariKod", code }, { "CariUnv", unv } });
            });
        };
        // Compares the stored title with unv exactly, so any trimming, escaping or case change of
        // the title fails the row.
        auto stored = [](const QString& code, const QString& unv) {
            return Action([=](Company& x) { QCOMPARE(title(x, code), unv); });
        };

        // ---- text
        QTest::newRow("over-long title") << card("C2", QString(201, u'Ş'))
                                         << "\"Ünvan\" alanı en fazla 200 karakter olabilir (girilen: 201 karakter)."
                                         << none;
        // The description is 5000 characters long; only "en fazla" is matched, not the exact
        // limit.
        QTest::newRow("over-long description") << Action([](Company& x) {
            HesapIslemService(x.c.db()).kaydet(entry(QDate(2026, 3, 1), tl("10"), QString(5000, 'a')));
        }) << "en fazla" << none;
        QTest::newRow("apostrophe") << card("C2", "O'NEIL NAKLİYAT'IN") << "" << stored("C2", "O'NEIL NAKLİYAT'IN");
        QTest::newRow("percent and underscore") << card("C2", "%50_İNDİRİM") << "" << stored("C2", "%50_İNDİRİM");
        // With '\' as the escape, the pattern "\%" matches only a title that is exactly "%". A
        // count of 1 shows the '%' was stored as a literal character, and that C1's title does not
        // match the pattern.
        QTest::newRow("percent matches itself only") << card("C2", "%") << "" << Action([](Company& x) {
            QCOMPARE(x.c.count("TBLCari", "CariUnv LIKE :p ESCAPE '\\'", { { "p", "\\%" } }), qint64(1));
        });
        QTest::newRow("NUL") << card("C2", QStringLiteral("AB") + QChar(0) + QStringLiteral("CD"))
                             << "\"Ünvan\" alanına yazılamayan bir karakter (NUL) girilmiş; lütfen silip yeniden yazın."
                             << none;
        QTest::newRow("blanks around a code") << card("  C2  ",
            "  BOŞLUKLU  ") << "" << stored("C2", "  BOŞLUKLU  "); // the code is trimmed, a title kept as typed
        QTest::newRow("blank code") << card("   ", "KODSUZ") << "Cari Kod boş bırakılamaz." << none;
        // C1 already exists, so refusing "c1" shows that code uniqueness ignores letter case.
        QTest::newRow("code taken, other case")
            << card("c1", "İKİNCİ") << "kodu başka bir cari kartta kullanılıyor" << none;

        // ---- dates
        QTest::newRow("empty date") << Action([](Company& x) {
            HesapIslemService(x.c.db()).kaydet(entry(QDate(), tl("10")));
        }) << "Lütfen tarihi girin." << none;
        // Inserts the text straight into the table, so the data layer itself must refuse 30
        // February.
        QTest::newRow("impossible date") << Action([](Company& x) {
            x.c.db().insert("TBLHesap", { { "Tarih", "30.02.2026" } });
        }) << "\"Tarih\" alanına geçerli bir tarih girin."
                                         << none;
        // QDate has no year 0, so QDate(0, 1, 1) is invalid and meets the empty-date message, not
        // the year-range one.
        QTest::newRow("year 0") << Action(
            [](Company& x) { HesapIslemService(x.c.db()).kaydet(entry(QDate(0, 1, 1), tl("10"))); })
                                << "Lütfen tarihi girin." << none;
        QTest::newRow("year 10000") << Action(
            [](Company& x) { HesapIslemService(x.c.db()).kaydet(entry(QDate(10000, 1, 1), tl("10"))); })
                                    << "\"Tarih\" alanına 1753 ile 9999 arasında bir yıl girin." << none;
        // Year -44 is a valid QDate, unlike year 0, so it gets through to the 1753–9999 range
        // check.
        QTest::newRow("year -44") << Action(
            [](Company& x) { HesapIslemService(x.c.db()).kaydet(entry(QDate(-44, 3, 15), tl("10"))); })
                                  << "\"Tarih\" alanına 1753 ile 9999 arasında bir yıl girin." << none;
        QTest::newRow("voucher in year 10000") << Action([](Company& x) {
            GunlukFis f = voucherWithVat(20);
            f.tarih = QDate(10000, 1, 1);
            GunlukFisService(x.c.db()).kaydet(f);
        }) << "1753 ile 9999" << none;

        // ---- amounts
        QTest::newRow("negative amount") << Action([](Company& x) {
            HesapIslemService(x.c.db()).kaydet(entry(QDate(2026, 3, 1), tl("-5")));
        }) << "Tutar eksi olamaz." << none;
        QTest::newRow("zero amount") << Action([](Company& x) {
            HesapIslemService(x.c.db()).kaydet(entry(QDate(2026, 3, 1), tl("0")));
        }) << "Tutar sıfır olamaz." << none;
        // The refusal is left empty here because the test function handles this row by its tag.
        QTest::newRow("20-digit amount typed")
            << Action([](Company&) { HesapGirisi::tutarOku("12345678901234567890"); }) << ""
            << none; // checked below: refused by the amount box's reader
        // The 20 digits are stored as raw text, bypassing tutarOku, so the refusal must come from
        // the database layer's column check.
        QTest::newRow("20-digit amount stored") << Action([](Company& x) {
            x.c.db().insert("TBLHesap", { { "Borc", "12345678901234567890" } });
        }) << "\"Borç\" alanına" << none;
        QTest::newRow("negative card spending")
            << Action([](Company& x) { KrediKartService(x.c.db()).harcamaKaydet(spending(x.kart, "-100", 3)); })
            << KrediKartService::TutarYokMesaji << none;

        // ---- rates and counts
        QTest::newRow("VAT 101") << Action([](Company& x) {
            GunlukFis f = voucherWithVat(101);
            GunlukFisService(x.c.db()).kaydet(f);
        }) << "1. satırın Kdv oranı 0 ile 100 arasında olmalıdır (girilen: 101)."
                                 << none;
        QTest::newRow("VAT -1") << Action([](Company& x) {
            GunlukFis f = voucherWithVat(-1);
            GunlukFisService(x.c.db()).kaydet(f);
        }) << "1. satırın Kdv oranı 0 ile 100 arasında olmalıdır (girilen: -1)."
                                << none;
        // Checks both bounds at once: leg 2 copies leg 1 with rate 100, leg 1 keeps 0, and the
        // voucher is saved as one TBLGunluk row.
        QTest::newRow("VAT 0 and 100") << Action([](Company& x) {
            GunlukFis f = voucherWithVat(0);
            f.bacaklar[1] = f.bacaklar[0];
            f.bacaklar[1].kdvOran = 100;
            GunlukFisService(x.c.db()).kaydet(f);
        }) << "" << Action([](Company& x) { QCOMPARE(x.c.count("TBLGunluk"), qint64(1)); });
        QTest::newRow("instalments 0") << Action([](Company& x) {
            KrediKartService(x.c.db()).harcamaKaydet(spending(x.kart, "100", 0));
        }) << "" << Action([](Company& x) { QCOMPARE(x.c.count("TBLKartHareket", "Taksit=0"), qint64(1)); });
        QTest::newRow("instalments -3") << Action(
            [](Company& x) { KrediKartService(x.c.db()).harcamaKaydet(spending(x.kart, "100", -3)); })
                                        << "Taksit sayısı eksi olamaz." << none;
        QTest::newRow("statement day 0") << Action([](Company& x) {
            KrediKartService(x.c.db()).kartKontrolEt({ { "KARTADI", "Yeni" }, { "KARTHESAPGUNU", 0 } });
        }) << "1 ile 31 arasında bir gün girin"
                                         << none;
        // 2026 is not a leap year, so February has 28 days. A spending on 2026-02-10 with
        // statement day 31 must therefore fall due on 2026-02-28.
        QTest::newRow("statement day 31") << Action([](Company& x) {
            const qint64 k = x.c.db().insert(KrediKartService::KartTablosu,
                KrediKartService(x.c.db()).kartKontrolEt({ { "KARTADI", "Otuzbir" }, { "KARTHESAPGUNU", 31 } }));
            KartHarcamasi h = spending(k, "300", 3);
            h.tarih = QDate(2026, 2, 10);
            KrediKartService(x.c.db()).harcamaKaydet(h);
        }) << "" << Action([](Company& x) {
            // Past the end of a short month, its last day is the statement day.
            QCOMPARE(x.c.count("TBLKartHareket", "Vade LIKE '2026-02-28%'"), qint64(1));
        });
    }

    // The snapshot is taken before the action, and s_tried counts every row, including those that
    // fail.
    void inputIsRefusedOrHandledAsDocumented()
    {
        QFETCH(Action, action);
        QFETCH(QString, refusal);
        QFETCH(Action, check);
        Company x;
        const QString before = dump(x.c.db());
        ++s_tried;
        // tutarOku throws straight from the parser rather than through a save. The generic path
        // would read that as a refusal and fail the row for its empty refusal text, so this row is
        // checked on its own: the call must throw AppError and leave the database unchanged.
        if (QString(QTest::currentDataTag()) == QLatin1String("20-digit amount typed")) {
            QVERIFY_THROWS_EXCEPTION(AppError, action(x));
            QCOMPARE(dump(x.c.db()), before);
            return;
        }
        QString message;
        // Only AppError is turned into a message; any other exception escapes and fails the row.
        try {
            action(x);
        } catch (const AppError& e) {
            message = e.message();
        }
        // An empty refusal means the input must be accepted without any message, after which the
        // row's own check inspects what was stored.
        if (refusal.isEmpty()) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            check(x);
        } else {
            QVERIFY2(!message.isEmpty(), "accepted");
            QVERIFY2(message.contains(refusal), qPrintable(message));
            QCOMPARE(dump(x.c.db()), before);
            // A depth of 0 shows that the refused save rolled back and left no transaction open on
            // the connection.
            QCOMPARE(x.c.db().transactionDepth(), 0);
        }
    }

    // Argument errors are expected to exit with code 2; a well-formed request naming a missing
    // card exits with 1.
    void commandLineArgumentsAreChecked_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("rows negative") << QStringList { "demo", "--ledger-rows", "-5" } << 2
                                       << "--ledger-rows bir sayı olmalı.";
        QTest::newRow("rows 20 digits") << QStringList { "demo", "--ledger-rows", "12345678901234567890" } << 2
                                        << "--ledger-rows bir sayı olmalı.";
        QTest::newRow("id not a number") << QStringList { "report", "PerList", "--csv", "x.csv", "--id", "1'2" } << 2
                                         << "--id bir sayı olmalı.";
        QTest::newRow("report with apostrophe")
            << QStringList { "report", "Hesap'Rap", "--csv", "x.csv" } << 2 << "\"Hesap'Rap\" adında bir rapor yok.";
        QTest::newRow("report with %") << QStringList { "report", "%", "--csv", "x.csv" } << 2
                                       << "\"%\" adında bir rapor yok.";
        QTest::newRow("card 0") << QStringList { "report", "KartEkstre", "--csv", "x.csv", "--id", "-1" } << 1
                                << "-1 numaralı kart bulunamadı.";
    }

    // Runs the command-line tool as a separate process against a fresh database file. The test is
    // skipped when SAVU_CLI does not name the executable.
    void commandLineArgumentsAreChecked()
    {
        const QString cli = qEnvironmentVariable("SAVU_CLI");
        if (cli.isEmpty())
            QSKIP("SAVU_CLI is set by ctest");
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath("Firma.sqlite");
        Database::createFile(file);
        QString before;
        {
            Database db("cli-before");
            db.openFile(file);
            before = dump(db);
        }
        args << "--db" << file;
        QProcess p;
        // The working directory is the temporary directory, so a relative x.csv would land there,
        // where the test later checks that it was never written.
        p.setWorkingDirectory(dir.path());
        p.start(cli, args);
        // Waits up to 60 seconds; a tool that hangs fails the row instead of stalling the run.
        QVERIFY(p.waitForFinished(60000));
        // Standard output and standard error are joined, so the message is found on either stream.
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        ++s_tried;
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY2(out.contains(message), qPrintable(out));
        Database db("cli-after");
        db.openFile(file);
        QCOMPARE(dump(db), before);
        QVERIFY(!QFile::exists(dir.filePath("x.csv")));
    }

    // Prints how many inputs both test functions tried, counted across all data rows.
    void cleanupTestCase() { qInfo("%d awkward inputs tried", s_tried); }
};

int TestBadInput::s_tried = 0;

// QTEST_GUILESS_MAIN starts a QCoreApplication, since no case here opens a window.
QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
