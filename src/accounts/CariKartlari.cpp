#include "accounts/CariKartlari.h"

namespace savu {

QString CariKartlari::nextCode()
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT CariKod FROM TBLCari WHERE CariKod IS NOT NULL"));
    qlonglong best = 0;
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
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
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLCari WHERE CariKod = :pKod AND Id <> :pId"),
                   { { "pKod", code.trimmed() }, { "pId", exceptId } })
               .toLongLong()
        > 0;
}

bool CariKartlari::hasMovements(const QString& code)
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLHesap WHERE CariKod = :pKod"), { { "pKod", code } })
               .toLongLong()
        > 0;
}

} // namespace savu
