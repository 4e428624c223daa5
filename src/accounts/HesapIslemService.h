// Rows of the ledger entered, changed and deleted by hand in the account
// transactions window: what a new row of each kind starts with, the checks
// before anything is written, the write itself and the refresh of the stored
// figures of every customer the row belonged to, before and after.
//
// Each write is one transaction: a refused or failed save or delete leaves
// the ledger and the customer cards as they were.
#pragma once

#include "accounts/HesapGirisi.h"
#include "db/Database.h"

namespace savu {

class HesapIslemService {
public:
    explicit HesapIslemService(Database& db)
        : m_db(db)
    {
    }

    // A new row of the kind, dated `bugun`; nothing is written until it is saved.
    static HesapGirisi yeni(GirisTuru tur, const QDate& bugun = QDate::currentDate());

    // The stored row as its dialog edits it. Throws AppError when the row is
    // gone, belongs to a document or no dialog edits its kind.
    HesapGirisi oku(qint64 id);

    // The columns of TBLHesap the entry sets. A new row gets its kind; an
    // existing row keeps every column its dialog does not show (its source,
    // VAT, document number...). Empty texts are stored as NULL.
    static QVariantMap kolonlar(const HesapGirisi& g, bool yeniSatir);

    // Checks the entry (`onceki`: the stored row being changed, if any) and
    // throws AppError with the message for the user when it cannot be saved.
    static void dogrula(const HesapGirisi& g, const HesapGirisi* onceki = nullptr);

    // Posts a new row, or changes an existing one in place (it keeps its Id),
    // then refreshes the stored figures of the row's customer and, when the
    // row moved to another customer, of the former one too. Refuses, with
    // nothing written, an entry dogrula() refuses and an amount that would
    // make the customer's figures leave the money range. A row changed or
    // deleted at another desk since `g` was read is refused
    // (ChangedElsewhere). Returns the row's Id.
    qint64 kaydet(const HesapGirisi& g);

    // The document a row was posted by (a trip voucher, a card spending, a
    // vehicle-expense sheet): such a row is the document's, and is changed
    // or deleted only through it, or the two would disagree and the next
    // save of the document would put the old figure back.
    struct Belge {
        QString kaynakAdi; // empty: a free row
        qint64 kaynakId = 0;
        QString ad; // as the user reads it: "12 numaralı günlük sefer fişi"
        bool bos() const { return kaynakAdi.isEmpty(); }
    };
    static Belge belgesi(const QVariantMap& row);
    // The document of the stored row; throws AppError when the row is gone.
    Belge belgesi(qint64 id);

    // Why the row may not be deleted here; empty when it may.
    static QString silmeEngeli(const QVariantMap& row);
    // Deletes the row and refreshes its customer's stored figures. Throws
    // AppError with silmeEngeli()'s message for a protected row. With
    // `surum`, a row changed since then is refused, as one already deleted is.
    void sil(qint64 id, const QByteArray& surum = {});

private:
    Database& m_db;
};

} // namespace savu
