/*
 * Implements the credit-card service over the shared Database: checking and deleting cards,
 * summing a card's figures from its movements, writing spendings as instalment rows with an
 * optional ledger posting, writing payments, and deleting movements. Each write runs inside a
 * Transaction committed only as its last step, so an AppError thrown earlier leaves it
 * uncommitted. Instalments come from TaksitHesabi with the card's statement day. hareketSil finds
 * a spending's ledger row by the same key that harcamaKaydet gave it: the group key read back from
 * the first insert, or the movement's own Id.
 */
#include "cards/KrediKartService.h"

#include "db/LedgerService.h"

namespace savu {

namespace {

    // Texts are kept without trailing blanks, as the server used to trim them.
    QString sagdanKirp(const QString& s)
    {
        // Counts back over trailing whitespace only; leading blanks stay, e.g. "  ab  " becomes "
        // ab".
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1).isSpace())
            --n;
        return s.left(n);
    }

    QVariantMap gununSinirlari(const QDate& d)
    {
        // Half-open bounds of one day: Vade>=d AND Vade<d+1 matches that date even when a value
        // carries a time of day.
        return { { QStringLiteral("pBas"), d }, { QStringLiteral("pSon"), d.addDays(1) } };
    }

} // namespace

QVariantMap KrediKartService::kartKontrolEt(const QVariantMap& kart) const
{
    QVariantMap out = kart;
    const QString ad = kart.value(QStringLiteral("KARTADI")).toString().trimmed();
    if (ad.isEmpty())
        throw AppError(QStringLiteral("Kart adı girilmemiş."));
    out.insert(QStringLiteral("KARTADI"), ad);
    bool ok = false;
    // Parsed from text, so " 15 " gives 15, while "abc" fails the parse and throws like a day out
    // of range.
    const int gun = kart.value(QStringLiteral("KARTHESAPGUNU")).toString().trimmed().toInt(&ok);
    if (!ok || !TaksitHesabi::gecerliHesapGunu(gun))
        throw AppError(QStringLiteral("H.K.Günü, kartın hesap kesim günüdür: 1 ile 31 arasında bir gün girin. "
                                      "Kesim günü ayın gün sayısından büyükse o ayın son günü kesim günü sayılır."),
            QStringLiteral("KARTHESAPGUNU=%1").arg(kart.value(QStringLiteral("KARTHESAPGUNU")).toString()));
    out.insert(QStringLiteral("KARTHESAPGUNU"), gun);
    return out;
}

bool KrediKartService::hareketiVar(qint64 kartId)
{
    return m_db
        .scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM TBLKartHareket WHERE KartId=:pId)"),
            { { QStringLiteral("pId"), kartId } })
        .toBool();
}

void KrediKartService::kartSil(qint64 kartId)
{
    Transaction tx(m_db);
    // The check and the delete share one transaction, so no movement is counted between them and
    // then orphaned by the delete.
    if (hareketiVar(kartId))
        throw AppError(HareketVarMesaji);
    m_db.remove(KartTablosu, kartId);
    tx.commit();
}

QVariantMap KrediKartService::kart(qint64 kartId)
{
    // Id 0 gives an empty map without a query.
    return kartId == 0 ? QVariantMap() : m_db.fetch(KartTablosu, kartId);
}

int KrediKartService::hesapGunu(qint64 kartId)
{
    // A missing column gives an invalid QVariant, whose toInt is 0.
    return kart(kartId).value(QStringLiteral("KARTHESAPGUNU")).toInt();
}

Money KrediKartService::toplam(const QString& where, const QVariantMap& params)
{
    // A row with an empty side still counts with its other side.
    const QVariant sum = m_db.scalar(
        QStringLiteral("SELECT COALESCE(SUM(COALESCE(Borc,0)-COALESCE(Alacak,0)),0) FROM TBLKartHareket WHERE ")
            + where,
        params);
    const Table& t = Schema::table(HareketTablosu);
    // Decoded with the Borc column's type to turn the raw sum into Money.
    return m_db.decode(t.column(QStringLiteral("Borc")), sum).value<Money>();
}

