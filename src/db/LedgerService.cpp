#include "db/LedgerService.h"

#include "db/TurkishText.h"

#include <QMetaObject>
#include <QSet>

namespace savu {

CustomerChanges& CustomerChanges::instance()
{
    static CustomerChanges c;
    return c;
}

void CustomerChanges::touch()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

qint64 LedgerService::post(const QVariantMap& columns)
{
    return m_db.insert(QStringLiteral("TBLHesap"), columns);
}

int LedgerService::removeBySource(const QString& kaynakAdi, qint64 kaynakId)
{
    return m_db.removeWhere(QStringLiteral("TBLHesap"), QStringLiteral("KaynakAdi=:pAdi AND KaynakId=:pId"),
                            {{"pAdi", kaynakAdi}, {"pId", kaynakId}});
}

void LedgerService::CariBakiyeYenile(const QString& cariKod)
{
    CariBakiyeYenile(QStringList{cariKod});
}

void LedgerService::CariBakiyeYenile(const QStringList& cariKodlar)
{
    Transaction tx(m_db);
    // On the server the customers' rows are locked first, in one order: a
    // concurrent refresh waits and then sums what this one committed, so no
    // stored balance is computed from a ledger missing the other's rows.
    QStringList codes;
    for (const QString& code : cariKodlar)
        codes << code.trimmed();
    codes.sort();
    codes.removeDuplicates();
    if (!m_db.dialect().forUpdate().isEmpty())
        for (const QString& code : codes)
            m_db.exec(QStringLiteral("SELECT Id FROM TBLCari WHERE CariKod=:pKod") + m_db.dialect().forUpdate(),
                      {{"pKod", code}});
    QSet<QString> done;
    for (const QString& code : cariKodlar) {
        const QString key = code.trimmed();
        if (done.contains(key))
            continue;
        done.insert(key);
        QSqlQuery sums = m_db.exec(QStringLiteral("SELECT COALESCE(SUM(Borc),0), COALESCE(SUM(Alacak),0) "
                                                  "FROM TBLHesap WHERE CariKod=:pKod"),
                                   {{"pKod", key}});
        Database::nextRow(sums);
        const Money borc = Money::fromVariant(sums.value(0));
        const Money alacak = Money::fromVariant(sums.value(1));
        m_db.exec(QStringLiteral(
                      "UPDATE TBLCari SET CariBorc=:pBorc,CariAlacak=:pAlacak,CariBakiye=:pBakiye WHERE CariKod=:pKod"),
                  {{"pKod", key},
                   {"pBorc", QVariant::fromValue(borc)},
                   {"pAlacak", QVariant::fromValue(alacak)},
                   {"pBakiye", QVariant::fromValue(borc - alacak)}});
    }
    tx.commit();
    CustomerChanges::instance().touch();
}

CariToplamlari LedgerService::sourceSums(const QString& kaynakAdi, qint64 kaynakId)
{
    CariToplamlari out;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT CariKod, COALESCE(SUM(Borc),0), COALESCE(SUM(Alacak),0) "
                                           "FROM TBLHesap WHERE KaynakAdi=:pAdi AND KaynakId=:pId "
                                           "AND CariKod IS NOT NULL GROUP BY CariKod"),
        { { "pAdi", kaynakAdi }, { "pId", kaynakId } });
    while (q.next()) {
        CariToplam& t = out[q.value(0).toString()];
        t.borc += Money::fromVariant(q.value(1));
        t.alacak += Money::fromVariant(q.value(2));
    }
    return out;
}

