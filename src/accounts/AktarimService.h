// Bringing a firm's existing lists in from a spreadsheet: customer cards,
// vehicle cards, personnel cards and the customers' opening balances.
//
// The columns of the file are matched to the fields by their headers, in
// Turkish or by the field's caption, blind to case, to the dotted and
// dotless i and to the other Turkish letters written without their marks
// ("UNVAN" is "Ünvan"); the user may change the match, and the match used
// is remembered for files of the same layout (a company setting).
//
// Nothing is written before a preview: each row of the file with what it
// will become (a new card, a change of the card that has its code, no
// change, left out, or refused with the reason). The import itself looks
// at every row again inside its one transaction and writes all of it or
// nothing: it refuses while any row is refused, unless the caller chose to
// leave those rows out, and changes no existing card unless the caller
// says the user agreed to it.
//
// Opening balances are ledger rows like any other ("Cari Borç" when the
// customer owes, "Cari Alacak" when the firm owes, transaction type
// "Devir"), posted through the ledger service, so balances, statements and
// reports count them. A customer gets one opening balance: a second file
// with the same customer is refused for that row.
#pragma once

#include "db/Database.h"
#include "db/SpreadsheetReader.h"

#include <QDate>
#include <QMap>
#include <functional>
#include <optional>

namespace savu {

// BankaHareketleri: the columns of a bank's statement export; read by
// BankaHareketService, not offered among the lists to bring in.
enum class AktarimTuru { Cariler, Araclar, Personel, Devirler, BankaHareketleri };

struct AktarimAlani {
    enum class Tur { Metin, Tarih, Tutar, TamSayi, Taraf };
    QString ad; // the table's column, or for opening balances Tutar / Taraf
    QString baslik; // the caption the user knows
    Tur tur = Tur::Metin;
    QStringList esAdlar; // other headers a spreadsheet gives it
};

// Field name -> column of the file (from 0). A field not in it is not read.
using AktarimEslesmesi = QMap<QString, int>;

// A sheet with its header row found.
struct AktarimTablosu {
    int baslikSatiri = 0; // row number of the headers in the file
    QStringList basliklar; // by column
    QList<SheetRow> satirlar; // the rows below the headers
};

enum class SatirSonucu {
    Yeni, // a new card or a new opening balance
    Guncelleme, // changes the card that has the row's code
    Degismez, // the card exists and already holds these values
    Atlanir, // nothing to bring in (no amount, or zero)
    Red, // refused: `aciklama` says why
};

struct OnizlemeSatiri {
    int satirNo = 0; // as the spreadsheet shows it
    SatirSonucu sonuc = SatirSonucu::Yeni;
    QString anahtar; // code, plate or name
    QString ad; // title, make, name
    QString aciklama; // the reason of a refusal, what a change changes, an opening balance's amount
    QVariantMap degerler; // the columns to write
    qint64 mevcutId = 0; // the card changed
    QString iban; // customers: an IBAN to add to the card's
};

struct AktarimOnizlemesi {
    AktarimTuru tur = AktarimTuru::Cariler;
    QList<OnizlemeSatiri> satirlar;
    int sayi(SatirSonucu sonuc) const;
    // "298 yeni, 1 güncellenecek, 1 reddedilen satır"
    QString ozet() const;
    // The first refused rows, one per line, for a message.
    QString redler(int enFazla = 10) const;
};

struct AktarimSecenekleri {
    bool guncelle = false; // the user agreed that existing cards change
    bool yalnizGecerliler = false; // refused rows are left out, the rest brought in
    QDate devirTarihi; // of opening balances without a date; invalid: varsayilanDevirTarihi()
};

struct AktarimSonucu {
    int eklenen = 0;
    int guncellenen = 0;
    int disaridaKalan = 0; // refused rows left out on request
};

class AktarimService {
public:
    // `yapilan` of `toplam` rows done.
    using Ilerleme = std::function<void(int yapilan, int toplam)>;

    static inline const QString DevirIslemTuru = QStringLiteral("Devir");

    explicit AktarimService(Database& db)
        : m_db(db)
    {
    }

    static QList<AktarimTuru> turler();
    static const QList<AktarimAlani>& alanlar(AktarimTuru tur);
    static const AktarimAlani* alan(AktarimTuru tur, const QString& ad);
    static QString turAdi(AktarimTuru tur); // "Cariler"
    static QString komutAdi(AktarimTuru tur); // "customers", as savu-cli names it
    static std::optional<AktarimTuru> komuttanTur(const QString& komut);
    static QString sonucAdi(SatirSonucu sonuc); // "Yeni", "Güncellenecek"...
    // Fields the file must have a column for.
    static QStringList zorunluAlanlar(AktarimTuru tur);

    // A header as it is compared: lower case the Turkish way, Turkish
    // letters without their marks, only letters and digits ("V.No" -> "vno").
    static QString baslikAnahtari(const QString& baslik);
    // The header row is the one among the first rows that names the most
    // fields (the first non-empty row when none does): a title line above
    // the table is passed over.
    static AktarimTablosu tablo(const SheetData& sayfa, AktarimTuru tur);
    static AktarimEslesmesi otomatikEslesme(AktarimTuru tur, const QStringList& basliklar);
    // Lines "Alan = Sütun başlığı" change the match `temel` (the field by its
    // caption, a header it goes by or its column name; an empty right side
    // leaves the field out; '#' begins a comment). Throws AppError naming
    // the line that is wrong.
    static AktarimEslesmesi eslesmeMetni(
        AktarimTuru tur, const QStringList& basliklar, const QString& metin, AktarimEslesmesi temel);
    // "Cari Kod ← Müşteri No (A)" per field, for the command line.
    static QStringList eslesmeSatirlari(AktarimTuru tur, const QStringList& basliklar, const AktarimEslesmesi& e);
    // One cell read as the field's kind: the value (invalid when empty) or
    // why it cannot be read.
    static QVariant hucreOku(const AktarimAlani& alan, const QVariant& hucre, QString* hata);
    // "B" for column 1.
    static QString sutunHarfi(int sutun);

    // The match remembered for this layout, else the automatic one.
    AktarimEslesmesi eslesme(AktarimTuru tur, const QStringList& basliklar);
    void eslesmeyiHatirla(AktarimTuru tur, const QStringList& basliklar, const AktarimEslesmesi& e);

    // The date of opening balances given without one: the day before the
    // ledger's first row, or yesterday when the ledger is empty.
    QDate varsayilanDevirTarihi();

    // What every row would become. Throws AppError when a field the kind
    // needs has no column.
    AktarimOnizlemesi onizle(AktarimTuru tur, const AktarimTablosu& tablo, const AktarimEslesmesi& eslesme,
        const QDate& devirTarihi = {}, const Ilerleme& ilerleme = {});
    // Writes it all in one transaction, after looking at every row again;
    // remembers the match. Throws AppError (nothing written) when a row is
    // refused and `yalnizGecerliler` is off, when a card would change and
    // `guncelle` is off, or when a write fails.
    AktarimSonucu aktar(AktarimTuru tur, const AktarimTablosu& tablo, const AktarimEslesmesi& eslesme,
        const AktarimSecenekleri& secenekler, const Ilerleme& ilerleme = {});

private:
    Database& m_db;
};

} // namespace savu