KartOzeti KrediKartService::ozet(qint64 kartId, const QDate& bugun)
{
    KartOzeti o;
    const QVariantMap k = kart(kartId);
    if (k.isEmpty())
        return o;
    o.limit = Money::fromVariant(k.value(QStringLiteral("KARTLIMIT")));
    o.bakiye = toplam(QStringLiteral("KartId=:pId"), { { QStringLiteral("pId"), kartId } });
    o.kalanLimit = o.limit - o.bakiye;
    // When this date is invalid, the period figures below keep their default values.
    o.donemVadesi = TaksitHesabi::donemVadesi(k.value(QStringLiteral("KARTHESAPGUNU")).toInt(), bugun);
    if (o.donemVadesi.isValid()) {
        QVariantMap p = gununSinirlari(o.donemVadesi);
        p.insert(QStringLiteral("pId"), kartId);
        o.donemBakiyesi = toplam(QStringLiteral("KartId=:pId AND Vade>=:pBas AND Vade<:pSon"), p);
        const QVariantMap k { { QStringLiteral("pId"), kartId }, { QStringLiteral("pBas"), o.donemVadesi } };
        // Due-before minus everything ever paid, floored at zero: instalments of 300 due earlier
        // and 100 paid give 200 late; 500 paid gives 0.
        const Money oncekiTaksitler = toplam(QStringLiteral("KartId=:pId AND Borc>0 AND Vade<:pBas"), k);
        // Payment rows sum negative (debit less credit), so the sign is turned.
        const Money odenen = -toplam(QStringLiteral("KartId=:pId AND Alacak>0"), { { QStringLiteral("pId"), kartId } });
        o.geciken = qMax(Money(), oncekiTaksitler - odenen);
    }
    return o;
}

QList<Taksit> KrediKartService::taksitler(const KartHarcamasi& h)
{
    // No instalments: harcamaKaydet then writes one plain row.
    if (h.taksitSayisi == 0)
        return {};
    return TaksitHesabi::TaksitHesapla(h.tutar, h.taksitSayisi, h.tarih, hesapGunu(h.kartId));
}

