/*
 * Builds one customer's account statement from the TBLHesap ledger. hesapla checks the code and
 * period, takes the balance carried over from before the first day, and counts and sums the
 * period's rows. It also ages the open debt as of the last day and keeps the Database pointer, so
 * herSatir can re-read the rows with a running balance when they are needed. veriler turns the
 * result into a print dataset whose rows stream from herSatir and whose header holds the totals
 * and aging buckets. topluPdf writes one PDF per customer with a nonzero balance at the last day,
 * one statement at a time, each under a distinct file name.
 */
#include "reports/CariEkstre.h"

#include "db/Database.h"
#include "reports/Report.h"
#include "reports/ReportQuery.h"
#include "reports/ReportTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace savu {

namespace {

    // Title of a customer code: the card with the lowest Id when one exists, else the largest
    // title among the code's ledger rows, empty when neither has one.
    QString unvanOf(Database& db, const QString& kod)
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT CariUnv FROM TBLCari WHERE CariKod=:pKod ORDER BY Id LIMIT 1"),
            { { QStringLiteral("pKod"), kod } });
        if (q.next())
            return q.value(0).toString().trimmed();
        ReportQuery::requireComplete(q);
        // A code that only the ledger knows (its card was deleted): the title
        // its rows carry.
        return db
            .scalar(QStringLiteral("SELECT MAX(CariUnv) FROM TBLHesap WHERE CariKod=:pKod"),
                { { QStringLiteral("pKod"), kod } })
            .toString()
            .trimmed();
    }

} // namespace

// Ages the open debt as of gun by matching payments to debits first in, first out. Each positive
// movement opens a debt, each negative one pays off the oldest open debts, and what is paid beyond
// them waits as an advance for later debits. Example: a debit of 100 on day 0, 50 on day 40, a
// payment of 120 on day 45, aged on day 89. The first debt closes and 30 of the second stays open,
// 49 days old, so it counts in 31-60 and day 40 is the oldest open debt.
Yaslandirma CariEkstre::yaslandir(const QList<EkstreHareketi>& hareketler, const QDate& gun)
{
    struct Acik {
        QDate tarih;
        Money kalan;
    };
    QList<Acik> acik; // oldest first
    // Entries before ilk are fully paid. They stay in the list but are skipped, so nothing is ever
    // removed from its front.
    qsizetype ilk = 0; // the first one not settled yet
    Money avans; // credit waiting for debits to come
    for (const EkstreHareketi& h : hareketler) {
        if (h.tutar.isPositive()) {
            Money kalan = h.tutar;
            // A debit first consumes any earlier overpayment, and only the rest opens a debt. A
            // zero movement falls through both branches and changes nothing.
            const Money mahsup = qMin(avans, kalan);
            avans -= mahsup;
            kalan -= mahsup;
            if (kalan.isPositive())
                acik.append({ h.tarih, kalan });
        } else if (h.tutar.isNegative()) {
            Money odeme = -h.tutar;
            // Stops once the last open debt is paid; whatever remains of the payment becomes
            // advance.
            while (odeme.isPositive() && ilk < acik.size()) {
                Acik& a = acik[ilk];
                const Money mahsup = qMin(odeme, a.kalan);
                a.kalan -= mahsup;
                odeme -= mahsup;
                // Only a debt paid down to zero moves ilk on; a partly paid one stays first for
                // the next payment.
                if (a.kalan.isZero())
                    ++ilk;
            }
            avans += odeme;
        }
    }
    // A leftover advance only builds up once every debt is paid, and debits consume it before
    // opening any, so it never has to offset a bucket.
    Yaslandirma y;
    // Walks only the unpaid debts, oldest first, so the first one seen gives the oldest open date.
    for (qsizetype i = ilk; i < acik.size(); ++i) {
        const Acik& a = acik.at(i);
        if (!y.enEskiAcikBorc.isValid())
            y.enEskiAcikBorc = a.tarih;
        // Days from the debit's date to gun: 30 days old still counts in 0-30, and 31 counts in
        // 31-60.
        const qint64 yas = a.tarih.daysTo(gun);
        if (yas <= 30)
            y.gun0_30 += a.kalan;
        else if (yas <= 60)
            y.gun31_60 += a.kalan;
        else if (yas <= 90)
            y.gun61_90 += a.kalan;
        else
            y.gun90Ustu += a.kalan;
    }
    return y;
}

