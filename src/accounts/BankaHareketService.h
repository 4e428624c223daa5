// Bank statements brought in: the collections and payments a bank's own file
// lists, proposed as ledger rows of the customers they came from or went to.
//
// A statement is read from the bank's ISO 20022 camt.053 XML (any version:
// elements are matched by their local names) or from a CSV/XLSX export whose
// columns are matched by their headers and remembered per layout, as the
// spreadsheet import does.
//
// Each line is matched to a customer by, in this order, an IBAN recorded for
// the customer, the customer's tax number or code written in the
// description, and the closest title; the proposal says why and how sure it
// is. An incoming amount posts as the collection dialog ("Cari Tahsilat")
// posts, a "Cari Alacak" row; an outgoing one as the customer's debit
// dialog posts, a "Cari Borç" row: a payment to a supplier lowers what the
// firm owes it. Both go through HesapIslemService, dated on the value date.
//
// Every line posted is remembered by a key of the account, date, amount,
// reference and description, so a statement that overlaps one brought in
// before proposes only its new lines. Lines not posted (skipped, no
// customer) are not remembered: they come again with the next statement.
#pragma once

#include "accounts/AktarimService.h"
#include "db/Database.h"
#include "db/Money.h"

#include <QDate>
#include <QMap>

namespace savu {

struct BankaSatiri {
    int satirNo = 0; // line of the file, or entry number in XML
    QDate tarih; // value date, else booking date
    Money tutar; // always positive
    bool gelen = true; // incoming (credit to the firm's account)
    QString aciklama;
    QString ad; // the other party's name
    QString iban; // the other party's IBAN
    QString referans;
    QString islemTuru; // "EFT", "Havale" or empty, as the bank says
};

struct BankaEkstresi {
    QString hesap; // the firm's own account (IBAN) when the file names it
    QList<BankaSatiri> satirlar;
};

enum class EslesmeNedeni { Yok, Iban, VergiNo, Kod, Unvan, Elle };

struct BankaOnerisi {
    BankaSatiri satir;
    QString anahtar; // what the line is remembered by
    QString cariKod;
    QString cariUnv;
    EslesmeNedeni neden = EslesmeNedeni::Yok;
    int guven = 0; // 0..100
    QString gerekce; // "IBAN TR.. bu carinin"
    bool onayli = false; // to be posted
};

struct BankaOnizlemesi {
    QString hesap;
    QList<BankaOnerisi> oneriler; // new lines only
    int oncedenAktarilan = 0; // lines of the file posted before
    int toplam() const { return int(oneriler.size()) + oncedenAktarilan; }
};

struct BankaAktarimSonucu {
    int satir = 0; // lines of the file
    int kaydedilen = 0;
    int bekleyen = 0; // left for later
    int oncedenAktarilan = 0;
    QMap<QString, Money> tahsilat; // title -> collected from it
    QMap<QString, Money> odeme; // title -> paid to it
    QString ozet() const;
};

class BankaHareketService {
public:
    explicit BankaHareketService(Database& db)
        : m_db(db)
    {
    }

    static QString nedenAdi(EslesmeNedeni neden);

    // camt.053 XML. Throws AppError when it is not a bank statement.
    static BankaEkstresi camtOku(const QByteArray& xml);
    // A CSV/XLSX export: the header row found, the columns matched (the
    // layout remembered for this company, else by their names). Throws
    // AppError when no date or amount column is found.
    BankaEkstresi tabloOku(const SheetData& sayfa);
    // By the file's contents: XML as camt.053, otherwise a spreadsheet.
    BankaEkstresi oku(const QString& dosya);

    // "EFT" / "Havale" / "" from what the bank wrote.
    static QString islemTuruBul(const QString& metin);
    // A title as compared: Turkish lower case, words only, company forms
    // ("A.Ş.", "LTD. ŞTİ.", "SAN. VE TİC.") left out.
    static QStringList unvanKelimeleri(const QString& unvan);
    static QString anahtar(const QString& hesap, const BankaSatiri& s, int tekrar);

    // The lines not posted before, each with its proposed customer. The
    // account is `hesap`, else the one the file names.
    BankaOnizlemesi onizle(const BankaEkstresi& ekstre, const QString& hesap = {});
    // Re-matches one proposal after the user picked a customer.
    void cariSec(BankaOnerisi& o, const QString& cariKod);
    // Posts the confirmed proposals that have a customer, all in one
    // transaction; lines another desk posted meanwhile are passed over.
    // Throws AppError, nothing written, when any posting is refused.
    BankaAktarimSonucu kaydet(const BankaOnizlemesi& onizleme);

private:
    void eslestir(BankaOnerisi& o);
    Database& m_db;
    struct Cari {
        QString kod, unvan, vergiNo;
        QStringList kelimeler;
    };
    QList<Cari> m_cariler;
    bool m_carilerOkundu = false;
    void carileriOku();
};

} // namespace savu
