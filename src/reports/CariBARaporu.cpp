#include "reports/CariBARaporu.h"

#include "db/Database.h"
#include "db/LedgerService.h"
#include "db/TurkishText.h"
#include "reports/ReportQuery.h"

namespace savu {

QString CariBARaporu::sql(const CariBAFiltre& filtre, QVariantMap& params)
{
    const bool borc = filtre.borc || !filtre.alacak;
    const bool alacak = filtre.alacak || !filtre.borc;
    const QString isaret = borc && alacak ? QStringLiteral("<>0") : borc ? QStringLiteral(">0") : QStringLiteral("<0");
    params.insert(QStringLiteral("pUnv"), TurkishText::likePrefix(filtre.unvan));
    // A customer without ledger rows has no balance (NULL) and is never listed.
    return QStringLiteral("SELECT * FROM (") + LedgerService::customerListSql()
        + QStringLiteral(" WHERE Cari.CariUnv LIKE :pUnv ESCAPE '\\') AS ba WHERE Bakiye") + isaret;
}

ReportDataset CariBARaporu::liste(Database& db, const CariBAFiltre& filtre)
{
    QVariantMap params;
    const QString text = sql(filtre, params) + QStringLiteral(" ORDER BY ") + siralama();
    ReportDataset ds = ReportDataset::fromQuery(db, text, params, { QStringLiteral("TBLCari") },
        { { QStringLiteral("Bakiye"), QStringLiteral("Bakiye (Güncel)"), ReportFieldType::Money, 2 } });
    // Two balances side by side: the one the card keeps, and the one the
    // ledger gives now. A spreadsheet must tell them apart.
    ds.setCaption(QStringLiteral("CariBorc"), QStringLiteral("Kayıtlı Borç"));
    ds.setCaption(QStringLiteral("CariAlacak"), QStringLiteral("Kayıtlı Alacak"));
    ds.setCaption(QStringLiteral("CariBakiye"), QStringLiteral("Kayıtlı Bakiye"));
    return ds;
}

Money CariBARaporu::kayitliToplam(Database& db, const CariBAFiltre& filtre)
{
    QVariantMap params;
    return Money::fromVariant(db.scalar(
        QStringLiteral("SELECT COALESCE(SUM(CariBakiye),0) FROM (") + sql(filtre, params) + QStringLiteral(") AS t"),
        params));
}

QStringList CariBARaporu::kodlar(Database& db, const CariBAFiltre& filtre)
{
    QVariantMap params;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT CariKod FROM (") + sql(filtre, params) + QStringLiteral(") AS t ORDER BY ") + siralama(),
        params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    ReportQuery::requireComplete(q);
    return out;
}

int CariBARaporu::kontrol(Database& db, const CariBAFiltre& filtre, const Ilerleme& ilerleme)
{
    Transaction tx(db);
    // Read inside the transaction, so the list rewritten is the list as it
    // stands when the work starts.
    const QStringList liste = kodlar(db, filtre);
    LedgerService ledger(db);
    for (int i = 0; i < liste.size(); ++i) {
        ledger.CariBakiyeYenile(liste.at(i));
        if (ilerleme && !ilerleme(i + 1, int(liste.size())))
            return 0; // rolled back
    }
    tx.commit();
    return int(liste.size());
}

} // namespace savu
