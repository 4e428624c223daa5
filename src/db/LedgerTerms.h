// The ledger's fixed vocabulary, spelled exactly as stored: reports filter on
// these texts and earlier rows carry them, so they are never translated or
// re-spelled.
#pragma once

#include <QDate>
#include <QString>

namespace savu::Ledger {

// Kinds (Tipi). Reports filter by the family word at the start.
namespace Tipi {
inline const QString CariBorc = QStringLiteral("Cari Borç");
inline const QString CariAlacak = QStringLiteral("Cari Alacak");
inline const QString PersBorc = QStringLiteral("Pers. Borç");
inline const QString PersAlacak = QStringLiteral("Pers. Alacak");
inline const QString MuhTahsilat = QStringLiteral("Muh. Tahsilat"); // collection dialog
inline const QString MuhTahsil = QStringLiteral("Muh. Tahsil");     // multi-line entry
inline const QString MuhTediye = QStringLiteral("Muh. Tediye");
inline const QString KrediKarti = QStringLiteral("KrediKartı");
} // namespace Tipi

// Family words of the kinds, as the account report offers them.
namespace Aile {
inline const QString Cari = QStringLiteral("Cari");
inline const QString Pers = QStringLiteral("Pers.");
inline const QString Muh = QStringLiteral("Muh.");
} // namespace Aile

// Fixed transaction types (IslemTuru) of trip-voucher rows. Other rows carry a
// name from the transaction definitions; card spending an empty text.
namespace IslemTuru {
inline const QString GunlukIslem = QStringLiteral("Günlük İşlem C/H");
inline const QString Mazot = QStringLiteral("MAZOT");
inline const QString Harcirah = QStringLiteral("HARCIRAH");
inline const QString Komisyon = QStringLiteral("KOMİSYON");
inline const QString Diger = QStringLiteral("DİĞER");
} // namespace IslemTuru

// Sources (KaynakAdi); rows entered by hand in the entry dialogs have none.
namespace Kaynak {
inline const QString GunlukHesap = QStringLiteral("GunlukHesap");
inline const QString KrediKart = QStringLiteral("KrediKart");
inline const QString CokluHesap = QStringLiteral("CokluHesap1");
inline const QString AracGider = QStringLiteral("Araç Gider");
} // namespace Kaynak

// A period with no first day starts here, before any date the firm can have
// entered: the monthly report and the ledger's filter share it, so that a
// figure and the rows behind it agree.
inline const QDate EnEskiGun(1900, 1, 1);

} // namespace savu::Ledger