void LedgerService::CariBakiyeKaydir(const CariToplamlari& silinen, const CariToplamlari& eklenen)
{
    // Codes are compared the way the database compares them (the Turkish
    // collation, blind to case), so a code written in two ways is one card.
    QMap<QString, CariToplam> fark;
    auto ekle = [&](const CariToplamlari& toplamlar, int isaret) {
        for (auto it = toplamlar.cbegin(); it != toplamlar.cend(); ++it) {
            QString key = it.key();
            for (auto f = fark.cbegin(); f != fark.cend(); ++f)
                if (TurkishText::compare(f.key(), key) == 0) {
                    key = f.key();
                    break;
                }
            CariToplam& t = fark[key];
            t.borc += isaret > 0 ? it->borc : -it->borc;
            t.alacak += isaret > 0 ? it->alacak : -it->alacak;
        }
    };
    ekle(silinen, -1);
    ekle(eklenen, +1);
    if (fark.isEmpty())
        return;
    // One statement per card. A NULL figure means "never computed": the
    // CASE reads that card's sums, and only then.
    static const QString sql = QStringLiteral(
        "UPDATE TBLCari SET "
        "CariBorc=CASE WHEN CariBorc IS NULL OR CariAlacak IS NULL OR CariBakiye IS NULL "
        "THEN (SELECT COALESCE(SUM(Borc),0) FROM TBLHesap WHERE CariKod=:pKod) ELSE CariBorc+:pBorc END,"
        "CariAlacak=CASE WHEN CariBorc IS NULL OR CariAlacak IS NULL OR CariBakiye IS NULL "
        "THEN (SELECT COALESCE(SUM(Alacak),0) FROM TBLHesap WHERE CariKod=:pKod) ELSE CariAlacak+:pAlacak END,"
        "CariBakiye=CASE WHEN CariBorc IS NULL OR CariAlacak IS NULL OR CariBakiye IS NULL "
        "THEN (SELECT COALESCE(SUM(Borc),0)-COALESCE(SUM(Alacak),0) FROM TBLHesap WHERE CariKod=:pKod) "
        "ELSE CariBorc+:pBorc-CariAlacak-:pAlacak END "
        "WHERE CariKod=:pKod");
    Transaction tx(m_db);
    QSqlQuery q = m_db.prepare(sql);
    for (auto it = fark.cbegin(); it != fark.cend(); ++it)
        m_db.execPrepared(q,
            { { "pKod", it.key() }, { "pBorc", QVariant::fromValue(it->borc) },
                { "pAlacak", QVariant::fromValue(it->alacak) } });
    tx.commit();
    CustomerChanges::instance().touch();
}

std::optional<Money> LedgerService::liveBalance(const QString& cariKod)
{
    const QVariant v = m_db.scalar(
        QStringLiteral("SELECT SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)) FROM TBLHesap WHERE CariKod=:pKod"),
        {{"pKod", cariKod}});
    if (v.isNull())
        return std::nullopt;
    return Money::fromVariant(v);
}

QString LedgerService::statementSql()
{
    return QStringLiteral("SELECT * FROM TBLHesap WHERE CariKod=:pKod ORDER BY Tarih, Id");
}

QSqlQuery LedgerService::statement(const QString& cariKod)
{
    return m_db.exec(statementSql(), {{"pKod", cariKod}});
}

QString LedgerService::customerListSql()
{
    return QStringLiteral(
        "SELECT Cari.Id,Cari.CariKod,Cari.CariUnv,Cari.CariAdres,Cari.CariSehir,Cari.CariVD,Cari.CariVN,"
        "Cari.CariTel,Cari.CariGsm,Cari.CariEPosta,Cari.CariBorc,Cari.CariAlacak,Cari.CariBakiye,"
        "Cari.CariDovizTipi,"
        "(SELECT SUM(COALESCE(H.Borc,0)-COALESCE(H.Alacak,0)) FROM TBLHesap H WHERE H.CariKod=Cari.CariKod) AS Bakiye "
        "FROM TBLCari AS Cari");
}

void LedgerService::propagateTitle(const QString& cariKod, const QString& cariUnv)
{
    // Rows without a code belong to no card: an empty code would take every
    // empty voucher leg.
    if (cariKod.trimmed().isEmpty())
        return;
    // Checked once against the narrowest column that receives it.
    const QVariant title = m_db.encode(Schema::table(QStringLiteral("TBLHesap")).column(QStringLiteral("CariUnv")),
                                       cariUnv);
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("UPDATE TBLHesap SET CariUnv=:pUnv WHERE CariKod=:pKod"),
              {{"pUnv", title}, {"pKod", cariKod}});
    for (int n = 1; n <= 10; ++n)
        m_db.exec(QStringLiteral("UPDATE TBLGunluk SET CariUnv%1=:pUnv WHERE CariKod%1=:pKod").arg(n),
                  {{"pUnv", title}, {"pKod", cariKod}});
    tx.commit();
}

qint64 LedgerService::saveCustomerCard(qint64 id, const QVariantMap& card)
{
    Transaction tx(m_db);
    qint64 savedId = id;
    QVariantMap values = card;
    values.remove(QStringLiteral("Id"));
    values.remove(QStringLiteral("Bakiye")); // computed, never stored
    if (values.contains(QStringLiteral("CariUnv"))) {
        const QString code = values.contains(QStringLiteral("CariKod"))
                                 ? values.value(QStringLiteral("CariKod")).toString()
                                 : m_db.fetch(QStringLiteral("TBLCari"), id).value(QStringLiteral("CariKod")).toString();
        propagateTitle(code, values.value(QStringLiteral("CariUnv")).toString());
    }
    if (id > 0)
        m_db.update(QStringLiteral("TBLCari"), id, values);
    else
        savedId = m_db.insert(QStringLiteral("TBLCari"), values);
    tx.commit();
    // No CustomerChanges here: a card's save leaves its stored figures as they
    // were, and the card window re-reads the shared lists itself at once.
    return savedId;
}

} // namespace savu
