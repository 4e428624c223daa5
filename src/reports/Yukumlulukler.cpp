/*
 * Builds a date-ordered list of Yukumluluk items and turns it into a ReportDataset, and reads and
 * writes the company setting for showing it at start-up. `liste` collects up to three dated items
 * per vehicle, then card instalments, all with a date no later than `gun` days after `bugun`, so
 * overdue items stay. Card rows come grouped by card, and `kartiBitir` applies each card's total
 * credits to its debits in due order, listing only unpaid remainders. `veriler` lays the items out
 * in fixed field order.
 */
#include "reports/Yukumlulukler.h"

#include "db/Database.h"
#include "db/FirmaAyarlari.h"
#include "reports/ReportQuery.h"

#include <algorithm>

namespace savu {

// Returns an empty string for a value outside the four cases.
QString Yukumluluk::turAdi() const
{
    switch (tur) {
    case Tur::Muayene:
        return QStringLiteral("Muayene");
    case Tur::Kasko:
        return QStringLiteral("Kasko Bitişi");
    case Tur::TrafikSigortasi:
        return QStringLiteral("Trafik Sigortası");
    case Tur::KartTaksiti:
        return QStringLiteral("Kart Taksiti");
    }
    return {};
}

QList<Yukumluluk> Yukumlulukler::liste(Database& db, const QDate& bugun, int gun)
{
    // Zero is allowed and lists only items due today or earlier.
    if (gun < 0)
        throw AppError(QStringLiteral("Gün sayısı sıfır ya da daha büyük olmalı."));
    // For example, bugun of 1 March and gun 7 give son of 8 March. There is no lower bound.
    const QDate son = bugun.addDays(gun);
    QList<Yukumluluk> liste;

    // ---- vehicle cards ----
    const Table& arac = Schema::table(QStringLiteral("TBLArac"));
    struct Tarihli {
        const char* kolon;
        Yukumluluk::Tur tur;
    };
    // The order must match the SELECT, because column 3+i is decoded with tarihler[i]'s column.
    const Tarihli tarihler[] = { { "ArcMuayeneTar", Yukumluluk::Tur::Muayene },
        { "ArcKasKoBitTar", Yukumluluk::Tur::Kasko }, { "ArcTrafikSig", Yukumluluk::Tur::TrafikSigortasi } };
    QSqlQuery a = db.exec(QStringLiteral("SELECT Id, ArcPlaka, ArcMarka, ArcMuayeneTar, ArcKasKoBitTar, ArcTrafikSig "
                                         "FROM TBLArac ORDER BY ArcPlaka, Id"));
    while (a.next()) {
        for (int i = 0; i < 3; ++i) {
            const QVariant v = db.decode(arac.column(QLatin1String(tarihler[i].kolon)), a.value(3 + i));
            // Only the date part counts. A null or invalid date yields an invalid QDate and is
            // skipped.
            const QDate tarih = v.toDateTime().date();
            if (!tarih.isValid() || tarih > son)
                continue;
            Yukumluluk y;
            y.tur = tarihler[i].tur;
            y.tarih = tarih;
            y.plaka = a.value(1).toString().trimmed();
            y.konu = y.plaka;
            y.aciklama = a.value(2).toString().trimmed();
            y.kaynakId = a.value(0).toLongLong();
            liste.append(y);
        }
    }
    ReportQuery::requireComplete(a);

    // ---- card instalments ----
    const Table& hareket = Schema::table(QStringLiteral("TBLKartHareket"));
    const Column& borcKolonu = hareket.column(QStringLiteral("Borc"));
    const Column& alacakKolonu = hareket.column(QStringLiteral("Alacak"));
    // The ordering keeps each card's rows together and sorted by due date (Vade, or Tarih when
    // Vade is null), which the instalment settling relies on. With the LEFT JOIN, a transaction
    // whose card row is missing still appears, with an empty konu.
    QSqlQuery k = db.exec(QStringLiteral("SELECT h.Id, h.KartId, COALESCE(h.Vade, h.Tarih), h.Taksit, h.Aciklama, "
                                         "h.Borc, h.Alacak, h.Plaka, b.KARTADI "
                                         "FROM TBLKartHareket h LEFT JOIN TBLKartBilgisi b ON b.Id=h.KartId "
                                         "ORDER BY h.KartId, COALESCE(h.Vade, h.Tarih), h.Id"));
    struct Taksit {
        Yukumluluk y;
        Money tutar;
    };
    // -1 makes the first row call `kartiBitir` on empty state, which adds nothing.
    qint64 kart = -1;
    QList<Taksit> taksitler;
    Money odenen;
    // A card's payments pay its instalments off, earliest due first.
    auto kartiBitir = [&] {
        for (Taksit& t : taksitler) {
            const Money mahsup = qMin(odenen, t.tutar);
            odenen -= mahsup;
            t.tutar -= mahsup;
            if (t.tutar.isPositive() && t.y.tarih <= son) {
                t.y.tutar = t.tutar;
                liste.append(t.y);
            }
        }
        taksitler.clear();
        odenen = Money();
    };
    while (k.next()) {
        const qint64 kartId = k.value(1).toLongLong();
        if (kartId != kart) {
            kartiBitir();
            kart = kartId;
        }
        const Money borc = db.decode(borcKolonu, k.value(5)).value<Money>();
        const Money alacak = db.decode(alacakKolonu, k.value(6)).value<Money>();
        // A row's credit counts even when the same row also carries a debit. Rows without a
        // positive debit add only their credit.
        odenen += alacak;
        if (!borc.isPositive())
            continue;
        Taksit t;
        t.tutar = borc;
        t.y.tur = Yukumluluk::Tur::KartTaksiti;
        t.y.tarih = db.readDateTime(k.value(2)).date();
        t.y.kaynakId = k.value(0).toLongLong();
        t.y.plaka = k.value(7).toString().trimmed();
        t.y.konu = k.value(8).toString().trimmed();
        const int no = k.value(3).toInt();
        const QString aciklama = k.value(4).toString().trimmed();
        // A positive instalment number gives "N. taksit", otherwise the single-payment text; the
        // description follows after ": ".
        t.y.aciklama = no > 0 ? QStringLiteral("%1. taksit").arg(no) : QStringLiteral("Tek çekim");
        if (!aciklama.isEmpty())
            t.y.aciklama += QStringLiteral(": ") + aciklama;
        // A debit without a valid date is never listed, so payments go to the card's other
        // instalments instead.
        if (t.y.tarih.isValid())
            taksitler.append(t);
    }
    ReportQuery::requireComplete(k);
    // Settles the last card, which no change of KartId closed.
    kartiBitir();

    // Overdue ones first, oldest first; then the coming ones by date. Both
    // orders are by date, so one stable sort does it.
    std::stable_sort(
        liste.begin(), liste.end(), [](const Yukumluluk& x, const Yukumluluk& y) { return x.tarih < y.tarih; });
    return liste;
}

bool Yukumlulukler::acilistaGoster(Database& db)
{
    // A missing setting reads as "1", so only an explicit "0" turns the display off.
    return FirmaAyarlari(db).deger(UyariAnahtari, QStringLiteral("1")) != QLatin1String("0");
}

void Yukumlulukler::setAcilistaGoster(Database& db, bool goster)
{
    FirmaAyarlari(db).yaz(UyariAnahtari, goster ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Yukumlulukler::uyariGerekli(Database& db, const QDate& bugun)
{
    // `&&` skips running both queries when the display is turned off.
    return acilistaGoster(db) && !liste(db, bugun, UyariGunu).isEmpty();
}

ReportDataset Yukumlulukler::veriler(const QList<Yukumluluk>& liste, const QDate& bugun)
{
    // The field order must match the order of values in each addRow call below.
    ReportDataset ds({ { QStringLiteral("Tarih"), QStringLiteral("Tarih"), ReportFieldType::Date, 0 },
        { QStringLiteral("Tur"), QStringLiteral("Tür"), ReportFieldType::Text, 0 },
        { QStringLiteral("Konu"), QStringLiteral("Araç/Kart"), ReportFieldType::Text, 0 },
        { QStringLiteral("Aciklama"), QStringLiteral("Açıklama"), ReportFieldType::Text, 0 },
        { QStringLiteral("Plaka"), QStringLiteral("Plaka"), ReportFieldType::Text, 0 },
        { QStringLiteral("Tutar"), QStringLiteral("Tutar"), ReportFieldType::Money, 2 },
        { QStringLiteral("KalanGun"), QStringLiteral("Kalan Gün"), ReportFieldType::Integer, 0 } });
    // An item without an amount, such as a vehicle date, gets a null QVariant for Tutar.
    for (const Yukumluluk& y : liste)
        ds.addRow(QVariantList { y.tarih, y.turAdi(), y.konu, y.aciklama, y.plaka,
            y.tutar ? QVariant::fromValue(*y.tutar) : QVariant(), y.kalanGun(bugun) });
    return ds;
}

} // namespace savu
