/*
 * Keeps the company's settings as one text row per key in TBLAyar. deger() and yaz() are the raw
 * layer that every other method goes through; the typed readers parse the stored text and fall
 * back to an initial value when it does not parse. kaydet() checks both values before it writes
 * anything, so a refused value leaves the table as it was.
 */
#include "db/FirmaAyarlari.h"

#include "db/Database.h"

namespace savu {

namespace {

    const QString AyarTablosu = QStringLiteral("TBLAyar");

    // Quotes the trimmed input only when there is some: " 150 " gives "... (girilen: 150)." and a
    // blank entry gives the bare sentence.
    [[noreturn]] void kdvOraniHatasi(const QString& girilen)
    {
        QString mesaj = QStringLiteral("Varsayılan KDV oranı 0 ile 100 arasında bir tam sayı olmalıdır");
        if (!girilen.trimmed().isEmpty())
            mesaj += QStringLiteral(" (girilen: %1)").arg(girilen.trimmed());
        throw AppError(mesaj + QLatin1Char('.'));
    }

} // namespace

QString FirmaAyarlari::deger(const QString& anahtar, const QString& yoksa) const
{
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT Deger FROM TBLAyar WHERE Anahtar=:pAnahtar"), { { "pAnahtar", anahtar } });
    return Database::nextRow(q) ? q.value(0).toString() : yoksa;
}

void FirmaAyarlari::yaz(const QString& anahtar, const QString& deger)
{
    // Through the schema's checks, so an over-long value is refused by name.
    const QVariantMap degerler { { QStringLiteral("Anahtar"), anahtar }, { QStringLiteral("Deger"), deger } };
    // The lookup and the write it chooses run in one transaction and are committed together.
    Transaction tx(m_db);
    const QVariant id
        = m_db.scalar(QStringLiteral("SELECT Id FROM TBLAyar WHERE Anahtar=:pAnahtar"), { { "pAnahtar", anahtar } });
    // A key with no row gives an invalid or null scalar, and either one means insert.
    if (id.isValid() && !id.isNull())
        m_db.update(AyarTablosu, id.toLongLong(), degerler);
    else
        m_db.insert(AyarTablosu, degerler);
    tx.commit();
}

QDate FirmaAyarlari::kilitliDonemSonu() const
{
    return QDate::fromString(deger(KilitliDonemAnahtari), Qt::ISODate);
}

void FirmaAyarlari::setKilitliDonemSonu(const QDate& son)
{
    // An invalid date is stored as empty text, and empty text reads back as an invalid QDate,
    // meaning no lock.
    yaz(KilitliDonemAnahtari, son.isValid() ? son.toString(Qt::ISODate) : QString());
}

FirmaAyarlari::Degerler FirmaAyarlari::oku() const
{
    return { firmaUnvani(), varsayilanKdvOrani() };
}

void FirmaAyarlari::kaydet(const Degerler& d)
{
    const QString unvan = d.firmaUnvani.trimmed();
    // The length is checked after trimming, the same text that is stored and that firmaUnvani()
    // returns; a title of 205 characters is refused with both numbers in the message.
    if (unvan.size() > FirmaUnvaniUzunlugu)
        throw AppError(QStringLiteral("Firma Ünvanı en fazla %1 karakter olabilir (girilen: %2 karakter).")
                           .arg(FirmaUnvaniUzunlugu)
                           .arg(unvan.size()));
    if (!gecerliKdvOrani(d.varsayilanKdvOrani))
        kdvOraniHatasi(QString::number(d.varsayilanKdvOrani));
    // Both checks have passed by now, so the two keys are written together and committed by a
    // single commit.
    Transaction tx(m_db);
    yaz(FirmaUnvaniAnahtari, unvan);
    yaz(KdvOraniAnahtari, QString::number(d.varsayilanKdvOrani));
    tx.commit();
}

QString FirmaAyarlari::firmaUnvani() const
{
    return deger(FirmaUnvaniAnahtari).trimmed();
}

QString FirmaAyarlari::rapordakiFirmaAdi() const
{
    const QString unvan = firmaUnvani();
    // A title that is blank, or blanks only, falls back to the company (database) name.
    return unvan.isEmpty() ? m_db.companyName() : unvan;
}

int FirmaAyarlari::varsayilanKdvOrani() const
{
    bool ok = false;
    const int oran = deger(KdvOraniAnahtari).trimmed().toInt(&ok);
    // A missing, non-numeric or out-of-range stored value such as "abc" or "150" reads as
    // IlkKdvOrani, which is 20.
    return ok && gecerliKdvOrani(oran) ? oran : IlkKdvOrani;
}

bool FirmaAyarlari::stokModulu() const
{
    // Only exactly "1", after trimming, turns the module on; a key that was never written reads as
    // off.
    return deger(StokModuluAnahtari).trimmed() == QLatin1String("1");
}

void FirmaAyarlari::setStokModulu(bool acik)
{
    yaz(StokModuluAnahtari, acik ? QStringLiteral("1") : QStringLiteral("0"));
}

int FirmaAyarlari::kdvOraniCoz(const QString& yazi)
{
    QString s = yazi.trimmed();
    // "%20" and "20 %" are how a rate is often written.
    if (s.startsWith(QLatin1Char('%')))
        s = s.mid(1).trimmed();
    else if (s.endsWith(QLatin1Char('%')))
        s.chop(1), s = s.trimmed();
    bool ok = false;
    const int oran = s.toInt(&ok);
    // An empty remainder, text that is not a number, or a number outside 0..100 is refused, and
    // the message quotes what the user typed.
    if (s.isEmpty() || !ok || !gecerliKdvOrani(oran))
        kdvOraniHatasi(yazi);
    return oran;
}

} // namespace savu