QList<EkstreHareketi> CariEkstre::hareketler(Database& db, const QString& cariKod, const QDate& gun)
{
    // No first day here: aging needs the whole history. Tarih before the start of the next day
    // keeps all of gun, even a row stamped late that evening. The order matches the statement's,
    // and amounts come signed, debit positive and credit negative.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Tarih, COALESCE(Borc,0)-COALESCE(Alacak,0) FROM TBLHesap "
                                         "WHERE CariKod=:pKod AND Tarih<:pBit ORDER BY Tarih, BelgeNo, Id"),
        { { QStringLiteral("pKod"), cariKod }, { QStringLiteral("pBit"), gun.addDays(1).startOfDay() } });
    QList<EkstreHareketi> liste;
    while (q.next())
        liste.append({ db.readDateTime(q.value(0)).date(), Money::fromVariant(q.value(1)) });
    ReportQuery::requireComplete(q);
    return liste;
}

namespace {

    // A WHERE fragment with the values it binds. Both the count and sum query and the row reader
    // use it, so they see the same rows.
    struct Kosul {
        QString sql;
        QVariantMap params;
    };

    // One customer's rows of the statement's period.
    Kosul donem(const CariEkstreSonucu& s)
    {
        Kosul k { QStringLiteral("CariKod=:pKod AND Tarih<:pBit"),
            { { QStringLiteral("pKod"), s.cariKod }, { QStringLiteral("pBit"), s.bit.addDays(1).startOfDay() } } };
        // Without a first day the fragment has no lower bound, so the period reaches back to the
        // customer's first row.
        if (s.bas.isValid()) {
            k.sql += QStringLiteral(" AND Tarih>=:pBas");
            k.params.insert(QStringLiteral("pBas"), s.bas.startOfDay());
        }
        return k;
    }

} // namespace

// Streams the period's rows to visit in date, document number and Id order, each with the balance
// after it, starting from devir. Each call runs the query again, so it shows the ledger as it
// stands at that moment.
void CariEkstreSonucu::herSatir(const std::function<void(const EkstreSatiri&)>& visit) const
{
    // A result that hesapla did not fill has no database and yields no rows.
    if (!db)
        return;
    const Kosul k = donem(*this);
    QSqlQuery q = db->exec(QStringLiteral("SELECT Id, Tarih, Tipi, IslemTuru, Aciklama, BelgeNo, Plaka, Borc, Alacak "
                                          "FROM TBLHesap WHERE ")
            + k.sql + QStringLiteral(" ORDER BY Tarih, BelgeNo, Id"),
        k.params);
    Money bakiye = devir;
    // One row object is reused and overwritten for each row, so visit must copy whatever it keeps
    // past the call.
    EkstreSatiri r;
    while (q.next()) {
        r.id = q.value(0).toLongLong();
        r.tarih = db->readDateTime(q.value(1)).date();
        r.tipi = q.value(2).toString().trimmed();
        r.islemTuru = q.value(3).toString().trimmed();
        r.aciklama = q.value(4).toString().trimmed();
        r.belgeNo = q.value(5).toString().trimmed();
        r.plaka = q.value(6).toString().trimmed();
        r.borc = Money::fromVariant(q.value(7));
        r.alacak = Money::fromVariant(q.value(8));
        // Example: devir 100, then a row with debit 40 and one with credit 70, gives balances 140
        // and 70.
        bakiye += r.borc - r.alacak;
        r.bakiye = bakiye;
        visit(r);
    }
    ReportQuery::requireComplete(q);
}

