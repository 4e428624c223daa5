/*
 * Keeps the fixed list of report kinds and looks one up by template name or by its caption in the
 * designer menu. The list is built once and returned by reference, so the pointers that find and
 * byDesignerItem return point into it and stay valid.
 */
#include "reports/ReportCatalog.h"

namespace savu {

const QList<ReportKind>& ReportCatalog::all()
{
    // A function-local static is initialised once, on the first call, and lives until exit; this
    // is why handing out addresses of its elements is sound.
    static const QList<ReportKind> kinds {
        { QStringLiteral("GunlukFis"), QStringLiteral("Günlük Sefer Fişi"), QStringLiteral("Günlük Fiş") },
        { QStringLiteral("GunlukRap"), QStringLiteral("Günlük Rapor"), QStringLiteral("Günlük Rapor") },
        { QStringLiteral("HesapRap"), QStringLiteral("Hesap İşlemleri"), QStringLiteral("Hesap Raporu") },
        { QStringLiteral("AylikRap"), QStringLiteral("Aylık Rapor"), QStringLiteral("Aylık Rapor") },
        { QStringLiteral("BARap"), QStringLiteral("Borç/Alacak Raporu"), QStringLiteral("Borç/Alacak Raporu") },
        { QStringLiteral("PerList"), QStringLiteral("Personel Listesi"), QStringLiteral("Personel Kart Listele") },
        { QStringLiteral("KartEkstre"), QStringLiteral("Kart Ekstresi"), QString() },
        { QStringLiteral("CariEkstre"), QStringLiteral("Cari Ekstre"), QString() },
    };
    return kinds;
}

const ReportKind* ReportCatalog::find(const QString& name)
{
    // Returns the first match, ignoring case: "hesaprap" finds HesapRap.
    for (const ReportKind& k : all())
        if (k.name.compare(name, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

const ReportKind* ReportCatalog::byDesignerItem(const QString& item)
{
    const QString wanted = item.trimmed();
    // KartEkstre and CariEkstre have empty captions; rejecting an empty item keeps a blank caption
    // from matching them.
    if (wanted.isEmpty())
        return nullptr;
    // Only the item is trimmed, and the comparison is case-sensitive: " Hesap Raporu " finds
    // HesapRap, "hesap raporu" finds nothing.
    for (const ReportKind& k : all())
        if (k.designerItem == wanted)
            return &k;
    return nullptr;
}

} // namespace savu
