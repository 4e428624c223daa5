/*
 * Builds a firm-wide overview of a period. It gives one monthly-report summary per vehicle, and
 * one line per customer with the period's debits and credits, the balance at the last day and, for
 * a customer in debit, the oldest open debit and its age. hesapla collects the plates with
 * plakalar and runs AylikRapor for each one, then groups the ledger by customer in one query and
 * ages each debtor through CariEkstre. The two dataset builders turn the result into printable
 * rows. The three ...Satirlari methods build titled ledger filters for showing the rows behind a
 * figure.
 */
#include "reports/GenelBakis.h"

#include "db/Database.h"
#include "db/LedgerTerms.h"
#include "db/TurkishText.h"
#include "reports/CariEkstre.h"
#include "reports/ReportQuery.h"

#include <QSet>
#include <algorithm>

namespace savu {

namespace {

    // With no first day, the period reads as up to the last day, e.g. "31.12.2025 tarihine kadar".
    QString donemYazisi(const QDate& bas, const QDate& bit)
    {
        const QString f = QStringLiteral("dd.MM.yyyy");
        return bas.isValid() ? bas.toString(f) + QStringLiteral(" - ") + bit.toString(f)
                             : bit.toString(f) + QStringLiteral(" tarihine kadar");
    }

} // namespace

// Firm-wide totals are sums over the vehicle summaries, recomputed at each call; customer lines
// play no part.
Money GenelBakisSonucu::toplamGelir() const
{
    Money t;
    for (const AracOzeti& a : araclar)
        t += a.gelir();
    return t;
}

Money GenelBakisSonucu::toplamNetGelir() const
{
    Money t;
    for (const AracOzeti& a : araclar)
        t += a.netGelir();
    return t;
}

Money GenelBakisSonucu::toplamGider() const
{
    Money t;
    for (const AracOzeti& a : araclar)
        t += a.gider();
    return t;
}

Money GenelBakisSonucu::toplamKar() const
{
    Money t;
    for (const AracOzeti& a : araclar)
        t += a.kar();
    return t;
}

// Gathers plates from vehicle cards in Id order, then from the period's ledger rows, then from the
// period's card expenses. The first spelling met is kept, and the list is sorted by Turkish
// collation at the end.
QStringList GenelBakis::plakalar(Database& db, const QDate& bas, const QDate& bit)
{
    QStringList liste;
    QSet<QString> gorulen;
    auto ekle = [&](const QString& p) {
        const QString plaka = p.trimmed();
        // The ledger compares plates as the collation does: one vehicle
        // written in two cases is one vehicle.
        const QString anahtar = TurkishText::lower(plaka);
        // Blank plates, and plates already seen in any case, are skipped.
        if (plaka.isEmpty() || gorulen.contains(anahtar))
            return;
        gorulen.insert(anahtar);
        liste << plaka;
    };
    // Every card's vehicle is listed, even one with no movement in the period.
    QSqlQuery a = db.exec(QStringLiteral("SELECT ArcPlaka FROM TBLArac ORDER BY Id"));
    while (a.next())
        ekle(a.value(0).toString());
    ReportQuery::requireComplete(a);
    HesapSuzgeci donem;
    donem.bas = bas;
    donem.bit = bit;
    QVariantMap p;
    QSqlQuery h
        = db.exec(QStringLiteral("SELECT DISTINCT Plaka FROM TBLHesap WHERE Plaka IS NOT NULL AND Plaka<>'' AND ")
                + donem.kosul(p),
            p);
    while (h.next())
        ekle(h.value(0).toString());
    ReportQuery::requireComplete(h);
    // A vehicle whose only expense was paid by card.
    QVariantMap kp { { QStringLiteral("pBas"), (bas.isValid() ? bas : QDate(1900, 1, 1)).startOfDay() },
        { QStringLiteral("pBit"), bit.addDays(1).startOfDay() } };
    QSqlQuery k = db.exec(
        QStringLiteral("SELECT DISTINCT Plaka FROM TBLKartHareket WHERE ") + AylikRapor::kartGiderKosulu(false), kp);
    while (k.next())
        ekle(k.value(0).toString());
    ReportQuery::requireComplete(k);
    std::sort(
        liste.begin(), liste.end(), [](const QString& x, const QString& y) { return TurkishText::compare(x, y) < 0; });
    return liste;
}

GenelBakisSonucu GenelBakis::hesapla(Database& db, const QDate& bas, const QDate& bit)
{
    // A missing last day is refused; a missing first day means the period starts from the first
    // row.
    if (!bit.isValid())
        throw AppError(AylikRapor::BitisYok);
    if (bas.isValid() && bas > bit)
        throw AppError(QStringLiteral("Başlangıç tarihi bitiş tarihinden sonra olamaz."));
    GenelBakisSonucu s;
    s.bas = bas;
    s.bit = bit;
    // One monthly report per plate, in plakalar's sorted order.
    for (const QString& plaka : plakalar(db, bas, bit))
        s.araclar.append({ AylikRapor::hesapla(db, plaka, bas, bit) });

    // Tarih<:pBit keeps every row up to the end of the last day.
    QVariantMap p { { QStringLiteral("pBit"), bit.addDays(1).startOfDay() } };
    // Rows before the first day count for the balance only.
    QString donemde = QStringLiteral("1=1");
    if (bas.isValid()) {
        donemde = QStringLiteral("Tarih>=:pBas");
        p.insert(QStringLiteral("pBas"), bas.startOfDay());
    }
    // B and A sum only the period's rows, while K sums every row up to the last day and so is the
    // closing balance. A customer is kept when it has a row in the period or a nonzero balance.
    // One still owing 500 from before the period appears with B = A = 0; one whose older rows net
    // to zero is left out.
    QSqlQuery q
        = db.exec(QStringLiteral("SELECT h.CariKod, "
                                 "SUM(CASE WHEN %1 THEN COALESCE(h.Borc,0) ELSE 0 END) AS B, "
                                 "SUM(CASE WHEN %1 THEN COALESCE(h.Alacak,0) ELSE 0 END) AS A, "
                                 "SUM(COALESCE(h.Borc,0)-COALESCE(h.Alacak,0)) AS K, "
                                 "SUM(CASE WHEN %1 THEN 1 ELSE 0 END) AS N, MAX(h.CariUnv) "
                                 "FROM TBLHesap h WHERE h.CariKod IS NOT NULL AND h.CariKod<>'' AND h.Tarih<:pBit "
                                 // The server knows no output names in HAVING: the sums again.
                                 "GROUP BY h.CariKod HAVING SUM(CASE WHEN %1 THEN 1 ELSE 0 END)>0 "
                                 "OR SUM(COALESCE(h.Borc,0)-COALESCE(h.Alacak,0))<>0 ORDER BY h.CariKod")
                      .arg(donemde),
            p);
    while (q.next()) {
        CariOzeti c;
        c.kod = q.value(0).toString().trimmed();
        c.borc = Money::fromVariant(q.value(1));
        c.alacak = Money::fromVariant(q.value(2));
        c.bakiye = Money::fromVariant(q.value(3));
        // MAX(CariUnv) is one of the titles the rows carry, replaced below when the customer card
        // has a title.
        c.unvan = q.value(5).toString().trimmed();
        s.cariler.append(c);
    }
    ReportQuery::requireComplete(q);
    for (CariOzeti& c : s.cariler) {
        // The card's title is the current one; the rows may carry an older.
        const QVariant unvan = db.scalar(QStringLiteral("SELECT CariUnv FROM TBLCari WHERE CariKod=:pKod ORDER BY Id"),
            { { QStringLiteral("pKod"), c.kod } });
        if (!unvan.toString().trimmed().isEmpty())
            c.unvan = unvan.toString().trimmed();
        // Only a customer in debit is aged, so the others keep an invalid date. Ageing reads every
        // movement up to the last day, not only the period's.
        if (c.bakiye.isPositive()) {
            const Yaslandirma y = CariEkstre::yaslandir(CariEkstre::hareketler(db, c.kod, bit), bit);
            c.enEskiAcikBorc = y.enEskiAcikBorc;
            c.yas = y.enEskiYas(bit);
        }
    }
    return s;
}

ReportDataset GenelBakis::araclarVerisi(const GenelBakisSonucu& s)
{
    ReportDataset ds({ { QStringLiteral("Plaka"), QStringLiteral("Plaka"), ReportFieldType::Text, 0 },
        { QStringLiteral("GiderTuru"), QStringLiteral("Gider Türü"), ReportFieldType::Text, 0 },
        ReportField::money("Gelir", QStringLiteral("Gelir (Kdv Dahil)")), ReportField::money("Kdv", QStringLiteral("Kdv")),
        ReportField::money("NetGelir", QStringLiteral("Net Gelir (Kdv Hariç)")), ReportField::money("Gider", QStringLiteral("Gider")),
        ReportField::money("Kar", QStringLiteral("Kâr (Net Gelir - Gider)")) });
    auto m = [](Money v) { return QVariant::fromValue(v); };
    // Each vehicle gives a summary row with an empty expense type, followed by one row per expense
    // type that carries only the expense amount.
    for (const AracOzeti& a : s.araclar) {
        ds.addRow(QVariantList {
            a.plaka(), QVariant(), m(a.gelir()), m(a.kdv()), m(a.netGelir()), m(a.gider()), m(a.kar()) });
        // An empty type prints as (Türsüz), and an expense with no value leaves the Gider cell
        // empty.
        for (const AylikGider& g : a.rapor.giderler)
            ds.addRow(QVariantList { a.plaka(), g.islemTuru.isEmpty() ? QStringLiteral("(Türsüz)") : g.islemTuru,
                QVariant(), QVariant(), QVariant(), g.giderler ? m(*g.giderler) : QVariant(), QVariant() });
    }
    return ds;
}

ReportDataset GenelBakis::carilerVerisi(const GenelBakisSonucu& s)
{
    ReportDataset ds({ { QStringLiteral("Kod"), QStringLiteral("Kod"), ReportFieldType::Text, 0 },
        { QStringLiteral("Unvan"), QStringLiteral("Ünvan"), ReportFieldType::Text, 0 },
        ReportField::money("Borc", QStringLiteral("Borç (dönemde)")), ReportField::money("Alacak", QStringLiteral("Alacak (dönemde)")),
        ReportField::money("Bakiye", QStringLiteral("Bakiye (dönem sonunda)")),
        { QStringLiteral("EnEski"), QStringLiteral("En Eski Açık Borç"), ReportFieldType::Date, 0 },
        { QStringLiteral("Yas"), QStringLiteral("Yaş (gün)"), ReportFieldType::Integer, 0 } });
    // An invalid date and a negative age print as empty cells.
    for (const CariOzeti& c : s.cariler)
        ds.addRow(QVariantList { c.kod, c.unvan, QVariant::fromValue(c.borc), QVariant::fromValue(c.alacak),
            QVariant::fromValue(c.bakiye), c.enEskiAcikBorc.isValid() ? QVariant(c.enEskiAcikBorc) : QVariant(),
            c.yas >= 0 ? QVariant(c.yas) : QVariant() });
    return ds;
}

HesapSuzgeci GenelBakis::aracSatirlari(const QString& plaka, const QDate& bas, const QDate& bit, AracKalemi kalem)
{
    HesapSuzgeci f;
    f.plaka = plaka.trimmed();
    f.bas = bas;
    f.bit = bit;
    QString ne;
    // Income is the CariBorc rows; expenses are every row of any other type; Hepsi sets no type.
    switch (kalem) {
    case AracKalemi::Hepsi:
        ne = QStringLiteral("tüm hareketler");
        break;
    case AracKalemi::Gelir:
        f.tipi = Ledger::Tipi::CariBorc;
        ne = QStringLiteral("gelirler");
        break;
    case AracKalemi::Gider:
        f.tipi = Ledger::Tipi::CariBorc;
        f.tipiHaric = true;
        ne = QStringLiteral("giderler");
        break;
    }
    // For plate "34 AB 123", Gelir and 01.01.2025 to 31.12.2025, this gives "34 AB 123, gelirler
    // (01.01.2025 - 31.12.2025)".
    f.baslik = QStringLiteral("%1, %2 (%3)").arg(f.plaka, ne, donemYazisi(bas, bit));
    return f;
}

HesapSuzgeci GenelBakis::giderSatirlari(
    const QString& plaka, const QString& islemTuru, const QDate& bas, const QDate& bit)
{
    // Starts from the expense filter and narrows it to one transaction type; an empty type is
    // titled türsüz giderler.
    HesapSuzgeci f = aracSatirlari(plaka, bas, bit, AracKalemi::Gider);
    f.islemTuru = islemTuru.trimmed();
    f.baslik = QStringLiteral("%1, %2 (%3)")
                   .arg(f.plaka, islemTuru.isEmpty() ? QStringLiteral("türsüz giderler") : islemTuru.trimmed(),
                       donemYazisi(bas, bit));
    return f;
}

HesapSuzgeci GenelBakis::cariSatirlari(const CariOzeti& cari, const QDate& bas, const QDate& bit, CariKalemi kalem)
{
    HesapSuzgeci f;
    f.cariKod = cari.kod;
    f.bit = bit;
    QString ne;
    switch (kalem) {
    // The debit and credit filters keep to the period and to one side, matching B and A in
    // hesapla.
    case CariKalemi::Borc:
        f.bas = bas;
        f.taraf = HesapSuzgeci::Taraf::Borc;
        ne = QStringLiteral("borçlar (%1)").arg(donemYazisi(bas, bit));
        break;
    case CariKalemi::Alacak:
        f.bas = bas;
        f.taraf = HesapSuzgeci::Taraf::Alacak;
        ne = QStringLiteral("alacaklar (%1)").arg(donemYazisi(bas, bit));
        break;
    // The balance filter leaves bas unset and sets no side, so it takes every row up to the last
    // day, as K does in hesapla.
    case CariKalemi::Bakiye:
        ne = QStringLiteral("bakiye (%1)").arg(donemYazisi({}, bit));
        break;
    }
    f.baslik = QStringLiteral("%1 %2, %3").arg(cari.kod, cari.unvan, ne);
    return f;
}

} // namespace savu
