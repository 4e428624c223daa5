#include "trips/GunlukFisService.h"

#include "db/LedgerService.h"
#include "db/LedgerTerms.h"
#include "db/TurkishText.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace savu {

namespace {

    const QString GunlukTablosu = QStringLiteral("TBLGunluk");

    QVariant para(Money m)
    {
        return QVariant::fromValue(m);
    }

    QString fisAdi(qint64 id)
    {
        return QStringLiteral("%1 numaralı günlük fiş").arg(id);
    }

    QString fisAciklamasi(qint64 id)
    {
        return QString::number(id) + QStringLiteral(" Nolu Günlük Fiş");
    }

    // Start and destination were fixed-width texts padded with blanks; the
    // description carries the words only.
    QString guzergah(const QString& basla, const QString& hedef)
    {
        QStringList parts;
        for (const QString& s : { basla.trimmed(), hedef.trimmed() })
            if (!s.isEmpty())
                parts << s;
        return parts.join(QLatin1Char(' '));
    }

    // The quantity column keeps three decimals: the voucher is calculated with
    // the quantity that is stored, so the stored totals follow from the stored
    // legs.
    std::optional<double> kayitliMiktar(std::optional<double> miktar)
    {
        if (!miktar)
            return miktar;
        const Money m = Money::fromDouble(*miktar).rounded(3);
        return m.toDouble();
    }

} // namespace

GunlukFis GunlukFisService::yeni() const
{
    return GunlukFis::yeni(QDate::currentDate(), FirmaAyarlari(m_db).varsayilanKdvOrani());
}

GunlukFis GunlukFisService::oku(qint64 id)
{
    const QVariantMap row = m_db.fetch(GunlukTablosu, id);
    if (row.isEmpty())
        throw AppError(QStringLiteral("%1 numaralı günlük fiş bulunamadı.").arg(id));
    GunlukFis f = GunlukFis::fromRow(row);
    f.surum = Database::rowVersion(row);
    return f;
}

QList<QVariantMap> GunlukFisService::defterSatirlari(const GunlukFis& fis)
{
    QList<QVariantMap> rows;
    if (!fis.onay)
        return rows;
    const QDate tarih = fis.tarih;
    auto ortak = [&](const QString& tipi, const QString& islemTuru) {
        return QVariantMap { { "Tarih", tarih }, { "Tipi", tipi }, { "IslemTuru", islemTuru }, { "KaynakId", fis.id },
            { "KaynakAdi", Ledger::Kaynak::GunlukHesap }, { "Plaka", fis.plaka } };
    };
    for (const GunlukFis::Bacak& b : fis.bacaklar) {
        if (b.cariUnv.trimmed().isEmpty())
            continue;
        QVariantMap r = ortak(Ledger::Tipi::CariBorc, Ledger::IslemTuru::GunlukIslem);
        r.insert("CariKod", b.cariKod);
        r.insert("CariUnv", b.cariUnv);
        r.insert("Aciklama", guzergah(b.basla, b.hedef));
        r.insert("Borc", para(b.tutar + b.kdvTutar));
        r.insert("KdvTutar", para(b.kdvTutar));
        r.insert("KdvOran", b.kdvOran ? QVariant(*b.kdvOran) : QVariant(QMetaType::fromType<int>()));
        r.insert("Miktar", b.miktar ? QVariant(*b.miktar) : QVariant(QMetaType::fromType<double>()));
        r.insert("Fiyat", b.fiyat ? QVariant(*b.fiyat) : QVariant(QMetaType::fromType<double>()));
        r.insert("BelgeNo", b.belgeNo);
        rows << r;
    }
    auto masraf
        = [&](Money tutar, const QString& tipi, const QString& islemTuru, const QString* kod, const QString* unvan) {
              if (!tutar.isPositive())
                  return;
              QVariantMap r = ortak(tipi, islemTuru);
              // A supplier counts only when its title shows; a code left behind by
              // a cleared look-up does not.
              if (kod && unvan && !unvan->trimmed().isEmpty()) {
                  r.insert("CariKod", *kod);
                  r.insert("CariUnv", *unvan);
              }
              r.insert("Aciklama", fisAciklamasi(fis.id));
              r.insert("Alacak", para(tutar));
              rows << r;
          };
    masraf(fis.yakit, Ledger::Tipi::CariAlacak, Ledger::IslemTuru::Mazot, &fis.yakitCariKod, &fis.yakitUnvan);
    masraf(fis.yakit2, Ledger::Tipi::CariAlacak, Ledger::IslemTuru::Mazot, &fis.yakitCariKod2, &fis.yakitUnvan2);
    masraf(fis.harcirah, Ledger::Tipi::MuhTediye, Ledger::IslemTuru::Harcirah, nullptr, nullptr);
    masraf(fis.komisyon, Ledger::Tipi::MuhTediye, Ledger::IslemTuru::Komisyon, nullptr, nullptr);
    masraf(fis.diger, Ledger::Tipi::MuhTediye, Ledger::IslemTuru::Diger, nullptr, nullptr);
    return rows;
}