CariEkstreSonucu CariEkstre::hesapla(Database& db, const QString& cariKod, const QDate& bas, const QDate& bit)
{
    const QString kod = cariKod.trimmed();
    if (kod.isEmpty())
        throw AppError(QStringLiteral("Cari kodunu girin."));
    // The checks run before any read: a blank code, a missing last day or a first day after the
    // last one each throw.
    if (!bit.isValid())
        throw AppError(QStringLiteral("Bitiş tarihini girin."));
    if (bas.isValid() && bas > bit)
        throw AppError(QStringLiteral("Başlangıç tarihi bitiş tarihinden sonra olamaz."));
    const bool kartVar = db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLCari WHERE CariKod=:pKod"),
                               { { QStringLiteral("pKod"), kod } })
                             .toLongLong()
        > 0;
    const bool satirVar = db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLHesap WHERE CariKod=:pKod"),
                                { { QStringLiteral("pKod"), kod } })
                              .toLongLong()
        > 0;
    // A code found only on a card, or only in the ledger, still gets a statement.
    if (!kartVar && !satirVar)
        throw AppError(QStringLiteral("\"%1\" kodlu bir cari bulunamadı.").arg(kod));

    CariEkstreSonucu s;
    s.cariKod = kod;
    s.cariUnv = unvanOf(db, kod);
    s.bas = bas;
    s.bit = bit;
    // The carried balance sums every row before the first day. With no first day it keeps its
    // default, since the period already holds all the rows.
    if (bas.isValid()) {
        s.devir = Money::fromVariant(
            db.scalar(QStringLiteral("SELECT SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)) FROM TBLHesap "
                                     "WHERE CariKod=:pKod AND Tarih<:pBas"),
                { { QStringLiteral("pKod"), kod }, { QStringLiteral("pBas"), bas.startOfDay() } }));
    }
    const Kosul k = donem(s);
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(Borc),0), COALESCE(SUM(Alacak),0) FROM TBLHesap WHERE ") + k.sql,
        k.params);
    // An aggregate yields one row even for an empty period, and COALESCE makes both sums zero
    // then.
    if (q.next()) {
        s.satirSayisi = q.value(0).toLongLong();
        s.borcToplam = Money::fromVariant(q.value(1));
        s.alacakToplam = Money::fromVariant(q.value(2));
    }
    ReportQuery::requireComplete(q);
    // Kept so herSatir and the streamed print can read the rows later, which requires db to
    // outlive the result.
    s.db = &db;
    // Aging reads every movement up to bit, not just the period, so debts opened before the first
    // day still count.
    s.yas = yaslandir(hareketler(db, kod, bit), bit);
    return s;
}

