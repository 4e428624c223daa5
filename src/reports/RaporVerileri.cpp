/*
 * Builds the datasets that reports print. Each function either runs one query or hands the work to
 * a report class, then attaches header fields and values to the resulting ReportDataset. The
 * voucher printout turns the journal's numbered leg columns into one dataset row per used leg, and
 * the remaining columns become header fields. Date filters run from the start of one day up to,
 * but not including, the start of the day after the last. sample() picks a report by its catalog
 * name and fills it with an existing record, or with bare fields when there is none.
 */
#include "reports/RaporVerileri.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "reports/AylikRapor.h"
#include "reports/CariBARaporu.h"
#include "db/TurkishText.h"
#include "reports/HesapRaporu.h"
#include "reports/CariEkstre.h"
#include "reports/ReportCatalog.h"

namespace savu {

namespace {

    bool isLegColumn(const QString& name)
    {
        // Columns named by one of these bases followed by a digit hold a voucher leg; the same
        // list reappears in voucher() and must match it.
        static const QStringList legNames { "CariKod", "CariUnv", "Basla", "Hedef", "Miktar", "Fiyat", "Tutar",
            "KdvOran", "KdvTutar", "KdvDahil", "BelgeNo" };
        // A leg column is a base name followed directly by a digit: "Tutar3" qualifies, but
        // "Tutar" and "TutarX" do not. The size check keeps at() inside the name when it equals a
        // base exactly.
        for (const QString& base : legNames)
            if (name.startsWith(base) && name.size() > base.size() && name.at(base.size()).isDigit())
                return true;
        return false;
    }

    QDateTime dayStart(const QDate& d)
    {
        return d.startOfDay();
    }

