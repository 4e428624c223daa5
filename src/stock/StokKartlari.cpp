/*
 * Applies the stock card rules over the database. kontrolEt validates and cleans a card's values.
 * kaydet calls it inside a transaction, inserts or updates the card, reads the saved row back,
 * replaces the day's price row and writes the card's name into the movement details. sil refuses
 * to delete a card that has movements, and fiyatlar returns a code's price history, decoded.
 */
#include "stock/StokKartlari.h"

#include <QLocale>

namespace savu {

namespace {

    const QString StokTablosu = QStringLiteral("TBLStok");

} // namespace

QVariantMap StokKartlari::kontrolEt(const QVariantMap& kart, qint64 id)
{
    QVariantMap out = kart;
    // For an existing card the code is dropped from the values, so an update never changes it.
    if (id != 0) {
        // The code is fixed once saved: what the price history and the
        // movements are keyed by.
        out.remove(QStringLiteral("StkKodu"));
        return out;
    }
    // The code is trimmed first, so "  AB1 " is checked and stored as "AB1"; a code of only blanks
    // counts as empty.
    const QString k = kod(kart.value(QStringLiteral("StkKodu")).toString());
    if (k.isEmpty())
        throw AppError(QStringLiteral("Stok Kodu boş olamaz."));
    // The column's collation compares the Turkish way, case-insensitively.
    const qint64 others
        = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLStok WHERE StkKodu = :pKod"), { { "pKod", k } })
              .toLongLong();
    // Any other card with the same code rejects the new card.
    if (others > 0)
        throw AppError(QStringLiteral("\"%1\" kodlu bir stok kartı zaten var.").arg(k));
    out.insert(QStringLiteral("StkKodu"), k);
    return out;
}

qint64 StokKartlari::kaydet(const QVariantMap& kart, qint64 id, const QDate& bugun, const QDateTime& simdi)
{
    Transaction tx(m_db);
    // The uniqueness check runs inside the same transaction as the insert.
    const QVariantMap degerler = kontrolEt(kart, id);
    if (id == 0)
        id = m_db.insert(StokTablosu, degerler);
    else
        m_db.update(StokTablosu, id, degerler);
    // The card is read back because for an existing card the values written contain no code, and
    // the price row needs the stored code and prices.
    const QVariantMap saved = m_db.fetch(StokTablosu, id);
    if (saved.isEmpty())
        throw AppError(QStringLiteral("Stok kartı bulunamadı; başka bir yerden silinmiş olabilir."));
    const QString k = saved.value(QStringLiteral("StkKodu")).toString();

    // One price row per code and day: the day's last save wins.
    m_db.exec(QStringLiteral("DELETE FROM TBLFiyat WHERE StokKod = :pStkKod AND Tarih = :pTarih"),
        { { "pStkKod", k }, { "pTarih", bugun } });
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // Fiyat1 takes the selling price (StkSatis) and Fiyat2 the buying price (StkAlis); the note is
    // "Fiyat " followed by simdi as d.M.yyyy HH:mm:ss and a trailing blank.
    m_db.insert(QStringLiteral("TBLFiyat"),
        { { QStringLiteral("StokId"), id }, { QStringLiteral("StokKod"), k }, { QStringLiteral("Tarih"), bugun },
            { QStringLiteral("Fiyat1"), saved.value(QStringLiteral("StkSatis")) },
            { QStringLiteral("Fiyat2"), saved.value(QStringLiteral("StkAlis")) },
            { QStringLiteral("CreaInf"),
                QStringLiteral("Fiyat ") + simdi.toString(QStringLiteral("d.M.yyyy HH:mm:ss")) + QLatin1Char(' ') } });

    // The movement details carry the card's name.
    m_db.exec(QStringLiteral("UPDATE TBLHarDetay SET StokAdi = :pAd WHERE StokKod = :pKod"),
        { { "pAd",
              m_db.encode(Schema::table(QStringLiteral("TBLHarDetay")).column(QStringLiteral("StokAdi")),
                  saved.value(QStringLiteral("StkAciklama"))) },
            { "pKod", k } });
    tx.commit();
    return id;
}

qint64 StokKartlari::hareketSayisi(const QString& k)
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLHarDetay WHERE StokKod = :pKod"), { { "pKod", k } })
        .toLongLong();
}

void StokKartlari::sil(qint64 id)
{
    Transaction tx(m_db);
    const QVariantMap kart = m_db.fetch(StokTablosu, id);
    // A card that no longer exists is not an error: nothing is deleted.
    if (kart.isEmpty())
        return;
    // Movements are counted by the stored code, the same key that kaydet writes into TBLHarDetay.
    if (hareketSayisi(kart.value(QStringLiteral("StkKodu")).toString()) > 0)
        throw AppError(HareketGormus);
    m_db.remove(StokTablosu, id);
    tx.commit();
}

QList<StokKartlari::Fiyat> StokKartlari::fiyatlar(const QString& k)
{
    const Table& t = Schema::table(QStringLiteral("TBLFiyat"));
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT Tarih, Fiyat1, Fiyat2 FROM TBLFiyat WHERE StokKod = :psKod ORDER BY Tarih, Id"),
        { { "psKod", k } });
    QList<Fiyat> out;
    while (q.next()) {
        // The record is decoded against the TBLFiyat schema; Tarih is cut to its date and both
        // prices are read as Money.
        const QVariantMap r = m_db.decodeRecord(t, q.record());
        out.append({ r.value(QStringLiteral("Tarih")).toDateTime().date(),
            r.value(QStringLiteral("Fiyat1")).value<Money>(), r.value(QStringLiteral("Fiyat2")).value<Money>() });
    }
    return out;
}

} // namespace savu
