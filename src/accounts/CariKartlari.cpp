/*
 * Checks a customer card against the code rules before LedgerService writes it. nextCode() and
 * codeInUse() look only at TBLCari, while isInUse() looks for the code in TBLHesap rows and in
 * every customer leg of TBLGunluk vouchers. save() uses codeInUse() to refuse a duplicate code and
 * isInUse() to refuse recoding a customer that has history. The overload that takes IBANs writes
 * the card and its IBAN rows inside one transaction, so they are saved together.
 */
#include "accounts/CariKartlari.h"

#include "accounts/CariIban.h"

#include "db/AppError.h"
#include "db/LedgerService.h"
#include "db/Schema.h"

namespace savu {

QString CariKartlari::nextCode()
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT CariKod FROM TBLCari WHERE CariKod IS NOT NULL"));
    qlonglong best = 0;
    while (Database::nextRow(q)) {
        const QString code = q.value(0).toString().trimmed();
        // Codes longer than 18 characters are skipped so that toLongLong() cannot overflow, since
        // 18 digits still fit in a qint64. With the codes "1", "10" and "A5", only 1 and 10 count,
        // and "11" is returned.
        if (code.isEmpty() || code.size() > 18)
            continue;
        bool digits = true;
        for (const QChar ch : code)
            digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        if (digits)
            best = qMax(best, code.toLongLong());
    }
    return QString::number(best + 1);
}

bool CariKartlari::codeInUse(const QString& code, qint64 exceptId)
{
    // exceptId leaves out the card being edited, so saving a card with its own code is not a
    // clash; a new card passes 0.
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLCari WHERE CariKod = :pKod AND Id <> :pId"),
                   { { "pKod", code.trimmed() }, { "pId", exceptId } })
               .toLongLong()
        > 0;
}

const QString CariKartlari::CodeLockedHint = QStringLiteral("Hareket görmüş carinin kodu değiştirilemez: "
                                                            "hareketleri ve fişleri eski kodla kalır, ekstre ve "
                                                            "bakiyeden düşer.");

bool CariKartlari::isInUse(const QString& code)
{
    if (m_db.scalar(
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM TBLHesap WHERE CariKod = :pKod)"), { { "pKod", code } })
            .toBool())
        return true;
    // Legs of vouchers not yet approved carry codes that the ledger does not.
    QStringList legs { QStringLiteral("YakitCariKod = :pKod"), QStringLiteral("YakitCariKod2 = :pKod") };
    // One OR term is added per voucher leg column, all bound to the same :pKod, so a single query
    // covers every leg.
    for (int n = 1; n <= Schema::GunlukBacakSayisi; ++n)
        legs << QStringLiteral("CariKod%1 = :pKod").arg(n);
    return m_db
        .scalar(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM TBLGunluk WHERE %1)").arg(legs.join(QStringLiteral(" OR "))),
            { { "pKod", code } })
        .toBool();
}

qint64 CariKartlari::save(qint64 id, const QVariantMap& card)
{
    const QString code = card.value(QStringLiteral("CariKod")).toString().trimmed();
    // An empty code would be matched by every empty voucher leg.
    if (code.isEmpty())
        throw AppError(QStringLiteral("Cari Kod boş bırakılamaz."));
    // A card without a title cannot be picked anywhere: every look-up goes by title.
    if (card.contains(QStringLiteral("CariUnv"))
        && card.value(QStringLiteral("CariUnv")).toString().trimmed().isEmpty())
        throw AppError(QStringLiteral("Ünvan boş bırakılamaz."));
    if (codeInUse(code, id))
        throw AppError(
            QStringLiteral("\"%1\" kodu başka bir cari kartta kullanılıyor. Lütfen başka bir kod girin.").arg(code));
    // A new card has no old code to protect; for an existing card, only a changed code is checked
    // against the ledger and the vouchers.
    if (id > 0) {
        const QString old = m_db.fetch(QStringLiteral("TBLCari"), id).value(QStringLiteral("CariKod")).toString();
        if (old != code && isInUse(old))
            throw AppError(CodeLockedHint);
    }
    QVariantMap values = card;
    values.insert(QStringLiteral("CariKod"), code);
    return LedgerService(m_db).saveCustomerCard(id, values);
}

qint64 CariKartlari::save(qint64 id, const QVariantMap& card, const QStringList& ibanlar)
{
    Transaction tx(m_db);
    // The old code must be read before save() overwrites the card, because afterwards it can no
    // longer be found.
    const QString old = id > 0
        ? m_db.fetch(QStringLiteral("TBLCari"), id).value(QStringLiteral("CariKod")).toString().trimmed()
        : QString();
    const qint64 saved = save(id, card);
    const QString code = card.value(QStringLiteral("CariKod")).toString().trimmed();
    // The IBAN rows are moved to the new code before CariIban::kaydet runs; if they stayed under
    // the old code, denetle() would see them as another code's and refuse the card's own IBANs.
    if (!old.isEmpty() && old != code)
        m_db.exec(QStringLiteral("UPDATE TBLCariIban SET CariKod=:pYeni WHERE CariKod=:pEski"),
            { { QStringLiteral("pYeni"), code }, { QStringLiteral("pEski"), old } });
    // This is called even with an empty list, in which case the card's stored IBANs are deleted.
    CariIban(m_db).kaydet(code, ibanlar);
    tx.commit();
    return saved;
}

} // namespace savu
