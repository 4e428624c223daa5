// One ledger row as the entry dialogs of the account transactions window
// know it: a collection, a payment, a customer's debit, a person's debit or
// credit. Six kinds, each with its own dialog; the kind fixes the row's
// `Tipi`, the side its amount goes to and whose name the row carries.
//
// The dialogs fill a HesapGirisi from their editors and hand it to
// HesapIslemService, which checks it and writes it.
#pragma once

#include "db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace savu {

enum class GirisTuru { CariBorc, CariAlacak, PersBorc, PersAlacak, MuhTahsilat, MuhTediye };

// Who a row of the kind belongs to.
enum class Taraf {
    Cari, // a customer: code and title
    Personel, // a person: the name in CariUnv, no code
    Yok, // nobody
};

struct GirisTanimi {
    GirisTuru tur;
    QString tipi; // the ledger's kind, as stored
    QString formAdi; // instance name of its dialog ("CariBorcForm1")
    Taraf taraf;
    bool borcTarafi; // the amount goes to Borc, otherwise to Alacak
    bool plakali; // the dialog asks for a vehicle
};

struct HesapGirisi {
    qint64 id = 0; // 0: a new row
    QByteArray surum; // the stored row's fingerprint when it was read (Database::rowVersion)
    GirisTuru tur = GirisTuru::CariBorc;
    QDate tarih;
    QString cariKod;
    QString cariUnv; // the customer's title or the person's name
    QString plaka;
    QString islemTuru;
    QString aciklama;
    std::optional<Money> tutar;

    const GirisTanimi& tanim() const { return tanimi(tur); }

    static const QList<GirisTanimi>& turler(); // in menu order of the dialogs
    static const GirisTanimi& tanimi(GirisTuru tur);
    // The kind whose dialog edits rows of this `Tipi`; nothing for rows no
    // dialog edits (card spending, multi-line collections, no kind).
    static std::optional<GirisTuru> turOf(const QString& tipi);

    // The amount typed into a dialog. Throws AppError with a message that
    // says what is wrong: empty, not an amount, more than four decimals,
    // larger than any amount the ledger holds. Zero and negative amounts
    // are read; the service refuses them.
    static Money tutarOku(const QString& text);
};

} // namespace savu
