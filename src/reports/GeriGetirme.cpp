/*
 * Brings a deleted document back from the change history (TBLGecmis). durum() replays the
 * document's history entries in order to learn which rows of its main table are deleted, rebuilds
 * them column by column from each deletion's stored JSON, and notes whether a later "Geri Getirme"
 * entry already restored them. engel() turns that state into the first reason for refusal, or an
 * empty text. geriGetir() runs both inside one transaction, hands the rows to the document's own
 * service to save as a new document, and appends the "Geri Getirme" entry that the next durum()
 * reads back.
 */
#include "reports/GeriGetirme.h"

#include "accounts/AracGiderService.h"
#include "accounts/CokluHesapService.h"
#include "accounts/HesapGirisi.h"
#include "accounts/HesapIslemService.h"
#include "cards/KrediKartService.h"
#include "db/History.h"
#include "db/LedgerTerms.h"
#include "trips/GunlukFisService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace savu {

namespace {

    // Besides naming the ledger table, Hesap is also the history's BelgeAdi for a ledger row
    // written on its own, which turu() accepts.
    const QString Hesap = QStringLiteral("TBLHesap");
    const QString Gunluk = QStringLiteral("TBLGunluk");

    QString gunYazisi(const QDate& d)
    {
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    }

    QDate tarihi(const QVariantMap& row)
    {
        return row.value(QStringLiteral("Tarih")).toDateTime().date();
    }

    QString metin(const QVariantMap& row, const QString& column)
    {
        return row.value(column).toString().trimmed();
    }

    // Card movements and trip vouchers have their own tables; every other kind, including a
    // vehicle-expense sheet, lives in TBLHesap.
    QString anaTablo(const QString& belgeAdi)
    {
        if (belgeAdi == Ledger::Kaynak::GunlukHesap)
            return Gunluk;
        if (belgeAdi == Ledger::Kaynak::KrediKart)
            return KrediKartService::HareketTablosu;
        return Hesap; // a ledger row of its own, a vehicle-expense sheet
    }

    // The customers a deleted document was written for.
    QStringList cariler(const QString& belgeAdi, const QList<QVariantMap>& rows)
    {
        // The codes come back without duplicates, in the order they are first met.
        QStringList kodlar;
        auto ekle = [&](const QString& kod, const QString& unvan) {
            // A trip voucher's leg counts only when both its code and its title are filled; other
            // kinds pass the code as its own title, so there a non-empty code is enough.
            if (!kod.isEmpty() && !unvan.isEmpty() && !kodlar.contains(kod))
                kodlar << kod;
        };
        for (const QVariantMap& r : rows) {
            if (belgeAdi == Ledger::Kaynak::GunlukHesap) {
                // Every leg from 1 to BacakSayisi is checked, then the two fuel customers.
                for (int n = 1; n <= GunlukFis::BacakSayisi; ++n)
                    ekle(metin(r, GunlukFis::bacakKolonu(QStringLiteral("CariKod"), n)),
                        metin(r, GunlukFis::bacakKolonu(QStringLiteral("CariUnv"), n)));
                ekle(metin(r, QStringLiteral("YakitCariKod")), metin(r, QStringLiteral("YakitUnvan")));
                ekle(metin(r, QStringLiteral("YakitCariKod2")), metin(r, QStringLiteral("YakitUnvan2")));
            } else {
                const QString kod = metin(r, QStringLiteral("CariKod"));
                ekle(kod, kod);
            }
        }
        return kodlar;
    }

} // namespace

// A row of a multi-line sheet is not a kind of its own: it is a Hesap document, told apart later
// by its KaynakAdi.
bool GeriGetirme::turu(const QString& belgeAdi)
{
    return belgeAdi == Ledger::Kaynak::GunlukHesap || belgeAdi == Ledger::Kaynak::KrediKart
        || belgeAdi == Ledger::Kaynak::AracGider || belgeAdi == Hesap;
}

