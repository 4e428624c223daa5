/*
 * Turns TBLHesap rows into dialog entries and back, and posts them. oku() refuses rows that a
 * document owns or that no dialog edits. kaydet() locks the stored row against its fingerprint,
 * checks the entry, then either inserts through LedgerService or updates in place. It then moves
 * the customers' stored figures by giving CariBakiyeKaydir the old row's amounts to remove and the
 * new ones to add; sil() does the same with nothing added. belgesi() reads a row's owning document
 * from KaynakAdi and Tipi, and silmeEngeli() turns that into a refusal to delete. Each write runs
 * in one Transaction whose commit is its last step.
 */
#include "accounts/HesapIslemService.h"

#include "db/LedgerService.h"
#include "db/LedgerTerms.h"

#include <QStringList>

namespace savu {

namespace {

    const QString HesapTablosu = QStringLiteral("TBLHesap");

    // Returns the trimmed text, or a null QVariant for empty text, so the column is stored as NULL
    // and not as an empty string.
    QVariant metin(const QString& s)
    {
        const QString t = s.trimmed();
        return t.isEmpty() ? QVariant() : QVariant(t);
    }

    QString tutarKolonu(const HesapGirisi& g)
    {
        return g.tanim().borcTarafi ? QStringLiteral("Borc") : QStringLiteral("Alacak");
    }

    // Only the amount column on the kind's side is read, and a NULL there leaves tutar unset.
    // Aciklama keeps its spacing, while the short fields are trimmed.
    HesapGirisi satirdan(const QVariantMap& row, GirisTuru tur)
    {
        HesapGirisi g;
        g.id = row.value(QStringLiteral("Id")).toLongLong();
        g.tur = tur;
        g.tarih = row.value(QStringLiteral("Tarih")).toDateTime().date();
        g.cariKod = row.value(QStringLiteral("CariKod")).toString().trimmed();
        g.cariUnv = row.value(QStringLiteral("CariUnv")).toString().trimmed();
        g.plaka = row.value(QStringLiteral("Plaka")).toString().trimmed();
        g.islemTuru = row.value(QStringLiteral("IslemTuru")).toString().trimmed();
        g.aciklama = row.value(QStringLiteral("Aciklama")).toString();
        const QVariant tutar = row.value(tutarKolonu(g));
        if (!tutar.isNull())
            g.tutar = Money::fromVariant(tutar);
        return g;
    }

} // namespace

HesapGirisi HesapIslemService::yeni(GirisTuru tur, const QDate& bugun)
{
    HesapGirisi g;
    g.tur = tur;
    g.tarih = bugun;
    return g;
}

namespace {

    HesapGirisi duzenlenen(const QVariantMap& row)
    {
        const QString tipi = row.value(QStringLiteral("Tipi")).toString();
        const auto tur = HesapGirisi::turOf(tipi);
        if (!tur)
            throw AppError(QStringLiteral("\"%1\" türündeki hareketler bu pencereden düzenlenemez.").arg(tipi));
        HesapGirisi g = satirdan(row, *tur);
        // The fingerprint travels with the entry, so kaydet() can refuse the row if it changed
        // after this read.
        g.surum = Database::rowVersion(row);
        return g;
    }