    ReportDataset voucher(const QVariantMap& v)
    {
        const Table& t = Schema::table(QStringLiteral("TBLGunluk"));
        QList<ReportField> header;
        // Every column that is not a leg becomes a header field, printed once per voucher.
        for (const Column& c : t.columns)
            if (!isLegColumn(c.name))
                header << ReportDataset::fieldFor(c);

        static const QStringList legNames { "CariKod", "CariUnv", "Basla", "Hedef", "Miktar", "Fiyat", "Tutar",
            "KdvOran", "KdvTutar", "KdvDahil", "BelgeNo" };
        QList<ReportField> fields { { QStringLiteral("Satir"), QStringLiteral("Satır"), ReportFieldType::Integer, 0 } };
        for (const QString& base : legNames) {
            // Each leg field takes its type and format from the leg-1 column, and its caption is
            // cut before the first " (" so one heading serves every leg.
            ReportField f = ReportDataset::fieldFor(t.column(base + QLatin1Char('1')));
            f.name = base;
            f.caption = f.caption.section(QStringLiteral(" ("), 0, 0);
            fields << f;
        }
        ReportDataset ds(fields);
        // Legs 1 to 10 are read, and a leg with no code, no title and a zero amount is skipped.
        // Satir keeps the leg's own number, so legs 1 and 3 alone give rows 1 and 3.
        for (int n = 1; n <= 10; ++n) {
            const QString s = QString::number(n);
            const QString kod = v.value("CariKod" + s).toString().trimmed();
            const QString unv = v.value("CariUnv" + s).toString().trimmed();
            const Money tutar = Money::fromVariant(v.value("Tutar" + s));
            if (kod.isEmpty() && unv.isEmpty() && tutar.isZero())
                continue;
            QVariantMap row { { QStringLiteral("Satir"), n } };
            for (const QString& base : legNames)
                row.insert(base, v.value(base + s));
            ds.addRow(row);
        }
        // The voucher number as the list shows it.
        header << ReportField { QStringLiteral("FisNo"), QStringLiteral("Fiş No"), ReportFieldType::Text, 0 };
        QVariantMap values = v;
        // FisNo is the Id padded to six digits, so Id 42 gives "000042". The empty map used by
        // sample() has no Id and gets no FisNo value.
        if (v.contains(QStringLiteral("Id")))
            values.insert(QStringLiteral("FisNo"),
                QStringLiteral("%1").arg(v.value(QStringLiteral("Id")).toLongLong(), 6, 10, QLatin1Char('0')));
        ds.setHeader(header, values);
        return ds;
    }

} // namespace

ReportDataset RaporVerileri::gunlukFis(Database& db, qint64 voucherId)
{
    const QVariantMap v = db.fetch(QStringLiteral("TBLGunluk"), voucherId);
    // An empty map from fetch means there is no voucher with this Id.
    if (v.isEmpty())
        throw AppError(
            QStringLiteral("Yazdırılacak fiş bulunamadı."), QStringLiteral("TBLGunluk.Id=%1").arg(voucherId));
    return voucher(v);
}

ReportDataset RaporVerileri::gunlukRapor(Database& db, const QDate& from, const QDate& to, int maxRows)
{
    QString where;
    QVariantMap params;
    // Each bound is optional. "WHERE 1=1" lets each one be appended with AND.
    if (from.isValid()) {
        where += QStringLiteral(" AND Tarih>=:pBas");
        params.insert(QStringLiteral("pBas"), dayStart(from));
    }
    if (to.isValid()) {
        where += QStringLiteral(" AND Tarih<:pBit");
        // The end date counts in full: for 31.03 the condition is Tarih < 01.04 00:00, which keeps
        // rows from late on 31.03.
        params.insert(QStringLiteral("pBit"), dayStart(to.addDays(1)));
    }
    return ReportDataset::fromQuery(db,
        QStringLiteral("SELECT Id, Tarih, Plaka, BelgeNo, Toplam, Kalan, AraToplam, "
                       "KdvToplam, GenToplam, DovizTipi, Onay FROM TBLGunluk WHERE 1=1")
            + where + QStringLiteral(" ORDER BY Tarih, Id"),
        params, { QStringLiteral("TBLGunluk") }, {}, maxRows);
}

ReportDataset RaporVerileri::hesapRaporu(Database& db, int maxRows)
{
    // The default filter: every date, vehicle and kind.
    return HesapRaporu(db).dataset(maxRows);
}

ReportDataset RaporVerileri::hesapRaporu(Database& db, const HesapRaporFiltresi& filtre, int maxRows)
{
    return HesapRaporu(db, filtre).dataset(maxRows);
}

ReportDataset RaporVerileri::borcAlacak(Database& db, bool debtors, bool creditors, const QString& titlePrefix)
{
    return CariBARaporu::liste(db, { titlePrefix, debtors, creditors });
}

ReportDataset RaporVerileri::aylikRapor(Database& db, const QString& plate, const QDate& from, const QDate& to)
{
    const AylikRaporSonucu s = AylikRapor::hesapla(db, plate, from, to);
    return AylikRapor::veriler(s, AylikRapor::tabloIle(db, s));
}

ReportDataset RaporVerileri::personelListesi(Database& db)
{
    return ReportDataset::fromQuery(
        db, QStringLiteral("SELECT * FROM TBLPersonel ORDER BY Id"), {}, { QStringLiteral("TBLPersonel") });
}

ReportDataset RaporVerileri::kartEkstresi(Database& db, qint64 cardId, const QDate& due)
{
    QVariantMap params { { QStringLiteral("pId"), cardId } };
    QString where = QStringLiteral("h.KartId=:pId");
    // With a due date, only movements falling due on that one day are listed; without one, every
    // movement of the card is listed.
    if (due.isValid()) {
        where += QStringLiteral(" AND h.Vade>=:pVad AND h.Vade<:pVadSonu");
        params.insert(QStringLiteral("pVad"), dayStart(due));
        params.insert(QStringLiteral("pVadSonu"), dayStart(due.addDays(1)));
    }
    ReportDataset ds = ReportDataset::fromQuery(db,
        QStringLiteral("SELECT h.Id, h.Tarih, h.Aciklama, h.Unvan, h.Plaka, h.Taksit, h.Vade, h.Valor, h.Tutar, "
                       "h.Borc, h.Alacak, h.CariKod FROM TBLKartHareket h WHERE ")
            + where + QStringLiteral(" ORDER BY h.Tarih, h.Id"),
        params, { QStringLiteral("TBLKartHareket") });
    const Table& card = Schema::table(QStringLiteral("TBLKartBilgisi"));
    QList<ReportField> header;
    for (const Column& c : card.columns) {
        header << ReportDataset::fieldFor(c);
        // The limit is an amount, though its column keeps three decimals.
        if (c.name == QLatin1String("KARTLIMIT"))
            header.last().decimals = 2;
    }
    QVariantMap values = db.fetch(card.name, cardId);
    // An invalid due date becomes a null header value rather than an invalid QDate.
    values.insert(QStringLiteral("Vade"), due.isValid() ? QVariant(due) : QVariant());
    header << ReportField { QStringLiteral("Vade"), QStringLiteral("Vade"), ReportFieldType::Date, 0 };
    ds.setHeader(header, values);
    return ds;
}

ReportDataset RaporVerileri::sample(Database& db, const QString& reportName, qint64 id, int maxRows)
{
    const ReportKind* kind = ReportCatalog::find(reportName);
    if (!kind)
        throw AppError(QStringLiteral("\"%1\" adında bir rapor yok.").arg(reportName));
    const QString& n = kind->name;
    if (n == QLatin1String("GunlukFis")) {
        // Id 0 selects the latest voucher. With an empty table MAX gives null, which toLongLong
        // turns into 0, and the fields are printed without values.
        if (id == 0)
            id = db.scalar(QStringLiteral("SELECT MAX(Id) FROM TBLGunluk")).toLongLong();
        return id == 0 ? voucher({}) : gunlukFis(db, id); // no voucher yet: the fields, without values
    }
    if (n == QLatin1String("GunlukRap"))
        return gunlukRapor(db, {}, {}, maxRows);
    if (n == QLatin1String("HesapRap"))
        return hesapRaporu(db, maxRows);
    if (n == QLatin1String("BARap"))
        return borcAlacak(db);
    if (n == QLatin1String("PerList"))
        return personelListesi(db);
    if (n == QLatin1String("AylikRap")) {
        // The sheet's current row names the last run; before any run, the
        // first vehicle up to today.
        const AylikTablo t = AylikTablo::guncel(db);
        // An id of 0 means the sheet has no run yet. A run without an end date is shown up to
        // today.
        if (t.id != 0)
            return aylikRapor(db, t.plaka, t.tarih1, t.tarih2.isValid() ? t.tarih2 : QDate::currentDate());
        const QString plate = db.scalar(QStringLiteral("SELECT ArcPlaka FROM TBLArac ORDER BY Id LIMIT 1")).toString();
        return aylikRapor(db, plate, {}, QDate::currentDate());
    }
    if (n == CariEkstre::RaporAdi) {
        // The customer `id` (TBLCari), else the first customer; everything
        // up to today.
        const QString kod = db.scalar(id != 0 ? QStringLiteral("SELECT CariKod FROM TBLCari WHERE Id=:pId")
                                              : QStringLiteral("SELECT CariKod FROM TBLCari ORDER BY Id LIMIT 1"),
                                  { { QStringLiteral("pId"), id } })
                                .toString();
        if (kod.trimmed().isEmpty())
            return CariEkstre::veriler({}); // no customer yet: the fields, without values
        return CariEkstre::veriler(CariEkstre::hesapla(db, kod, {}, QDate::currentDate()));
    }
    // KartEkstre
    if (id == 0)
        id = db.scalar(QStringLiteral("SELECT MIN(Id) FROM TBLKartBilgisi")).toLongLong();
    return kartEkstresi(db, id);
}

} // namespace savu
