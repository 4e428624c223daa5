#include "accounts/AracKartlari.h"

#include "db/AppError.h"
#include "db/TurkishText.h"

namespace savu {

QString AracKartlari::plaka(const QString& typed)
{
    return typed.simplified();
}

bool AracKartlari::plakaKullaniliyor(const QString& p, qint64 exceptId)
{
    // Stored plates may carry blanks of older data; the few hundred cards of
    // a fleet are compared here rather than in SQL.
    const QString wanted = plaka(p);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ArcPlaka FROM TBLArac WHERE Id <> :pId AND ArcPlaka IS NOT NULL"),
        { { "pId", exceptId } });
    while (Database::nextRow(q))
        if (TurkishText::compare(plaka(q.value(0).toString()), wanted) == 0)
            return true;
    return false;
}

QVariantMap AracKartlari::kontrolEt(const QVariantMap& card, qint64 id)
{
    QVariantMap values = card;
    const QString p = plaka(card.value(QStringLiteral("ArcPlaka")).toString());
    if (p.isEmpty())
        throw AppError(QStringLiteral("Plaka boş bırakılamaz."));
    if (plakaKullaniliyor(p, id))
        throw AppError(QStringLiteral("\"%1\" plakası başka bir araç kartında kayıtlı.").arg(p));
    values.insert(QStringLiteral("ArcPlaka"), p);
    return values;
}

} // namespace savu