// The name is built from the first deleted row only; a card row whose Alacak is positive is named
// a payment, any other one a spending.
QString GeriGetirme::ad(const QString& belgeAdi, qint64 belgeId, const QVariantMap& ilk)
{
    if (belgeAdi == Ledger::Kaynak::GunlukHesap)
        return QStringLiteral("%1 numaralı günlük fiş").arg(belgeId);
    if (belgeAdi == Ledger::Kaynak::KrediKart)
        return QStringLiteral("%1 tarihli kart %2")
            .arg(gunYazisi(tarihi(ilk)),
                Money::fromVariant(ilk.value(QStringLiteral("Alacak"))).isPositive() ? QStringLiteral("ödemesi")
                                                                                     : QStringLiteral("harcaması"));
    if (belgeAdi == Ledger::Kaynak::AracGider)
        return QStringLiteral("%1 tarihli %2 araç gider fişi")
            .arg(gunYazisi(tarihi(ilk)), metin(ilk, QStringLiteral("Plaka")));
    if (metin(ilk, QStringLiteral("KaynakAdi")) == Ledger::Kaynak::CokluHesap)
        return QStringLiteral("%1 numaralı hesap hareketi (çoklu hesap fişinin satırı)").arg(belgeId);
    return QStringLiteral("%1 numaralı hesap hareketi").arg(belgeId);
}

// Entries are read in Id order, so for each row key the map keeps only that row's latest entry.
GeriGetirme::Durum GeriGetirme::durum(const QString& belgeAdi, qint64 belgeId)
{
    Durum d;
    d.tablo = anaTablo(belgeAdi);
    // The last entry of every row of the document; a deleted row's entry
    // holds it whole.
    QMap<qint64, QPair<QString, QString>> son; // key -> (Islem, Onceki)
    qint64 sonSilme = 0;
    qint64 sonGetirme = 0;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Id, Islem, Tablo, KayitId, Onceki, Sonraki FROM TBLGecmis "
                                           "WHERE BelgeAdi = :pBelge AND BelgeId = :pNo ORDER BY Id"),
        { { QStringLiteral("pBelge"), belgeAdi }, { QStringLiteral("pNo"), belgeId } });
    while (Database::nextRow(q)) {
        const qint64 no = q.value(0).toLongLong();
        const QString islem = q.value(1).toString();
        // A restore entry is counted whatever its table, and it is never keyed by row; a later one
        // overwrites yeniNo, so the last restore's number is kept.
        if (islem == GeriGetirme::Islem) {
            sonGetirme = no;
            d.yeniNo = QJsonDocument::fromJson(q.value(5).toString().toUtf8())
                           .object()
                           .value(QStringLiteral("Yeni Belge No"))
                           .toInteger();
            continue;
        }
        // Entries for other tables, such as postings written alongside the document, do not decide
        // whether it is deleted.
        if (q.value(2).toString() != d.tablo)
            continue;
        son.insert(q.value(3).toLongLong(), { islem, q.value(4).toString() });
        if (islem == History::Sil)
            sonSilme = no;
    }
    const Table& t = Schema::table(d.tablo);
    // The document counts as deleted only when the history knows at least one of its rows and the
    // latest entry of each one is a deletion.
    d.silindi = !son.isEmpty();
    for (auto it = son.cbegin(); it != son.cend(); ++it) {
        if (it->first != History::Sil) {
            d.silindi = false;
            continue;
        }
        // The deletion entry's Onceki holds the whole row as JSON; each schema column is decoded
        // from it, and a column it lacks is still handed to History::fromJson.
        const QJsonObject o = QJsonDocument::fromJson(it->second.toUtf8()).object();
        QVariantMap row;
        for (const Column& c : t.columns)
            row.insert(c.name, History::fromJson(c, o.value(c.name)));
        d.silinen << row;
    }
    // A row deleted by the program and put back behind its back is still there.
    for (const QVariantMap& row : std::as_const(d.silinen))
        if (!m_db.fetch(d.tablo, row.value(t.identity()->name).toLongLong()).isEmpty())
            d.silindi = false;
    // Compares history Ids: a deletion at 40 and a restore at 45 give true; a second deletion at
    // 50 makes it false, so the document can come back again.
    d.getirildi = sonGetirme > sonSilme;
    return d;
}

