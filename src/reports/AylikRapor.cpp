/*
 * Builds a report on one plate for a period. hesapla sums the income (Borc and KdvTutar on
 * CariBorc rows) and the expenses by IslemTuru from TBLHesap, and adds card spending from
 * TBLKartHareket as one extra line. tabloIle merges the result into the current TBLAylik sheet
 * without writing. tabloyaYaz stores the result in that sheet inside a transaction. veriler turns
 * the result and the sheet into a ReportDataset: one row per expense line, plus header fields for
 * the totals, the sheet's columns and an optional chart.
 */
#include "reports/AylikRapor.h"

#include "db/Database.h"
#include "db/LedgerTerms.h"
#include "reports/ReportQuery.h"

namespace savu {

// Lines whose sum is null are skipped.
Money AylikRaporSonucu::giderToplami() const
{
    Money toplam;
    for (const AylikGider& g : giderler)
        if (g.giderler)
            toplam += *g.giderler;
    return toplam;
}

AylikRaporSonucu AylikRapor::hesapla(Database& db, const QString& plaka, const QDate& bas, const QDate& bit)
{
    // An end date is required; without a start date the period starts at Ledger::EnEskiGun.
    if (!bit.isValid())
        throw AppError(BitisYok);
    // The order is checked only when a start date is given.
    if (bas.isValid() && bas > bit)
        throw AppError(QStringLiteral("Başlangıç tarihi bitiş tarihinden sonra olamaz."));

    AylikRaporSonucu s;
    s.plaka = plaka.trimmed();
    s.bas = bas;
    s.bit = bit;
    // The last day counts whole: a row stamped with a time of day on it is
    // part of the period.
    const QVariantMap params { { QStringLiteral("pBas"), (bas.isValid() ? bas : Ledger::EnEskiGun).startOfDay() },
        { QStringLiteral("pBit"), bit.addDays(1).startOfDay() }, { QStringLiteral("pPlaka"), s.plaka },
        { QStringLiteral("pTipi"), Ledger::Tipi::CariBorc } };
    // Both TBLHesap queries share this condition. The period is half-open: for an end date of
    // 30.11.2026, pBit is 01.12.2026 00:00, and Tarih must be below it.
    const QString kosul = QStringLiteral(" FROM TBLHesap WHERE Plaka=:pPlaka AND Tarih>=:pBas AND Tarih<:pBit");

    // Income counts only rows whose Tipi is CariBorc.
    QSqlQuery gelir = db.exec(
        QStringLiteral("SELECT SUM(Borc), SUM(KdvTutar)") + kosul + QStringLiteral(" AND Tipi=:pTipi"), params);
    if (gelir.next()) {
        s.gelirler = Money::fromVariant(gelir.value(0));
        s.kdvTutar = Money::fromVariant(gelir.value(1));
    }
    ReportQuery::requireComplete(gelir);

    // Expenses are every other Tipi, with Alacak summed for each IslemTuru.
    QSqlQuery gider = db.exec(QStringLiteral("SELECT IslemTuru, SUM(Alacak)") + kosul
            + QStringLiteral(" AND Tipi<>:pTipi GROUP BY IslemTuru ORDER BY IslemTuru"),
        params);
    while (gider.next()) {
        AylikGider g;
        g.islemTuru = gider.value(0).toString().trimmed();
        // A group whose sum is null keeps giderler empty, so giderToplami skips it and veriler
        // shows it blank.
        if (!gider.value(1).isNull())
            g.giderler = Money::fromVariant(gider.value(1));
        s.giderler << g;
    }
    ReportQuery::requireComplete(gider);

    // This uses the same params map, so :pBas and :pBit give the same period as the ledger
    // queries.
    QSqlQuery kart = db.exec(QStringLiteral("SELECT SUM(Borc) FROM TBLKartHareket WHERE ") + kartGiderKosulu(), params);
    // The card line is added only when the sum is not null.
    if (kart.next() && !kart.value(0).isNull()) {
        AylikGider g;
        g.islemTuru = KartHarcamalari;
        // The sum is decoded by the Borc column of TBLKartHareket as the schema defines it.
        g.giderler
            = db.decode(Schema::table(QStringLiteral("TBLKartHareket")).column(QStringLiteral("Borc")), kart.value(0))
                  .value<Money>();
        // This flag marks the line as card spending, which is kept apart from the ledger's
        // transaction types.
        g.kartHarcamasi = true;
        s.giderler << g;
    }
    ReportQuery::requireComplete(kart);
    return s;
}

QString AylikRapor::kartGiderKosulu(bool plakaIle)
{
    // With plakaIle, the rows of one plate; without it, any row with a non-empty plate. Both need
    // no customer code, a positive Borc and the same half-open period.
    return (plakaIle ? QStringLiteral("Plaka=:pPlaka") : QStringLiteral("Plaka IS NOT NULL AND Plaka<>''"))
        + QStringLiteral(" AND (CariKod IS NULL OR CariKod='') AND Borc>0 AND Tarih>=:pBas AND Tarih<:pBit");
}

AylikTablo AylikRapor::tabloIle(Database& db, const AylikRaporSonucu& sonuc)
{
    // The sheet's expense columns come from the stored sheet, and only the dates, plate, income
    // and VAT come from the result.
    AylikTablo t = AylikTablo::guncel(db);
    t.tarih1 = sonuc.bas;
    t.tarih2 = sonuc.bit;
    t.plaka = sonuc.plaka;
    t.gelirler = sonuc.gelirler;
    t.kdvTutar = sonuc.kdvTutar;
    return t;
}

AylikTablo AylikRapor::tabloyaYaz(Database& db, const AylikRaporSonucu& sonuc)
{
    // Tarih1 is stored null when no start date was given.
    const QVariantMap degerler { { QStringLiteral("Tarih1"), sonuc.bas.isValid() ? QVariant(sonuc.bas) : QVariant() },
        { QStringLiteral("Tarih2"), sonuc.bit }, { QStringLiteral("Plaka"), sonuc.plaka },
        { QStringLiteral("Gelirler"), QVariant::fromValue(sonuc.gelirler) },
        { QStringLiteral("KdvTutar"), QVariant::fromValue(sonuc.kdvTutar) } };
    Transaction tx(db);
    // Id 0 means there is no current sheet yet, so a row is inserted; otherwise the current row is
    // updated, and there is still one current sheet.
    qint64 id = AylikTablo::guncel(db).id;
    if (id == 0)
        id = db.insert(QStringLiteral("TBLAylik"), degerler);
    else
        db.update(QStringLiteral("TBLAylik"), id, degerler);
    // The row is read back inside the transaction, so the caller gets the sheet exactly as stored.
    const AylikTablo tablo = AylikTablo::fromRow(db.fetch(QStringLiteral("TBLAylik"), id));
    tx.commit();
    return tablo;
}

ReportDataset AylikRapor::veriler(const AylikRaporSonucu& s, const AylikTablo& tablo, const QByteArray& grafikPng)
{
    ReportDataset ds({ { QStringLiteral("IslemTuru"), QStringLiteral("İşlem Türü"), ReportFieldType::Text, 0 },
        ReportField::money(QStringLiteral("Giderler"), QStringLiteral("Giderler")) });
    for (const AylikGider& g : s.giderler)
        ds.addRow(QVariantList { g.islemTuru, g.giderler ? QVariant::fromValue(*g.giderler) : QVariant() });

    QList<ReportField> alanlar { { QStringLiteral("Plaka"), QStringLiteral("Plaka"), ReportFieldType::Text, 0 },
        { QStringLiteral("Tarih1"), QStringLiteral("Başlangıç"), ReportFieldType::Date, 0 },
        { QStringLiteral("Tarih2"), QStringLiteral("Bitiş"), ReportFieldType::Date, 0 },
        ReportField::money(QStringLiteral("Gelirler"), QStringLiteral("Gelirler (Kdv Dahil)")),
        ReportField::money(QStringLiteral("KdvTutar"), QStringLiteral("Kdv Tutarı")),
        ReportField::money(QStringLiteral("NetGelir"), QStringLiteral("Net Gelir (Kdv Hariç)")),
        ReportField::money(QStringLiteral("GiderToplam"), QStringLiteral("Gider Toplamı")),
        ReportField::money(QStringLiteral("Kalan"), QStringLiteral("Kâr (Net Gelir - Giderler)")) };
    QVariantMap degerler { { QStringLiteral("Plaka"), s.plaka },
        { QStringLiteral("Tarih1"), s.bas.isValid() ? QVariant(s.bas) : QVariant() },
        { QStringLiteral("Tarih2"), s.bit }, { QStringLiteral("Gelirler"), QVariant::fromValue(s.gelirler) },
        { QStringLiteral("KdvTutar"), QVariant::fromValue(s.kdvTutar) },
        { QStringLiteral("NetGelir"), QVariant::fromValue(s.netGelir()) },
        { QStringLiteral("GiderToplam"), QVariant::fromValue(s.giderToplami()) },
        { QStringLiteral("Kalan"), QVariant::fromValue(s.kalan()) } };
    // The sheet's own columns, under the names it stores them by.
    for (const AylikTablo::Kalem& k : AylikTablo::giderKalemleri()) {
        // The "Tablo: " label keeps the sheet's figures apart from the totals computed from the
        // ledger.
        alanlar << ReportField::money(k.kolon, QStringLiteral("Tablo: ") + k.baslik);
        degerler.insert(k.kolon, QVariant::fromValue(tablo.gider(k.kolon)));
    }
    alanlar << ReportField::money(QStringLiteral("Gid_Toplam"), QStringLiteral("Tablo: Gider Toplam"))
            << ReportField::money(QStringLiteral("GenelToplam"), QStringLiteral("Tablo: Gelirler (Kdv Dahil) - Tablo Giderleri"));
    degerler.insert(QStringLiteral("Gid_Toplam"), QVariant::fromValue(tablo.gidToplam()));
    degerler.insert(QStringLiteral("GenelToplam"), QVariant::fromValue(tablo.genelToplam()));
    // The Grafik field is added only when PNG bytes are given.
    if (!grafikPng.isEmpty()) {
        alanlar << ReportField { QStringLiteral("Grafik"), QStringLiteral("Grafik"), ReportFieldType::Image, 0 };
        degerler.insert(QStringLiteral("Grafik"), grafikPng);
    }
    // The header holds the single-value fields, beside the rows of expense lines.
    ds.setHeader(alanlar, degerler);
    return ds;
}

} // namespace savu