ReportDataset CariEkstre::veriler(const CariEkstreSonucu& s)
{
    ReportDataset ds({ { QStringLiteral("Tarih"), QStringLiteral("Tarih"), ReportFieldType::Date, 0 },
        ReportField::text(QStringLiteral("Tipi"), QStringLiteral("Tür")),
        ReportField::text(QStringLiteral("IslemTuru"), QStringLiteral("İşlem Türü")),
        ReportField::text(QStringLiteral("BelgeNo"), QStringLiteral("Belge No")),
        ReportField::text(QStringLiteral("Aciklama"), QStringLiteral("Açıklama")),
        ReportField::text(QStringLiteral("Plaka"), QStringLiteral("Plaka")), ReportField::money(QStringLiteral("Borc"), QStringLiteral("Borç")),
        ReportField::money(QStringLiteral("Alacak"), QStringLiteral("Alacak")),
        // A running figure: its column total would mean nothing.
        { QStringLiteral("Bakiye"), QStringLiteral("Bakiye"), ReportFieldType::Money, 2, false } });
    if (s.db) {
        // Read as the print goes: the print's pages and files hold a page
        // of rows, not the statement.
        ds = ReportDataset::streamed(
            ds.fields(),
            [s](const ReportRowVisitor& visit) {
                s.herSatir([&](const EkstreSatiri& r) {
                    visit(QVariantList { r.tarih, r.tipi, r.islemTuru, r.belgeNo, r.aciklama, r.plaka,
                        QVariant::fromValue(r.borc), QVariant::fromValue(r.alacak), QVariant::fromValue(r.bakiye) });
                });
            },
            s.satirSayisi);
        // Totals known without reading the rows; the widest figures a
        // column can hold: no row's amount is above its side's total, no
        // balance beyond what all the amounts can move it.
        const Money borc = s.borcToplam;
        const Money alacak = s.alacakToplam;
        const Money devir = s.devir;
        ds.setSummary([borc, alacak, devir] {
            ReportSummary summary;
            summary.totals = { { QStringLiteral("Borc"), QVariant::fromValue(borc) },
                { QStringLiteral("Alacak"), QVariant::fromValue(alacak) } };
            // A row shaped like a data row: six empty text columns, then debit, credit and
            // balance.
            const auto row = [](const QVariant& b, const QVariant& a, const QVariant& bakiye) {
                return QVariantList { QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), b, a, bakiye };
            };
            // Sums out of range stand at the range's end: as wide as any.
            const auto plus = [](Money a, Money b) {
                try {
                    return a + b;
                } catch (const AppError&) {
                    // When the sum leaves Money's range, the result is the end of the range on b's
                    // side instead of an error.
                    return Money::fromCount(b.count() < 0 ? -std::numeric_limits<qint64>::max()
                                                          : std::numeric_limits<qint64>::max());
                }
            };
            // The first row carries the debit and credit totals and a balance of devir plus both
            // totals, which no running balance can exceed. The second carries devir less both
            // totals, which none can fall below. Example: devir 10, debits 50 and credits 30 give
            // 90 and -70.
            summary.extremes << row(QVariant::fromValue(borc), QVariant::fromValue(alacak),
                                    QVariant::fromValue(plus(plus(devir, borc), alacak)))
                             << row({}, {}, QVariant::fromValue(plus(plus(devir, -borc), -alacak)));
            return summary;
        });
    }

    const QList<ReportField> alanlar { ReportField::text(QStringLiteral("CariKod"), QStringLiteral("Cari Kod")),
        ReportField::text(QStringLiteral("CariUnv"), QStringLiteral("Ünvan")),
        { QStringLiteral("Tarih1"), QStringLiteral("Başlangıç"), ReportFieldType::Date, 0 },
        { QStringLiteral("Tarih2"), QStringLiteral("Bitiş"), ReportFieldType::Date, 0 },
        ReportField::money(QStringLiteral("Devir"), QStringLiteral("Devreden Bakiye")),
        ReportField::money(QStringLiteral("BorcToplam"), QStringLiteral("Borç Toplamı")),
        ReportField::money(QStringLiteral("AlacakToplam"), QStringLiteral("Alacak Toplamı")),
        ReportField::money(QStringLiteral("SonBakiye"), QStringLiteral("Bakiye")),
        ReportField::money(QStringLiteral("Yas0_30"), QStringLiteral("0-30 gün")),
        ReportField::money(QStringLiteral("Yas31_60"), QStringLiteral("31-60 gün")),
        ReportField::money(QStringLiteral("Yas61_90"), QStringLiteral("61-90 gün")),
        ReportField::money(QStringLiteral("Yas90"), QStringLiteral("90 günden eski")),
        ReportField::money(QStringLiteral("YasToplam"), QStringLiteral("Toplam")),
        { QStringLiteral("EnEskiBorc"), QStringLiteral("En eski açık borç"), ReportFieldType::Date, 0 } };
    // Tarih1 and EnEskiBorc are null, not invalid dates, when there is no first day or no open
    // debt.
    const QVariantMap degerler { { QStringLiteral("CariKod"), s.cariKod }, { QStringLiteral("CariUnv"), s.cariUnv },
        { QStringLiteral("Tarih1"), s.bas.isValid() ? QVariant(s.bas) : QVariant() },
        { QStringLiteral("Tarih2"), s.bit }, { QStringLiteral("Devir"), QVariant::fromValue(s.devir) },
        { QStringLiteral("BorcToplam"), QVariant::fromValue(s.borcToplami()) },
        { QStringLiteral("AlacakToplam"), QVariant::fromValue(s.alacakToplami()) },
        { QStringLiteral("SonBakiye"), QVariant::fromValue(s.bakiye()) },
        { QStringLiteral("Yas0_30"), QVariant::fromValue(s.yas.gun0_30) },
        { QStringLiteral("Yas31_60"), QVariant::fromValue(s.yas.gun31_60) },
        { QStringLiteral("Yas61_90"), QVariant::fromValue(s.yas.gun61_90) },
        { QStringLiteral("Yas90"), QVariant::fromValue(s.yas.gun90Ustu) },
        { QStringLiteral("YasToplam"), QVariant::fromValue(s.yas.toplam()) },
        { QStringLiteral("EnEskiBorc"),
            s.yas.enEskiAcikBorc.isValid() ? QVariant(s.yas.enEskiAcikBorc) : QVariant() } };
    ds.setHeader(alanlar, degerler);
    return ds;
}