QString GeriGetirme::engel(const QString& belgeAdi, qint64 belgeId)
{
    return engel(belgeAdi, durum(belgeAdi, belgeId));
}

// The checks run in a fixed order and the first one that fails gives the reason, so an already
// restored document is reported as such before the lock or the customers are looked at.
QString GeriGetirme::engel(const QString& belgeAdi, const Durum& d)
{
    if (!turu(belgeAdi))
        return QStringLiteral("Yalnız silinmiş günlük fişler, hesap hareketleri, çoklu hesap fişlerinin satırları, "
                              "araç gider fişleri ve kart harcamaları geri getirilebilir.");
    if (d.getirildi)
        return QStringLiteral("Bu belge daha önce geri getirilmiş (yeni numarası: %1).").arg(d.yeniNo);
    if (!d.silindi || d.silinen.isEmpty())
        return QStringLiteral("Bu belge silinmemiş; geri getirilecek bir şey yok.");
    const QVariantMap& ilk = d.silinen.first();
    const QDate tarih = tarihi(ilk);
    const QDate kilit = m_db.lockedUntil();
    // The lock day itself is locked; a row without a valid date, or a company with no lock day,
    // passes this check.
    if (kilit.isValid() && tarih.isValid() && tarih <= kilit)
        return QStringLiteral("Dönem kilitli: %1 tarihine kadar (bu gün dahil) kayıt eklenemez; belgenin tarihi %2. "
                              "Geri getirmek için önce \"Firma Ayarları\" penceresindeki \"Kilitli dönem sonu\"nu "
                              "değiştirin.")
            .arg(gunYazisi(kilit), gunYazisi(tarih));
    // Customers are looked up by code alone in TBLCari; the first missing one stops the restore.
    for (const QString& kod : cariler(belgeAdi, d.silinen))
        if (!m_db.scalar(QStringLiteral("SELECT Id FROM TBLCari WHERE CariKod = :pKod"), { { "pKod", kod } }).isValid())
            return QStringLiteral("Belge \"%1\" kodlu cariye işlenmişti; bu cari artık yok. Belge geri "
                                  "getirilemez: önce cari kartını yeniden açın.")
                .arg(kod);
    if (belgeAdi == Ledger::Kaynak::KrediKart) {
        const qint64 kart = ilk.value(QStringLiteral("KartId")).toLongLong();
        if (m_db.fetch(KrediKartService::KartTablosu, kart).isEmpty())
            return QStringLiteral("Harcamanın yapıldığı kredi kartı (%1 numara) artık yok; harcama geri getirilemez.")
                .arg(kart);
    }
    // A plain ledger row must carry a Tipi that HesapGirisi knows; geriGetir() dereferences
    // turOf() on this guarantee.
    if (belgeAdi == Hesap && metin(ilk, QStringLiteral("KaynakAdi")) != Ledger::Kaynak::CokluHesap
        && !HesapGirisi::turOf(ilk.value(QStringLiteral("Tipi")).toString()))
        return QStringLiteral("\"%1\" türündeki hareketler buradan geri getirilemez.")
            .arg(ilk.value(QStringLiteral("Tipi")).toString());
    return {};
}