qint64 KrediKartService::harcamaKaydet(const KartHarcamasi& h)
{
    // Checked after rounding, so an amount that rounds to zero is refused as missing.
    const Money tutar = TaksitHesabi::kurusa(h.tutar);
    if (!tutar.isPositive())
        throw AppError(TutarYokMesaji);
    if (h.kartId == 0)
        throw AppError(KartYokMesaji);
    if (!h.tarih.isValid())
        throw AppError(QStringLiteral("Harcama tarihi girilmemiş."));

    Transaction tx(m_db);
    // Read inside the transaction, so the card cannot vanish between the check and the inserts.
    const QVariantMap k = kart(h.kartId);
    if (k.isEmpty())
        throw AppError(QStringLiteral("Seçilen kart bulunamadı; silinmiş olabilir."),
            QStringLiteral("TBLKartBilgisi.Id=%1").arg(h.kartId));
    KartHarcamasi s = h;
    // The instalments divide the rounded amount, not the one typed.
    s.tutar = tutar;
    const QList<Taksit> liste = taksitler(s);

    const QVariantMap ortak { { QStringLiteral("KartId"), h.kartId }, { QStringLiteral("Tarih"), h.tarih },
        { QStringLiteral("Aciklama"), sagdanKirp(h.aciklama) }, { QStringLiteral("Tutar"), QVariant::fromValue(tutar) },
        { QStringLiteral("Alacak"), QVariant::fromValue(Money()) }, { QStringLiteral("Plaka"), sagdanKirp(h.plaka) },
        { QStringLiteral("Unvan"), sagdanKirp(h.unvan) }, { QStringLiteral("CariKod"), sagdanKirp(h.cariKod) } };
    qint64 anahtar = 0;
    // Without instalments: one row with Taksit 0, due and value date on the spending date, and no
    // RefId.
    if (liste.isEmpty()) {
        QVariantMap row = ortak;
        row.insert(QStringLiteral("Taksit"), 0);
        row.insert(QStringLiteral("Vade"), h.tarih);
        row.insert(QStringLiteral("Valor"), h.tarih);
        row.insert(QStringLiteral("Borc"), QVariant::fromValue(tutar));
        anahtar = m_db.insert(HareketTablosu, row);
    } else {
        for (const Taksit& t : liste) {
            QVariantMap row = ortak;
            row.insert(QStringLiteral("Taksit"), t.no);
            row.insert(QStringLiteral("Vade"), t.vade);
            row.insert(QStringLiteral("Valor"), t.vade);
            row.insert(QStringLiteral("Borc"), QVariant::fromValue(t.tutar));
            // The first row is inserted without RefId, since its key is not yet known; later rows
            // carry it.
            if (anahtar != 0)
                row.insert(QStringLiteral("RefId"), anahtar);
            const qint64 id = m_db.insert(HareketTablosu, row);
            // The key is the Id the engine gave the first row, read back, not
            // foreseen: the group holds whatever else was written meanwhile.
            if (anahtar == 0) {
                anahtar = id;
                // The first row gets its own Id as RefId, so every instalment, the first included,
                // matches RefId=key when deleted.
                m_db.update(HareketTablosu, id, { { QStringLiteral("RefId"), anahtar } });
            }
        }
    }

    // Posted only when both customer code and plate are given.
    if (s.cariyeIslenir()) {
        LedgerService defter(m_db);
        const QString cariKod = sagdanKirp(h.cariKod);
        defter.post({ { QStringLiteral("Tarih"), h.tarih }, { QStringLiteral("IslemTuru"), QString() },
            { QStringLiteral("CariKod"), cariKod }, { QStringLiteral("CariUnv"), sagdanKirp(h.unvan) },
            { QStringLiteral("Aciklama"),
                k.value(QStringLiteral("KARTADI")).toString().trimmed() + QStringLiteral(" Kart ile Ödenmiştir.") },
            { QStringLiteral("Borc"), QVariant::fromValue(tutar) },
            { QStringLiteral("Alacak"), QVariant::fromValue(Money()) },
            { QStringLiteral("KdvTutar"), QVariant::fromValue(Money()) }, { QStringLiteral("KdvOran"), 0 },
            { QStringLiteral("Tipi"), Ledger::Tipi::KrediKarti }, { QStringLiteral("KaynakId"), anahtar },
            { QStringLiteral("KaynakAdi"), Ledger::Kaynak::KrediKart }, { QStringLiteral("YaziIle"), QString() },
            { QStringLiteral("Plaka"), sagdanKirp(h.plaka) }, { QStringLiteral("Miktar"), 0 },
            { QStringLiteral("DovizTipi"), QStringLiteral("TL") }, { QStringLiteral("BelgeNo"), QString() } });
        // The customer's stored figures follow the ledger, as after any
        // other posting to a customer.
        defter.CariBakiyeYenile(cariKod);
    }
    tx.commit();
    return anahtar;
}

qint64 KrediKartService::odemeKaydet(const KartOdemesi& o)
{
    const Money tutar = TaksitHesabi::kurusa(o.tutar);
    if (!tutar.isPositive())
        throw AppError(TutarYokMesaji);
    if (o.kartId == 0)
        throw AppError(KartYokMesaji);
    if (!o.tarih.isValid())
        throw AppError(QStringLiteral("Ödeme tarihi girilmemiş."));

    Transaction tx(m_db);
    // Checked inside the transaction so the card still exists when the row is written.
    if (kart(o.kartId).isEmpty())
        throw AppError(QStringLiteral("Seçilen kart bulunamadı; silinmiş olabilir."),
            QStringLiteral("TBLKartBilgisi.Id=%1").arg(o.kartId));
    // A payment has no value date and no instalment; it lowers the debt on
    // its own date.
    const QVariantMap row { { QStringLiteral("KartId"), o.kartId }, { QStringLiteral("RefId"), 0 },
        { QStringLiteral("Tarih"), o.tarih }, { QStringLiteral("Aciklama"), sagdanKirp(o.aciklama) },
        { QStringLiteral("Taksit"), 0 }, { QStringLiteral("Tutar"), QVariant::fromValue(tutar) },
        { QStringLiteral("Vade"), o.tarih }, { QStringLiteral("Valor"), QVariant() },
        { QStringLiteral("Borc"), QVariant::fromValue(Money()) },
        { QStringLiteral("Alacak"), QVariant::fromValue(tutar) }, { QStringLiteral("Plaka"), QString() },
        { QStringLiteral("Unvan"), QString() }, { QStringLiteral("CariKod"), QString() } };
    qint64 id = o.id;
    if (id == 0) {
        id = m_db.insert(HareketTablosu, row);
    } else {
        // Locked, then read: still there, and still a payment.
        m_db.lockRow(HareketTablosu, id, {}, QStringLiteral("%1 numaralı kart hareketi").arg(id));
        // Called for its checks only: it throws when the row is gone or has no positive credit.
        odemeOku(id);
        // Every column is overwritten, so a changed payment keeps only its Id.
        m_db.update(HareketTablosu, id, row);
    }
    tx.commit();
    return id;
}

