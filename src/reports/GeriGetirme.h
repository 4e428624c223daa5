// "Geri Getir": a deleted document brought back from the change history: a
// trip voucher, a ledger row entered by hand or on a multi-line sheet, a
// vehicle-expense sheet, a card spending.
//
// The history keeps every deleted row whole. The document is written again
// by its own service from those rows, as if the user had typed it anew, so
// its postings, instalments and the customers' stored figures come out as at
// any save, and the period lock and the history apply as to any save. It
// gets a new number (the engine gives keys only once); one more history
// entry ties the deleted document to the new one, so it comes back once.
//
// It stands above every room whose documents it writes, as the demo company
// does.
#pragma once

#include "db/Database.h"

#include <QString>

namespace savu {

class GeriGetirme {
public:
    // The history entry that ties a deleted document to the one written
    // again (its Islem); it changes no row by itself.
    static inline const QString Islem = QStringLiteral("Geri Getirme");

    explicit GeriGetirme(Database& db)
        : m_db(db)
    {
    }

    // Whether documents of this kind (BelgeAdi of the history) can be
    // brought back at all.
    static bool turu(const QString& belgeAdi);

    // Why the document cannot be brought back now; empty when it can: it is
    // not deleted, it was brought back already, its date is in the locked
    // period, a customer or card it was written for is gone.
    QString engel(const QString& belgeAdi, qint64 belgeId);

    struct Sonuc {
        QString belgeAdi; // the new document, as the history names it
        qint64 belgeId = 0;
        QString metin; // what the user reads: "12 numaralı günlük fiş 57 numarayla geri getirildi."
    };
    // Writes the document again, in one transaction; throws AppError with
    // engel()'s reason, or the service's refusal, and then nothing is written.
    Sonuc geriGetir(const QString& belgeAdi, qint64 belgeId);

private:
    struct Durum {
        QString tablo; // the document's main table
        QList<QVariantMap> silinen; // its rows as they were deleted, by key
        bool silindi = false; // every row of it that the history knows is deleted
        bool getirildi = false; // brought back since its last deletion
        qint64 yeniNo = 0;
    };
    Durum durum(const QString& belgeAdi, qint64 belgeId);
    QString engel(const QString& belgeAdi, const Durum& d);
    static QString ad(const QString& belgeAdi, qint64 belgeId, const QVariantMap& ilkSatir);

    Database& m_db;
};

} // namespace savu