GeriGetirme::Sonuc GeriGetirme::geriGetir(const QString& belgeAdi, qint64 belgeId)
{
    // The state is read and checked inside the same transaction that writes, so the writes rest on
    // what was just checked.
    Transaction tx(m_db);
    const Durum d = durum(belgeAdi, belgeId);
    if (const QString neden = engel(belgeAdi, d); !neden.isEmpty())
        throw AppError(neden);
    const QVariantMap& ilk = d.silinen.first();
    Sonuc s;
    s.belgeAdi = belgeAdi;
    if (belgeAdi == Ledger::Kaynak::GunlukHesap) {
        GunlukFis f = GunlukFis::fromRow(ilk);
        // Clearing the key and the version makes the service save a new voucher instead of
        // updating the deleted one.
        f.id = 0;
        f.surum.clear();
        GunlukFisService(m_db).kaydet(f);
        s.belgeId = f.id;
        // What the voucher's window never shows stays as it was.
        QVariantMap digerleri;
        const QVariantMap yazilan = f.toRow();
        // Columns that toRow() did not write, that are not derived and not null, are written back
        // unchanged after the save; the key is excluded because the new voucher has its own.
        for (auto it = ilk.cbegin(); it != ilk.cend(); ++it)
            if (it.key() != QLatin1String("Id") && !yazilan.contains(it.key()) && !History::derived(Gunluk, it.key())
                && !it.value().isNull())
                digerleri.insert(it.key(), it.value());
        if (!digerleri.isEmpty())
            m_db.update(Gunluk, f.id, digerleri);
    } else if (belgeAdi == Ledger::Kaynak::KrediKart
        && Money::fromVariant(ilk.value(QStringLiteral("Alacak"))).isPositive()) {
        // A payment to the card, which shares the movements' table.
        KartOdemesi o;
        // The payment is saved through the card service from the first row alone.
        o.kartId = ilk.value(QStringLiteral("KartId")).toLongLong();
        o.tarih = tarihi(ilk);
        o.aciklama = metin(ilk, QStringLiteral("Aciklama"));
        o.tutar = Money::fromVariant(ilk.value(QStringLiteral("Alacak")));
        s.belgeId = KrediKartService(m_db).odemeKaydet(o);
    } else if (belgeAdi == Ledger::Kaynak::KrediKart) {
        KartHarcamasi h;
        h.kartId = ilk.value(QStringLiteral("KartId")).toLongLong();
        h.tarih = tarihi(ilk);
        h.aciklama = metin(ilk, QStringLiteral("Aciklama"));
        h.tutar = Money::fromVariant(ilk.value(QStringLiteral("Tutar")));
        // Instalments are told by the first row's Taksit; the count is then the number of deleted
        // rows, so three deleted instalment rows give three.
        h.taksitSayisi = ilk.value(QStringLiteral("Taksit")).toInt() > 0 ? int(d.silinen.size()) : 0;
        h.cariKod = metin(ilk, QStringLiteral("CariKod"));
        h.unvan = metin(ilk, QStringLiteral("Unvan"));
        h.plaka = metin(ilk, QStringLiteral("Plaka"));
        s.belgeId = KrediKartService(m_db).harcamaKaydet(h);
    } else if (belgeAdi == Ledger::Kaynak::AracGider) {
        AracGiderFisi f;
        f.tarih = tarihi(ilk);
        f.plaka = metin(ilk, QStringLiteral("Plaka"));
        f.aciklama = metin(ilk, QStringLiteral("Aciklama"));
        // Each deleted row becomes one expense line with its type and its credit amount.
        for (const QVariantMap& r : d.silinen)
            f.satirlar.append(
                { metin(r, QStringLiteral("IslemTuru")), Money::fromVariant(r.value(QStringLiteral("Alacak"))) });
        s.belgeId = AracGiderService(m_db).kaydet(f);
        s.belgeAdi = Ledger::Kaynak::AracGider;
    } else if (metin(ilk, QStringLiteral("KaynakAdi")) == Ledger::Kaynak::CokluHesap) {
        CokluHesapFisi f;
        f.tarih = tarihi(ilk);
        f.belgeNo = metin(ilk, QStringLiteral("BelgeNo"));
        CokluHesapSatiri satir;
        satir.unvan = metin(ilk, QStringLiteral("CariUnv"));
        satir.plaka = metin(ilk, QStringLiteral("Plaka"));
        satir.aciklama = metin(ilk, QStringLiteral("Aciklama"));
        satir.islemTuru = metin(ilk, QStringLiteral("IslemTuru"));
        satir.doviz = metin(ilk, QStringLiteral("DovizTipi"));
        satir.cariKod = metin(ilk, QStringLiteral("CariKod"));
        satir.borc = Money::fromVariant(ilk.value(QStringLiteral("Borc")));
        satir.alacak = Money::fromVariant(ilk.value(QStringLiteral("Alacak")));
        f.satirlar << satir;
        // Only this one row is written again, as a one-line sheet; value(0) gives 0 when the
        // service returns no key, which the check below turns into a refusal.
        s.belgeId = CokluHesapService(m_db).kaydet(f).value(0);
    } else {
        HesapGirisi g;
        // Safe to dereference only because engel() refused any Tipi that turOf() does not know.
        g.tur = *HesapGirisi::turOf(ilk.value(QStringLiteral("Tipi")).toString());
        g.tarih = tarihi(ilk);
        g.cariKod = metin(ilk, QStringLiteral("CariKod"));
        g.cariUnv = metin(ilk, QStringLiteral("CariUnv"));
        g.plaka = metin(ilk, QStringLiteral("Plaka"));
        g.islemTuru = metin(ilk, QStringLiteral("IslemTuru"));
        g.aciklama = ilk.value(QStringLiteral("Aciklama")).toString();
        // The amount is taken from the side of the row that this type posts to.
        g.tutar
            = Money::fromVariant(ilk.value(g.tanim().borcTarafi ? QStringLiteral("Borc") : QStringLiteral("Alacak")));
        s.belgeId = HesapIslemService(m_db).kaydet(g);
        // The columns its dialog does not show (a document number given
        // later, the currency, the VAT) come back as they were; none of
        // them moves a balance.
        const QVariantMap yazilan = HesapIslemService::kolonlar(g, true);
        QVariantMap digerleri;
        for (auto it = ilk.cbegin(); it != ilk.cend(); ++it)
            if (it.key() != QLatin1String("Id") && !yazilan.contains(it.key()) && !History::derived(Hesap, it.key())
                && !it.value().isNull())
                digerleri.insert(it.key(), it.value());
        if (!digerleri.isEmpty())
            m_db.update(Hesap, s.belgeId, digerleri);
    }
    // A save that returned no key has written no document.
    if (s.belgeId == 0)
        throw AppError(QStringLiteral("Belgede tutarı olan bir satır yok; geri getirilecek bir şey yok."));

    // Ties the deleted document to the new one: shown in both histories,
    // and a second "Geri Getir" of the same deletion is refused.
    History::Entry e;
    // The entry is filed under the old document's name and number, which is exactly what durum()
    // queries, while Sonraki names the new one; durum() reads "Yeni Belge No" from it.
    e.islem = GeriGetirme::Islem;
    e.tablo = d.tablo;
    e.kayitId = s.belgeId;
    e.belgeAdi = belgeAdi;
    e.belgeId = belgeId;
    e.sonraki = QString::fromUtf8(QJsonDocument(
        QJsonObject { { QStringLiteral("Yeni Belge"), s.belgeAdi }, { QStringLiteral("Yeni Belge No"), s.belgeId } })
                                      .toJson(QJsonDocument::Compact));
    m_db.appendHistory(e);
    // Commit is reached only after the save and the history entry have both succeeded.
    tx.commit();
    // The message is built from the deleted document's first row, for example "12 numaralı günlük
    // fiş 57 numarayla geri getirildi."
    s.metin = QStringLiteral("%1 %2 numarayla geri getirildi.").arg(ad(belgeAdi, belgeId, ilk)).arg(s.belgeId);
    return s;
}

} // namespace savu