QList<BakiyeliCari> CariEkstre::bakiyeliCariler(Database& db, const QDate& gun)
{
    // Rows with an empty or missing code are left out. The sum covers everything up to and
    // including gun, and customers whose balance nets to zero are dropped.
    QSqlQuery q = db.exec(QStringLiteral("SELECT CariKod, SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)) FROM TBLHesap "
                                         "WHERE CariKod IS NOT NULL AND CariKod<>'' AND Tarih<:pBit "
                                         "GROUP BY CariKod HAVING SUM(COALESCE(Borc,0)-COALESCE(Alacak,0))<>0 "
                                         "ORDER BY CariKod"),
        { { QStringLiteral("pBit"), gun.addDays(1).startOfDay() } });
    QList<BakiyeliCari> liste;
    while (q.next())
        liste.append({ q.value(0).toString().trimmed(), QString(), Money::fromVariant(q.value(1)) });
    ReportQuery::requireComplete(q);
    // The titles are read only after the grouping query has been read through, one lookup per
    // customer.
    for (BakiyeliCari& c : liste)
        c.unvan = unvanOf(db, c.kod);
    return liste;
}

// Example: code " AB/12 x " becomes Ekstre_AB_12_x.pdf. A code that is empty after trimming, or
// starts with a dot, gets Cari_ in front, so an empty one gives Ekstre_Cari_.pdf.
QString CariEkstre::dosyaAdi(const QString& cariKod)
{
    QString ad = cariKod.trimmed();
    // A run of backslashes, slashes, colons, asterisks, question marks, quotes, angle brackets,
    // bars or whitespace collapses into one underscore.
    static const QRegularExpression yasak(QStringLiteral("[\\\\/:*?\"<>|\\s]+"));
    ad.replace(yasak, QStringLiteral("_"));
    if (ad.isEmpty() || ad.startsWith(QLatin1Char('.')))
        ad.prepend(QStringLiteral("Cari_"));
    return QStringLiteral("Ekstre_") + ad + QStringLiteral(".pdf");
}

QStringList CariEkstre::topluPdf(
    Database& db, const QString& klasor, const QDate& bas, const QDate& bit, const Ilerleme& ilerleme)
{
    if (!QDir().mkpath(klasor))
        throw AppError(QStringLiteral("Klasör oluşturulamadı: %1").arg(QDir::toNativeSeparators(klasor)));
    // The template is made ready once, before the loop, so every statement of the batch prints
    // with the same file.
    sablonuHazirla(db);
    // One statement in memory at a time: read, written, let go. All of them
    // together are the whole ledger.
    const QList<BakiyeliCari> cariler = bakiyeliCariler(db, bit);
    QStringList yazilanlar;
    QSet<QString> adlar;
    const int toplam = int(cariler.size());
    for (const BakiyeliCari& c : cariler) {
        // The full checks run for each customer, so a first day after bit throws at the first one,
        // before any file is written.
        const CariEkstreSonucu e = hesapla(db, c.kod, bas, bit);
        // Two codes that differ only in characters a file name cannot hold
        // still get a file each.
        QString ad = dosyaAdi(e.cariKod);
        // Names are compared in lower case. Example: codes A/1 and a:1 both give Ekstre_A_1.pdf in
        // that comparison, so the second is written as Ekstre_A_1_2.pdf; chopped(4) removes the
        // .pdf before the suffix is added.
        for (int n = 2; adlar.contains(ad.toLower()); ++n)
            ad = dosyaAdi(e.cariKod).chopped(4) + QStringLiteral("_%1.pdf").arg(n);
        adlar.insert(ad.toLower());
        const QString yol = QDir(klasor).filePath(ad);
        Report::make(db, RaporAdi, veriler(e)).writePdf(yol);
        yazilanlar << yol;
        // Checked after each file is written. Returning false ends the loop, and the files written
        // so far stay and are returned.
        if (ilerleme && !ilerleme(int(yazilanlar.size()), toplam))
            break;
    }
    return yazilanlar;
}

// Writes the statement's default template into the database's template folder when the folder
// exists but the file does not. An existing file is left as it is.
void CariEkstre::sablonuHazirla(Database& db)
{
    const QString klasor = ReportTemplate::folderFor(db);
    if (!QFileInfo::exists(klasor))
        return; // the first print writes every template
    const QString yol = ReportTemplate::pathIn(klasor, RaporAdi);
    if (!QFileInfo::exists(yol))
        ReportTemplate::save(yol, ReportTemplate::defaultSource(RaporAdi));
}

} // namespace savu
