#include "reports/RaporVerileri.h"

#include "db/Database.h"
#include "db/LedgerTerms.h"
#include "db/Schema.h"
#include "db/TurkishText.h"
#include "reports/ReportCatalog.h"

namespace savu {

namespace {

    ReportField money(const QString& name, const QString& caption)
    {
        return { name, caption, ReportFieldType::Money, 2 };
    }

    bool isLegColumn(const QString& name)
    {
        static const QStringList legNames { "CariKod", "CariUnv", "Basla", "Hedef", "Miktar", "Fiyat", "Tutar",
            "KdvOran", "KdvTutar", "KdvDahil", "BelgeNo" };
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
        for (const Column& c : t.columns)
            if (!isLegColumn(c.name))
                header << ReportDataset::fieldFor(c);

        static const QStringList legNames { "CariKod", "CariUnv", "Basla", "Hedef", "Miktar", "Fiyat", "Tutar",
            "KdvOran", "KdvTutar", "KdvDahil", "BelgeNo" };
        QList<ReportField> fields { { QStringLiteral("Satir"), QStringLiteral("Satır"), ReportFieldType::Integer, 0 } };
        for (const QString& base : legNames) {
            ReportField f = ReportDataset::fieldFor(t.column(base + QLatin1Char('1')));
            f.name = base;
            f.caption = f.caption.section(QStringLiteral(" ("), 0, 0);
            fields << f;
        }
        ReportDataset ds(fields);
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
    if (v.isEmpty())
        throw AppError(
            QStringLiteral("Yazdırılacak fiş bulunamadı."), QStringLiteral("TBLGunluk.Id=%1").arg(voucherId));
    return voucher(v);
}

ReportDataset RaporVerileri::gunlukRapor(Database& db, const QDate& from, const QDate& to, int maxRows)
{
    QString where;
    QVariantMap params;
    if (from.isValid()) {
        where += QStringLiteral(" AND Tarih>=:pBas");
        params.insert(QStringLiteral("pBas"), dayStart(from));
    }
    if (to.isValid()) {
        where += QStringLiteral(" AND Tarih<:pBit");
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
    // The balance runs in the order the rows are listed, so each row's
    // balance follows from the one above it.
    ReportDataset ds = ReportDataset::fromQuery(db,
        QStringLiteral("SELECT Id, Tarih, BelgeNo, Plaka, CariKod, CariUnv, IslemTuru, Aciklama, Fiyat, Miktar, "
                       "KdvOran, KdvTutar, Borc, Alacak, "
                       "SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)) OVER (ORDER BY Tarih, Id ROWS UNBOUNDED PRECEDING) "
                       "AS Bakiye, Tipi, DovizTipi FROM TBLHesap WHERE (CariUnv<>'' OR CariUnv IS NULL) "
                       "ORDER BY Tarih, Id"),
        {}, { QStringLiteral("TBLHesap") }, { money(QStringLiteral("Bakiye"), QStringLiteral("Bakiye")) }, maxRows);
    ds.setDecimals(QStringLiteral("Miktar"), 3);
    return ds;
}

ReportDataset RaporVerileri::borcAlacak(Database& db, bool debtors, bool creditors, const QString& titlePrefix)
{
    if (!debtors && !creditors)
        debtors = creditors = true;
    const QString sign = debtors && creditors ? QStringLiteral("<>0")
        : debtors                             ? QStringLiteral(">0")
                                              : QStringLiteral("<0");
    return ReportDataset::fromQuery(db,
        QStringLiteral("SELECT * FROM (SELECT c.Id, c.CariKod, c.CariUnv, c.CariAdres, c.CariSehir, c.CariVD, "
                       "c.CariVN, c.CariTel, c.CariGsm, c.CariEPosta, c.CariBorc, c.CariAlacak, c.CariBakiye, "
                       "c.CariDovizTipi, (SELECT SUM(COALESCE(h.Borc,0)-COALESCE(h.Alacak,0)) FROM TBLHesap h "
                       "WHERE h.CariKod=c.CariKod) AS Bakiye FROM TBLCari c WHERE c.CariUnv LIKE :pUnv ESCAPE '\\') "
                       "WHERE Bakiye")
            + sign + QStringLiteral(" ORDER BY CariKod"),
        { { QStringLiteral("pUnv"), TurkishText::likePrefix(titlePrefix) } }, { QStringLiteral("TBLCari") },
        { money(QStringLiteral("Bakiye"), QStringLiteral("Bakiye")) });
}

ReportDataset RaporVerileri::aylikRapor(Database& db, const QString& plate, const QDate& from, const QDate& to)
{
    const QVariantMap params { { QStringLiteral("pBas"), dayStart(from.isValid() ? from : QDate(1900, 1, 1)) },
        { QStringLiteral("pBit"), dayStart((to.isValid() ? to : QDate(9999, 1, 1)).addDays(1)) },
        { QStringLiteral("pPlaka"), plate.trimmed() }, { QStringLiteral("pTipi"), Ledger::Tipi::CariBorc } };
    const QString range = QStringLiteral("FROM TBLHesap WHERE Tarih>=:pBas AND Tarih<:pBit AND Plaka=:pPlaka");
    ReportDataset ds = ReportDataset::fromQuery(db,
        QStringLiteral("SELECT IslemTuru, SUM(Alacak) AS Giderler ") + range
            + QStringLiteral(" AND Tipi<>:pTipi GROUP BY IslemTuru ORDER BY IslemTuru"),
        params, { QStringLiteral("TBLHesap") }, { money(QStringLiteral("Giderler"), QStringLiteral("Giderler")) });

    QSqlQuery q = db.exec(
        QStringLiteral("SELECT SUM(Borc), SUM(KdvTutar) ") + range + QStringLiteral(" AND Tipi=:pTipi"), params);
    Database::nextRow(q);
    const Money gelir = Money::fromVariant(q.value(0));
    const Money kdv = Money::fromVariant(q.value(1));
    const Money gider = Money::fromVariant(ds.total(QStringLiteral("Giderler")));
    ds.setHeader({ { QStringLiteral("Plaka"), QStringLiteral("Plaka"), ReportFieldType::Text, 0 },
                     { QStringLiteral("Tarih1"), QStringLiteral("Başlangıç"), ReportFieldType::Date, 0 },
                     { QStringLiteral("Tarih2"), QStringLiteral("Bitiş"), ReportFieldType::Date, 0 },
                     money(QStringLiteral("Gelirler"), QStringLiteral("Gelirler")),
                     money(QStringLiteral("KdvTutar"), QStringLiteral("Kdv Tutarı")),
                     money(QStringLiteral("Kalan"), QStringLiteral("Kalan")) },
        { { QStringLiteral("Plaka"), plate.trimmed() },
            { QStringLiteral("Tarih1"), from.isValid() ? QVariant(from) : QVariant() },
            { QStringLiteral("Tarih2"), to.isValid() ? QVariant(to) : QVariant() },
            { QStringLiteral("Gelirler"), QVariant::fromValue(gelir) },
            { QStringLiteral("KdvTutar"), QVariant::fromValue(kdv) },
            { QStringLiteral("Kalan"), QVariant::fromValue(gelir - gider) } });
    return ds;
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
    for (const Column& c : card.columns)
        header << ReportDataset::fieldFor(c);
    QVariantMap values = db.fetch(card.name, cardId);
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
        QSqlQuery q = db.exec(QStringLiteral("SELECT Plaka, Tarih1, Tarih2 FROM TBLAylik ORDER BY Id DESC LIMIT 1"));
        if (Database::nextRow(q))
            return aylikRapor(
                db, q.value(0).toString(), db.readDateTime(q.value(1)).date(), db.readDateTime(q.value(2)).date());
        const QString plate = db.scalar(QStringLiteral("SELECT ArcPlaka FROM TBLArac ORDER BY Id LIMIT 1")).toString();
        return aylikRapor(db, plate, {}, {});
    }
    // KartEkstre
    if (id == 0)
        id = db.scalar(QStringLiteral("SELECT MIN(Id) FROM TBLKartBilgisi")).toLongLong();
    return kartEkstresi(db, id);
}

} // namespace savu