KartOdemesi KrediKartService::odemeOku(qint64 hareketId)
{
    const QVariantMap h = m_db.fetch(HareketTablosu, hareketId);
    if (h.isEmpty())
        throw AppError(QStringLiteral("%1 numaralı hareket bulunamadı; silinmiş olabilir.").arg(hareketId));
    if (!Money::fromVariant(h.value(QStringLiteral("Alacak"))).isPositive())
        throw AppError(QStringLiteral("%1 numaralı hareket bir ödeme değil.").arg(hareketId));
    return { hareketId, h.value(QStringLiteral("KartId")).toLongLong(), h.value(QStringLiteral("Tarih")).toDate(),
        h.value(QStringLiteral("Aciklama")).toString(), Money::fromVariant(h.value(QStringLiteral("Alacak"))) };
}

int KrediKartService::hareketSil(qint64 hareketId)
{
    Transaction tx(m_db);
    // Locked before anything is read: a second deletion of the same
    // spending at another desk waits, then finds it gone.
    const QVariantMap h
        = m_db.lockRow(HareketTablosu, hareketId, {}, QStringLiteral("%1 numaralı kart hareketi").arg(hareketId));
    const qint64 refId = h.value(QStringLiteral("RefId")).toLongLong();
    const bool grupta = refId != 0;
    // The ledger row of a spending carries its group key, or, without
    // instalments, the movement's own Id. Payments were never posted.
    const bool harcama = Money::fromVariant(h.value(QStringLiteral("Borc"))).isPositive();
    // Group key, else the row's own Id for a spending, else 0 for a payment. An instalment with Id
    // 42 and RefId 40 deletes every row with RefId 40 and the ledger rows with KaynakId 40.
    const qint64 kaynakId = grupta ? refId : (harcama ? hareketId : 0);

    int silinen = 0;
    if (grupta) {
        silinen = m_db.removeWhere(HareketTablosu, QStringLiteral("RefId=:pId"), { { QStringLiteral("pId"), refId } });
    } else {
        m_db.remove(HareketTablosu, hareketId);
        silinen = 1;
    }
    if (kaynakId != 0) {
        QStringList cariler;
        // The customers are read, with the dialect's locking clause, before their ledger rows are
        // removed, so their balances can be recomputed afterwards.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT CariKod FROM TBLHesap "
                                               "WHERE KaynakAdi=:pAdi AND KaynakId=:pId")
                + m_db.dialect().forUpdate(),
            { { QStringLiteral("pAdi"), Ledger::Kaynak::KrediKart }, { QStringLiteral("pId"), kaynakId } });
        while (Database::nextRow(q))
            cariler << q.value(0).toString();
        LedgerService defter(m_db);
        defter.removeBySource(Ledger::Kaynak::KrediKart, kaynakId);
        // When no ledger row existed there is nothing to recompute.
        if (!cariler.isEmpty())
            defter.CariBakiyeYenile(cariler);
    }
    tx.commit();
    return silinen;
}

QString KrediKartService::hareketlerSql()
{
    return QStringLiteral("SELECT Id, KartId, RefId, Tarih, Unvan, Plaka, Aciklama, Taksit, Tutar, Vade, Borc, Alacak "
                          "FROM TBLKartHareket WHERE KartId=:pId");
}

} // namespace savu
