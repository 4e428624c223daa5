#include "accounts/AracGiderService.h"

#include "db/LedgerService.h"
#include "db/LedgerTerms.h"

namespace savu {

QList<AracGiderSatiri> AracGiderService::yeniSatirlar()
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT CariIslem FROM TBLCTanim WHERE Secim=:pSecim ORDER BY Id"),
        { { QStringLiteral("pSecim"), true } });
    QList<AracGiderSatiri> satirlar;
    while (q.next())
        satirlar.append({ q.value(0).toString().trimmed(), Money() });
    return satirlar;
}

void AracGiderService::dogrula(const AracGiderFisi& f)
{
    if (!f.tarih.isValid())
        throw AppError(QStringLiteral("Lütfen tarihi girin."));
    // Without a vehicle the expense would fall out of every vehicle report.
    if (f.plaka.trimmed().isEmpty())
        throw AppError(QStringLiteral("Lütfen aracı seçin."));
    for (const AracGiderSatiri& s : f.satirlar)
        if (s.tutar.isNegative())
            throw AppError(QStringLiteral("\"%1\" gideri eksi girilmiş. Giderler eksi olamaz.").arg(s.tanim));
}

QVariantMap AracGiderService::kolonlar(const AracGiderFisi& f, const AracGiderSatiri& s)
{
    return {
        { QStringLiteral("Tarih"), f.tarih },
        { QStringLiteral("CariKod"), QStringLiteral("") },
        { QStringLiteral("KaynakAdi"), Ledger::Kaynak::AracGider },
        { QStringLiteral("IslemTuru"), s.tanim },
        { QStringLiteral("Plaka"), f.plaka.trimmed() },
        { QStringLiteral("Aciklama"), f.aciklama.trimmed() },
        { QStringLiteral("Tipi"), Ledger::Tipi::MuhTediye },
        { QStringLiteral("Alacak"), QVariant::fromValue(s.tutar) },
    };
}

qint64 AracGiderService::kaydet(const AracGiderFisi& f)
{
    dogrula(f);
    Transaction tx(m_db);
    // The expenses' own total stays in the money range. The whole ledger
    // is not summed on a save: that took most of a save's time in a large
    // company.
    Money toplam;
    try {
        for (const AracGiderSatiri& s : f.satirlar)
            toplam += s.tutar;
    } catch (const AppError&) {
        throw AppError(QStringLiteral("Tutar çok büyük: giderlerin toplamı izin verilen sınırı aşar. "
                                      "Kayıt yapılmadı."));
    }
    LedgerService ledger(m_db);
    qint64 kaynakId = 0;
    for (const AracGiderSatiri& s : f.satirlar) {
        if (!s.tutar.isPositive())
            continue;
        QVariantMap row = kolonlar(f, s);
        if (kaynakId)
            row.insert(QStringLiteral("KaynakId"), kaynakId);
        try {
            const qint64 id = ledger.post(row);
            if (!kaynakId) {
                // The first row's Id is the group's key: unique among all
                // rows ever posted, so no two saves can share it.
                kaynakId = id;
                m_db.update(QStringLiteral("TBLHesap"), id, { { QStringLiteral("KaynakId"), kaynakId } });
            }
        } catch (const AppError& e) {
            throw AppError(
                QStringLiteral("\"%1\" gideri kaydedilemedi: %2\nHiçbir gider kaydedilmedi.").arg(s.tanim, e.message()),
                e.detail());
        }
    }
    tx.commit();
    return kaynakId;
}

} // namespace savu