    QString hareketAdi(qint64 id)
    {
        return QStringLiteral("%1 numaralı hesap hareketi").arg(id);
    }

} // namespace

HesapGirisi HesapIslemService::oku(qint64 id)
{
    const QVariantMap row = m_db.fetch(HesapTablosu, id);
    if (row.isEmpty())
        throw AppError(QStringLiteral("%1 numaralı hesap hareketi bulunamadı; silinmiş olabilir.").arg(id));
    // The document check comes before the kind check, so a document-owned row names its document,
    // even when its kind is one no dialog edits.
    const Belge belge = belgesi(row);
    if (!belge.bos())
        throw AppError(QStringLiteral("Bu hareket %1 ile işlenmiştir; o belgeden değiştirilir.").arg(belge.ad));
    return duzenlenen(row);
}

QVariantMap HesapIslemService::kolonlar(const HesapGirisi& g, bool yeniSatir)
{
    const GirisTanimi& t = g.tanim();
    QVariantMap c;
    c.insert(QStringLiteral("Tarih"), g.tarih);
    c.insert(QStringLiteral("IslemTuru"), metin(g.islemTuru));
    c.insert(QStringLiteral("Aciklama"), metin(g.aciklama));
    c.insert(tutarKolonu(g), g.tutar ? QVariant::fromValue(*g.tutar) : QVariant());
    if (t.taraf == Taraf::Cari)
        c.insert(QStringLiteral("CariKod"), metin(g.cariKod));
    if (t.taraf != Taraf::Yok)
        c.insert(QStringLiteral("CariUnv"), metin(g.cariUnv));
    if (t.plakali)
        c.insert(QStringLiteral("Plaka"), metin(g.plaka));
    // Tipi is written only on insert, so an update never changes a row's kind. Columns the kind
    // does not own are left out and keep their stored values, such as CariKod for personnel or
    // Plaka for a kind without a vehicle.
    if (yeniSatir)
        c.insert(QStringLiteral("Tipi"), t.tipi);
    return c;
}

void HesapIslemService::dogrula(const HesapGirisi& g, const HesapGirisi* onceki)
{
    if (!g.tarih.isValid())
        throw AppError(QStringLiteral("Lütfen tarihi girin."));
    // A row of a customer or a person without one would fall out of every
    // statement. Rows that never had one (a voucher's fuel row without a
    // supplier) may still be changed as they are.
    const Taraf taraf = g.tanim().taraf;
    // hepBos holds only when changing a stored row that had neither a code nor a title. A new
    // entry (onceki null) always needs its customer or person.
    const bool hepBos = onceki && onceki->cariKod.isEmpty() && onceki->cariUnv.isEmpty();
    if (taraf == Taraf::Cari && g.cariKod.trimmed().isEmpty() && !hepBos)
        throw AppError(QStringLiteral("Lütfen bir cari seçin."));
    if (taraf == Taraf::Personel && g.cariUnv.trimmed().isEmpty() && !hepBos)
        throw AppError(QStringLiteral("Lütfen bir personel seçin."));
    // The amount checks come last, so a missing customer is reported before a missing amount.
    if (!g.tutar)
        throw AppError(QStringLiteral("Lütfen tutarı girin."));
    if (g.tutar->isZero())
        throw AppError(QStringLiteral("Tutar sıfır olamaz."));
    if (g.tutar->isNegative())
        throw AppError(QStringLiteral("Tutar eksi olamaz. Ters yöndeki bir hareket için karşı işlemi seçin "
                                      "(borç yerine tahsilat ya da alacak)."));
}

qint64 HesapIslemService::kaydet(const HesapGirisi& g)
{
    Transaction tx(m_db);
    std::optional<HesapGirisi> onceki;
    QVariantMap eskiSatir;
    if (g.id > 0) {
        // Locked before it is read: a move or a deletion of the row at
        // another desk finishes first, and the customers refreshed below are
        // those of the row as it really was.
        eskiSatir = m_db.lockRow(HesapTablosu, g.id, g.surum, hareketAdi(g.id));
        // A row a document posted changes only through that document.
        if (const Belge belge = belgesi(eskiSatir); !belge.bos())
            throw AppError(QStringLiteral("Bu hareket %1 ile işlenmiştir; o belgeden değiştirilir.").arg(belge.ad));
        onceki = duzenlenen(eskiSatir);
        // kolonlar() writes the amount to the side of g's kind. If the stored kind differed, the
        // amount would land on the wrong side of a row whose Tipi stays unchanged.
        if (onceki->tur != g.tur)
            throw AppError(
                QStringLiteral("%1 numaralı hareketin türü değişmiş; listeyi yenileyip yeniden açın.").arg(g.id));
    }
    dogrula(g, onceki ? &*onceki : nullptr);
    HesapGirisi yazilan = g;
    // When scalar gives no usable value for the code, the title typed in the dialog is kept.
    if (g.tanim().taraf == Taraf::Cari && !g.cariKod.trimmed().isEmpty()) {
        // The row carries the customer's title as the card has it now.
        const QVariant unvan = m_db.scalar(QStringLiteral("SELECT CariUnv FROM TBLCari WHERE CariKod=:pKod"),
            { { QStringLiteral("pKod"), g.cariKod.trimmed() } });
        if (unvan.isValid() && !unvan.isNull())
            yazilan.cariUnv = unvan.toString();
    }
    qint64 id = g.id;
    if (onceki)
        m_db.update(HesapTablosu, g.id, kolonlar(yazilan, false));
    else
        id = LedgerService(m_db).post(kolonlar(yazilan, true));
    // The customers' stored figures move by this row's old and new amounts,
    // in checked arithmetic: no save sums other rows, however large the
    // ledger or the customer's account.
    // The side the dialog does not show keeps its stored amount.
    CariToplam yeni { Money::fromVariant(eskiSatir.value(QStringLiteral("Borc"))),
        Money::fromVariant(eskiSatir.value(QStringLiteral("Alacak"))) };
    (g.tanim().borcTarafi ? yeni.borc : yeni.alacak) = *g.tutar;
    // Example: a stored CariBorc row for customer A with Borc 100 and Alacak 0 is saved as 150 for
    // customer B. silinen then holds A {100, 0} and eklenen holds B {150, 0}. For a new row
    // eskiSatir is empty, so nothing is removed.
    const QString eskiKod = eskiSatir.value(QStringLiteral("CariKod")).toString().trimmed();
    // Kinds other than Cari do not write CariKod (see kolonlar), so the row stays under its stored
    // code and its figures move there.
    const QString yeniKod = g.tanim().taraf == Taraf::Cari ? g.cariKod.trimmed() : eskiKod;
    CariToplamlari silinen, eklenen;
    if (!eskiKod.isEmpty())
        silinen[eskiKod] = { Money::fromVariant(eskiSatir.value(QStringLiteral("Borc"))),
            Money::fromVariant(eskiSatir.value(QStringLiteral("Alacak"))) };
    if (!yeniKod.isEmpty())
        eklenen[yeniKod] = yeni;
    LedgerService(m_db).CariBakiyeKaydir(silinen, eklenen);
    // Reached only when every step above succeeded; a throw anywhere earlier leaves the
    // transaction uncommitted.
    tx.commit();
    return id;
}

HesapIslemService::Belge HesapIslemService::belgesi(const QVariantMap& row)
{
    Belge b;
    const QString kaynak = row.value(QStringLiteral("KaynakAdi")).toString().trimmed();
    b.kaynakId = row.value(QStringLiteral("KaynakId")).toLongLong();
    // Trip vouchers and vehicle-expense sheets are known by KaynakAdi alone. A card spending is
    // also known by its Tipi, so a card row is protected even without a source name. Any other
    // source name gives an empty kaynakAdi, meaning a free row.
    if (kaynak == Ledger::Kaynak::GunlukHesap) {
        b.kaynakAdi = kaynak;
        b.ad = QStringLiteral("%1 numaralı günlük sefer fişi").arg(b.kaynakId);
    } else if (kaynak == Ledger::Kaynak::KrediKart
        || row.value(QStringLiteral("Tipi")).toString() == Ledger::Tipi::KrediKarti) {
        b.kaynakAdi = Ledger::Kaynak::KrediKart;
        b.ad = QStringLiteral("bir kredi kartı harcaması");
    } else if (kaynak == Ledger::Kaynak::AracGider) {
        b.kaynakAdi = kaynak;
        const QDate tarih = row.value(QStringLiteral("Tarih")).toDateTime().date();
        const QString plaka = row.value(QStringLiteral("Plaka")).toString().trimmed();
        // The date is written as dd.MM.yyyy; a row without a plate says "plakasız" in the plate's
        // place.
        b.ad = QStringLiteral("%1 tarihli %2 araç gider fişi")
                   .arg(tarih.toString(QStringLiteral("dd.MM.yyyy")),
                       plaka.isEmpty() ? QStringLiteral("plakasız") : plaka);
    }
    return b;
}

HesapIslemService::Belge HesapIslemService::belgesi(qint64 id)
{
    const QVariantMap row = m_db.fetch(HesapTablosu, id);
    if (row.isEmpty())
        throw AppError(QStringLiteral("%1 numaralı hesap hareketi bulunamadı; silinmiş olabilir.").arg(id));
    return belgesi(row);
}

QString HesapIslemService::silmeEngeli(const QVariantMap& row)
{
    const Belge b = belgesi(row);
    // Card rows and trip-voucher rows get messages that say where they can be deleted; rows of
    // other documents get the general refusal.
    if (b.kaynakAdi == Ledger::Kaynak::KrediKart)
        return QStringLiteral("İşlem Kredi Kartı Hareketinden yapılmış silinemez.\n"
                              "Bu işlemi Kredi Kartı hareketlerinden silebilirsiniz.");
    if (b.kaynakAdi == Ledger::Kaynak::GunlukHesap)
        return QStringLiteral("Bu hareket %1 ile işlenmiştir; burada silinemez.\n"
                              "Fişi \"Günlük Fiş\" listesinden açıp değiştirin ya da silin.")
            .arg(b.ad);
    if (!b.bos())
        return QStringLiteral("Bu hareket %1 ile işlenmiştir; burada silinemez.").arg(b.ad);
    return {};
}

void HesapIslemService::sil(qint64 id, const QByteArray& surum)
{
    Transaction tx(m_db);
    // The refusal check and the amounts that are backed out both come from the locked row, not
    // from an earlier read.
    const QVariantMap row = m_db.lockRow(HesapTablosu, id, surum, hareketAdi(id));
    const QString engel = silmeEngeli(row);
    if (!engel.isEmpty())
        throw AppError(engel);
    m_db.remove(HesapTablosu, id);
    const QString kod = row.value(QStringLiteral("CariKod")).toString().trimmed();
    // A row without a customer code moves no stored figures. Otherwise its old amounts are only
    // removed, with nothing added.
    if (!kod.isEmpty())
        LedgerService(m_db).CariBakiyeKaydir(
            { { kod, { Money::fromVariant(row.value(QStringLiteral("Borc"))),
                         Money::fromVariant(row.value(QStringLiteral("Alacak"))) } } },
            {});
    tx.commit();
}

} // namespace savu
