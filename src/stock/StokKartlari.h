// Rules of the stock cards (TBLStok). A card's code names it in its price
// history (TBLFiyat) and in the stock movement details (TBLHarDetay), so it
// is required, unique (Turkish case-insensitively) and fixed once the card
// is saved. Every save writes, in the same transaction, the day's price row
// (one per code and day: a later save of the day replaces it, whether or not
// a price changed) and the card's name into every movement detail of its
// code. A card with movement details is not deleted; its price rows stay
// when it is.
#pragma once

#include "db/Database.h"

#include <QDate>
#include <QList>

namespace savu {

class StokKartlari {
public:
    static inline const QString HareketGormus = QStringLiteral("Hareket görmüş [Stok Kartı] silinemez!");

    struct Fiyat {
        QDate tarih;
        Money satis; // Fiyat1
        Money alis; // Fiyat2
    };

    explicit StokKartlari(Database& db)
        : m_db(db)
    {
    }

    // The card's values tidied for writing (`id` 0: a new card); throws
    // AppError when the code is empty or another card has it.
    QVariantMap kontrolEt(const QVariantMap& kart, qint64 id);
    // Writes the card (a new one when `id` is 0), its price row of `bugun`
    // and its name into the movement details, in one transaction; returns
    // the card's key. `simdi` goes into the price row's note.
    qint64 kaydet(const QVariantMap& kart, qint64 id, const QDate& bugun = QDate::currentDate(),
        const QDateTime& simdi = QDateTime::currentDateTime());
    // How many movement details name the code.
    qint64 hareketSayisi(const QString& kod);
    // Deletes the card; throws AppError(HareketGormus) when it has movements.
    void sil(qint64 id);
    // The code's price rows, oldest first.
    QList<Fiyat> fiyatlar(const QString& kod);

    // The code as it is kept: no blanks at the ends.
    static QString kod(const QString& typed) { return typed.trimmed(); }

private:
    Database& m_db;
};

} // namespace savu
