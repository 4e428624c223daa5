#include "db/LedgerService.h"

#include "db/History.h"
#include "db/TurkishText.h"

#include <QMetaObject>
#include <QSet>
#include <array>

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

QList<qint64> LedgerService::post(const QList<QVariantMap>& rows)
{
    return m_db.insertRows(QStringLiteral("TBLHesap"), rows);
}

int LedgerService::removeBySource(const QString& kaynakAdi, qint64 kaynakId)
{
    return m_db.removeWhere(QStringLiteral("TBLHesap"), QStringLiteral("KaynakAdi=:pAdi AND KaynakId=:pId"),
                            {{"pAdi", kaynakAdi}, {"pId", kaynakId}});
}

void LedgerService::repost(const QString& kaynakAdi, qint64 kaynakId, const QList<QVariantMap>& rows)
{
    const Table& t = Schema::table(QStringLiteral("TBLHesap"));
    Transaction tx(m_db);
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT * FROM TBLHesap WHERE KaynakAdi=:pAdi AND KaynakId=:pId ORDER BY Id")
            + m_db.dialect().forUpdate(),
        { { "pAdi", kaynakAdi }, { "pId", kaynakId } });
    QList<QVariantMap> held;
    while (Database::nextRow(q))
        held << m_db.decodeRecord(t, q.record());

    CariToplamlari silinen, eklenen;
    // A row's share of its customer's figures (rows without a code belong
    // to no card), taken away or added.
    auto pay = [](CariToplamlari& toplamlar, const QVariantMap& row) {
        const QVariant kod = row.value(QStringLiteral("CariKod"));
        if (kod.isNull())
            return;
        CariToplam& c = toplamlar[kod.toString()];
        c.borc += Money::fromVariant(row.value(QStringLiteral("Borc")));
        c.alacak += Money::fromVariant(row.value(QStringLiteral("Alacak")));
    };
    const QString key = t.identity()->name;
    QStringList marks;
    QVariantMap gone;
    QList<QVariantMap> added;
    QList<Database::HeldChange> changed;
    for (qsizetype i = 0; i < std::max(held.size(), rows.size()); ++i) {
        if (i >= rows.size()) {
            const QString p = QStringLiteral(":pSil%1").arg(marks.size());
            marks << p;
            gone.insert(p, held[i].value(key));
            pay(silinen, held[i]);
            continue;
        }
        if (i >= held.size()) {
            added << rows[i];
            continue;
        }
        // Compared as the history records values, the same on every engine.
        QVariantMap changes;
        for (const Column& c : t.columns) {
            if (c.name == key)
                continue;
            const QVariant now = rows[i].contains(c.name) ? m_db.decode(c, m_db.encode(c, rows[i].value(c.name)))
                                                          : QVariant();
            if (History::toJson(c, now) != History::toJson(c, held[i].value(c.name)))
                changes.insert(c.name, now);
        }
        // The customer is touched even when the row stays as it was: figures
        // never computed are computed now, as by any save that posts to it.
        pay(silinen, held[i]);
        if (changes.isEmpty()) {
            pay(eklenen, held[i]);
            continue;
        }
        changed.append({ held[i], changes });
        QVariantMap after = held[i];
        after.insert(changes);
        pay(eklenen, after);
    }
    m_db.updateHeld(t.name, changed);
    if (!marks.isEmpty())
        m_db.removeWhere(t.name, QStringLiteral("Id IN (%1)").arg(marks.join(QLatin1Char(','))), gone);
    post(added);
    for (const QVariantMap& row : added)
        pay(eklenen, row);
    CariBakiyeKaydir(silinen, eklenen);
    tx.commit();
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
        Money bakiye;
        try {
            bakiye = borc - alacak;
        } catch (const AppError& e) {
            throw AppError(tooLarge(key), e.detail());
        }
        m_db.exec(QStringLiteral(
                      "UPDATE TBLCari SET CariBorc=:pBorc,CariAlacak=:pAlacak,CariBakiye=:pBakiye WHERE CariKod=:pKod"),
            { { "pKod", key }, { "pBorc", QVariant::fromValue(borc) }, { "pAlacak", QVariant::fromValue(alacak) },
                { "pBakiye", QVariant::fromValue(bakiye) } });
    }
    tx.commit();
    CustomerChanges::instance().touch();
}