void GunlukFisService::cariKontrolu(const GunlukFis& fis)
{
    if (!fis.onay)
        return;
    // A leg posts to an existing customer only: a debit without a code, or
    // to a code without a card, belongs to nobody's statement or balance.
    // The cards of all legs are looked up with one statement.
    QStringList marks;
    QVariantMap params;
    for (int n = 1; n <= GunlukFis::BacakSayisi; ++n) {
        const GunlukFis::Bacak& b = fis.bacaklar[n - 1];
        if (b.cariUnv.trimmed().isEmpty())
            continue;
        const QString kod = b.cariKod.trimmed();
        if (kod.isEmpty())
            throw AppError(QStringLiteral("%1. satırda \"%2\" ünvanının cari kodu yok; cariyi listeden seçin. "
                                          "Fiş kaydedilmedi.")
                               .arg(n)
                               .arg(b.cariUnv.trimmed()));
        const QString p = QStringLiteral(":pKod%1").arg(n);
        marks << p;
        params.insert(p, kod);
    }
    if (marks.isEmpty())
        return;
    QStringList found;
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT CariKod FROM TBLCari WHERE CariKod IN (%1)").arg(marks.join(QLatin1Char(','))), params);
    while (Database::nextRow(q))
        found << q.value(0).toString();
    for (int n = 1; n <= GunlukFis::BacakSayisi; ++n) {
        const GunlukFis::Bacak& b = fis.bacaklar[n - 1];
        if (b.cariUnv.trimmed().isEmpty())
            continue;
        const QString kod = b.cariKod.trimmed();
        const bool known = std::any_of(
            found.cbegin(), found.cend(), [&](const QString& f) { return TurkishText::compare(f, kod) == 0; });
        if (!known)
            throw AppError(QStringLiteral("%1. satırdaki \"%2\" kodlu cari kartı bulunamadı; cariyi listeden seçin. "
                                          "Fiş kaydedilmedi.")
                               .arg(n)
                               .arg(kod));
    }
}

GunlukHesap GunlukFisService::kaydet(GunlukFis& fis)
{
    GunlukFis f = fis;
    for (GunlukFis::Bacak& b : f.bacaklar)
        b.miktar = kayitliMiktar(b.miktar);
    // A refused VAT rate stops the save before anything is written.
    const GunlukHesap hesap = GunlukHesap::hesapla(f);
    hesap.fiseYaz(f);

    Transaction tx(m_db);
    // The row as stored, for the version the window keeps: handed back by
    // the write itself, not read again.
    QVariantMap stored;
    if (f.id == 0) {
        f.id = m_db.insert(GunlukTablosu, f.toRow(), &stored);
    } else {
        // A voucher deleted meanwhile must not leave ledger rows behind it,
        // nor may one changed meanwhile lose the other desk's work. The row
        // stays locked until the save ends: a second save of the same
        // voucher from another desk waits, then finds it changed.
        const QVariantMap held = m_db.lockRow(GunlukTablosu, f.id, f.surum, fisAdi(f.id));
        stored = m_db.updateHeld(GunlukTablosu, { { held, f.toRow() } }).constFirst();
    }

    cariKontrolu(f);

    // Written as changes to the rows the voucher already posted: saved
    // again unchanged it writes no ledger row and leaves no entry in the
    // history; the stored figures of its customers move by the difference.
    LedgerService(m_db).repost(Ledger::Kaynak::GunlukHesap, f.id, defterSatirlari(f));
    f.surum = Database::rowVersion(stored);
    tx.commit();
    fis = f;
    return hesap;
}

void GunlukFisService::sil(qint64 id, const QByteArray& surum)
{
    Transaction tx(m_db);
    // Locked before its ledger rows are read: a save of it at another desk
    // finishes first, and its rows are the ones removed here.
    m_db.lockRow(GunlukTablosu, id, surum, fisAdi(id));
    LedgerService defter(m_db);
    const CariToplamlari silinen = defter.sourceSums(Ledger::Kaynak::GunlukHesap, id);
    defter.removeBySource(Ledger::Kaynak::GunlukHesap, id);
    m_db.remove(GunlukTablosu, id);
    defter.CariBakiyeKaydir(silinen, {});
    tx.commit();
}

} // namespace savu
