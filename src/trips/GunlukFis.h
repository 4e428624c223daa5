// One trip voucher as the program handles it: a vehicle's working day, billed
// in up to ten legs to customers, with the day's costs and the totals written
// by its last save. A plain value, read from and written to one TBLGunluk
// row; the arithmetic lives in GunlukHesap, the save and the ledger posting
// in GunlukFisService, so the window only fills and shows this value.
#pragma once

#include "db/FirmaAyarlari.h"
#include "db/Money.h"
#include "db/Schema.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

namespace savu {

struct GunlukFis {
    static constexpr int BacakSayisi = Schema::GunlukBacakSayisi;

    struct Bacak {
        QString cariKod;
        QString cariUnv;
        QString belgeNo;
        QString basla;
        QString hedef;
        // Empty editors stay NULL in the row instead of turning into zeros.
        std::optional<double> miktar;
        std::optional<double> fiyat;
        std::optional<int> kdvOran;
        bool kdvDahil = false;
        // Stored amounts: those of the last save, or the provisional amount
        // written while a unit price is typed.
        Money tutar;
        Money kdvTutar;
    };

    qint64 id = 0; // 0 until the first save
    // The stored row's fingerprint when it was read (Database::rowVersion):
    // a save finds out that another desk changed the voucher meanwhile.
    QByteArray surum;
    QDate tarih;
    QString plaka;
    bool onay = false;
    QString dovizTipi;
    QString nots;
    std::optional<int> kdvOran; // header rate: set on a new voucher, read by nothing
    std::array<Bacak, BacakSayisi> bacaklar;

    Money yakit;
    QString yakitCariKod;
    QString yakitUnvan;
    Money yakit2;
    QString yakitCariKod2;
    QString yakitUnvan2;
    Money harcirah;
    Money komisyon;
    Money diger;

    Money araToplam;
    Money kdvToplam;
    Money genToplam;
    Money toplam;
    Money kalan;

    // A voucher as "Yeni Fiş" starts it: the given day, the given VAT rate on
    // the header and on every leg, not approved. The program takes the rate
    // from the company's settings (GunlukFisService::yeni).
    static GunlukFis yeni(const QDate& gun, int kdvOrani = FirmaAyarlari::IlkKdvOrani);
    // From a decoded TBLGunluk row (Database::fetch / decodeRecord).
    static GunlukFis fromRow(const QVariantMap& row);
    // Every TBLGunluk column the voucher owns, keyed by column name, without
    // Id. Columns the program never shows (SeferNo, Surucu, ...) are left out
    // so that a save keeps what is in them.
    QVariantMap toRow() const;

    // Column name of leg n (1..10): bacakKolonu("Tutar", 3) == "Tutar3".
    static QString bacakKolonu(const QString& kolon, int n) { return kolon + QString::number(n); }
};

} // namespace savu