CariToplamlari LedgerService::sourceSums(const QString& kaynakAdi, qint64 kaynakId)
{
    // Row by row and locked on the server: the sums are of the rows the
    // removal that follows takes away, not of rows another desk is changing
    // meanwhile (an aggregate cannot lock).
    CariToplamlari out;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT CariKod, Borc, Alacak FROM TBLHesap "
                                           "WHERE KaynakAdi=:pAdi AND KaynakId=:pId AND CariKod IS NOT NULL")
            + m_db.dialect().forUpdate(),
        { { "pAdi", kaynakAdi }, { "pId", kaynakId } });
    while (Database::nextRow(q)) {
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
    // Each card's figures are read and moved here, in checked arithmetic: the engine's own "+"
    // would turn an overflowing figure into an inexact floating-point value
    // without a word. A NULL figure means "never computed": that card's sums
    // are read, and only then.
    Transaction tx(m_db);
    // Every card of the change read (and on the server locked, in Id order)
    // with one statement: a voucher's ten customers cost one trip, not ten.
    QStringList marks;
    QVariantMap params;
    for (auto it = fark.cbegin(); it != fark.cend(); ++it) {
        const QString p = QStringLiteral(":pKod%1").arg(marks.size());
        marks << p;
        params.insert(p, it.key());
    }
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Id, CariKod, CariBorc, CariAlacak, CariBakiye FROM TBLCari "
                                           "WHERE CariKod IN (%1) ORDER BY Id")
                                .arg(marks.join(QLatin1Char(',')))
            + m_db.dialect().forUpdate(),
        params);
    QMap<QString, QList<std::array<QVariant, 4>>> cardsOf;
    while (Database::nextRow(q)) {
        const QString code = q.value(1).toString();
        for (auto it = fark.cbegin(); it != fark.cend(); ++it)
            if (TurkishText::compare(it.key(), code) == 0) {
                cardsOf[it.key()].append({ q.value(0), q.value(2), q.value(3), q.value(4) });
                break;
            }
    }
    QList<Figures> figures;
    for (auto it = fark.cbegin(); it != fark.cend(); ++it) {
        const QList<std::array<QVariant, 4>> cards = cardsOf.value(it.key());
        for (const auto& card : cards) {
            Money borc, alacak;
            if (card[1].isNull() || card[2].isNull() || card[3].isNull()) {
                QSqlQuery sums = m_db.exec(QStringLiteral("SELECT COALESCE(SUM(Borc),0), COALESCE(SUM(Alacak),0) "
                                                          "FROM TBLHesap WHERE CariKod=:pKod"),
                    { { "pKod", it.key() } });
                Database::nextRow(sums);
                borc = Money::fromVariant(sums.value(0));
                alacak = Money::fromVariant(sums.value(1));
            } else if (it->borc.isZero() && it->alacak.isZero()) {
                continue; // the change moved none of this card's figures
            } else {
                borc = Money::fromVariant(card[1]);
                alacak = Money::fromVariant(card[2]);
                try {
                    borc += it->borc;
                    alacak += it->alacak;
                } catch (const AppError& e) {
                    throw AppError(tooLarge(it.key()), e.detail());
                }
            }
            figures << figuresOf(card[0].toLongLong(), it.key(), borc, alacak);
        }
    }
    writeFigures(figures);
    tx.commit();
    CustomerChanges::instance().touch();
}

QString LedgerService::tooLarge(const QString& cariKod)
{
    return QStringLiteral("Tutar çok büyük: %1 kodlu carinin borç ya da alacak toplamı tutulabilecek en büyük "
                          "tutarı aşar. Kayıt yapılmadı.")
        .arg(cariKod);
}

LedgerService::Figures LedgerService::figuresOf(qint64 cardId, const QString& cariKod, Money borc, Money alacak)
{
    try {
        return { cardId, borc, alacak, borc - alacak };
    } catch (const AppError& e) {
        throw AppError(tooLarge(cariKod), e.detail());
    }
}

void LedgerService::writeFigures(const QList<Figures>& figures)
{
    // Nobody reads what these return: on the server they travel together
    // with the save's other row changes.
    for (const Figures& f : figures)
        m_db.changeLater(
            QStringLiteral("UPDATE TBLCari SET CariBorc=:pBorc,CariAlacak=:pAlacak,CariBakiye=:pBakiye WHERE Id=:pId"),
            { { "pId", f.cardId }, { "pBorc", QVariant::fromValue(f.borc) },
                { "pAlacak", QVariant::fromValue(f.alacak) }, { "pBakiye", QVariant::fromValue(f.bakiye) } });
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
    return QStringLiteral("SELECT * FROM TBLHesap WHERE CariKod=:pKod ORDER BY Tarih, BelgeNo, Id");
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
