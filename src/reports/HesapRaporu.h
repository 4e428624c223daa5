// The account report: the ledger rows chosen by date range, vehicle, title,
// transaction type and kind, in the order (Tarih, BelgeNo, Id), each with its
// running number (sira) and running balance: the debits minus the credits of
// every chosen row up to and including it. The rows are listed in the order
// the balance runs, so every balance is the one above plus the row's own
// amount. With a from-date the first line is "Devreden": the balance of the
// same filter before that day, from which the running balance continues, as
// in a customer's statement.
//
// A ledger has a million rows, so the report never holds them all: the grid
// reads a page when it shows it. A page continues from the row before it
// (its key and balance), found by the keys of the index on (Tarih, BelgeNo,
// Id, ...) rather than by counting rows, and the database runs the balance
// over the page with a window sum. A jump far into the list finds the row
// before the page and the sum of everything up to it from the covering index.
// Count and totals come from one aggregate over the same filter.
//
// Every figure is an exact Money; a balance or a total that would leave the
// 64-bit range is an error, never a wrapped number or a missing row.
#pragma once

#include "db/Money.h"
#include "reports/ReportDataset.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace savu {

class Database;

struct HesapRaporFiltresi {
    QDate bas; // empty: from the first row
    QDate bit; // empty: up to the last row
    QString plaka; // empty: every vehicle
    QString unvan; // beginning of the title; empty: rows whose title is not empty text
    QString islemTuru; // empty: every transaction type
    QString tipi; // beginning of the kind ("Cari", "Muh", "Pers. Borç"); empty: every kind
    QString cariKod; // one customer's rows by code (savu-cli); empty: no such filter

    // What the report was asked for, one line for the printed header:
    // "Tarih: 01.03.2025 - 31.03.2025  Araç: 34 ABC 123  İşlem: Cari".
    QString aciklama() const;
};

struct HesapRaporToplami {
    qint64 satir = 0; // ledger rows, without the "Devreden" line
    Money borc;
    Money alacak;
    Money miktar; // quantities, exact to the third decimal
    // No running balance of the report lies outside these.
    Money enAzBakiye;
    Money enCokBakiye;
    // Of the whole report only (dataset()): VAT is totalled and the price
    // column's least and greatest taken in the same pass (null: no price).
    Money kdvTutar;
    QVariant enAzFiyat;
    QVariant enCokFiyat;
    Money bakiye() const { return borc - alacak; }
};

class HesapRaporu {
public:
    static inline const QString TumAraclar = QStringLiteral("Tüm Araçlar");
    static inline const QString Tumu = QStringLiteral("Tümü");
    // The fixed items of the kind list, "Tümü" first.
    static const QStringList& islemler();
    static constexpr int SayfaBoyu = 100;
    // Rows read per statement when the whole report is read from a server.
    static constexpr int DilimBoyu = 5000;
    static inline const QString DevredenYazisi = QStringLiteral("Devreden");

    explicit HesapRaporu(Database& db, HesapRaporFiltresi filtre = {});

    const HesapRaporFiltresi& filtre() const { return m_filtre; }
    // The result's columns: every ledger column, then sira and Bakiye.
    static const QStringList& sutunlar();
    static int sutun(const QString& name); // -1 when unknown; case-insensitive

    // Reads the first page, so the first screen shows without waiting for
    // the count. Throws AppError.
    void ac();
    // The lines the first page holds (all of them when the report is short),
    // the "Devreden" line included.
    int ilkSayfaSatiri() const;
    // Whether the first line is "Devreden" (a from-date filters), and its
    // balance. Known after ac().
    bool devredenVar() const { return m_filtre.bas.isValid(); }
    Money devreden() const { return m_devreden; }
    // Every line the report lists: the rows and the "Devreden" line. Needs
    // toplamlar().
    qint64 satirSayisi();
    // Count and totals of the whole report: one pass over the covering
    // index. Also makes sure no running balance can overflow. Throws AppError.
    const HesapRaporToplami& toplamlar();
    bool toplamlarHazir() const { return m_toplamHazir; }

    // A value of line `row` (0-based, report order, the "Devreden" line
    // first when there is one); Bakiye is a Money, dates are QDateTime,
    // amounts Money, sira the row's number (none on "Devreden"). Reads the
    // row's page when it is not held.
    // Throws AppError (an overflowing balance, a failing statement).
    QVariant deger(qint64 row, int column) const;
    QVariant deger(qint64 row, const QString& column) const { return deger(row, sutun(column)); }

    // Every line in report order with its balance, read in one statement
    // (printing, spreadsheet, CSV), "Devreden" first when there is one.
    // Throws AppError, also when the database stops half-way.
    void herSatir(const std::function<void(const QVariantList& row)>& f) const;
    // All rows (at most `maxRows` when >= 0) as a report dataset, with the
    // filters as the header value "Filtre".
    ReportDataset dataset(int maxRows = -1) const;
    static QList<ReportField> alanlar();

    // ---- for tests and the benchmark ---------------------------------------
    void setMaxCachedPages(int pages) { m_maxPages = qMax(2, pages); }
    int cachedPages() const { return int(m_pages.size()); }
    qint64 rowsFetched() const { return m_rowsFetched; }
    // herSatir() in slices of this many rows on either engine (the server's way).
    void setDilimBoyu(int rows) { m_dilim = rows; }

private:
    // The last row of a page and its balance: where the next page continues.
    struct Anahtar {
        QVariant tarih;
        QVariant belgeNo;
        qint64 id = 0;
        Money bakiye;
    };
    struct Kosul {
        QString sql;
        QVariantMap params;
    };
    using Sayfa = QList<QVariantList>;

    // The filter; without the from-date when `basIle` is false.
    Kosul kosul(bool basIle = true) const;
    Money devredenOku() const;
    QVariantList devredenSatiri(Money bakiye) const;
    static Kosul sonra(const Anahtar& a); // rows after the key
    static Kosul kadar(const Anahtar& a); // rows up to and including the key
    const Sayfa& sayfa(qint64 index) const;
    // Rows after `onceki` (from the first when null); `son` gets the key
    // and balance of the last row when the page is full. The balance runs
    // on from `bas` (default: the "Devreden" read by ac()) from the first row.
    Sayfa oku(const Anahtar* onceki, int limit, Anahtar* son, std::optional<Money> bas = {}) const;
    Anahtar anahtar(qint64 index) const; // the row before page `index`
    // The totals and extremes of the whole report (see ReportSummary).
    static ReportSummary ozet(const HesapRaporToplami& toplam);

    Database& m_db;
    HesapRaporFiltresi m_filtre;
    HesapRaporToplami m_toplam;
    bool m_toplamHazir = false;
    Money m_devreden;
    int m_maxPages = 20;
    int m_dilim = 0;
    bool m_ozetle = false; // toplamlar() for the whole report's pages
    mutable QHash<qint64, Sayfa> m_pages;
    mutable QList<qint64> m_lru;
    mutable QMap<qint64, Anahtar> m_anahtarlar; // page index -> the row before it
    mutable qint64 m_rowsFetched = 0;
};

} // namespace savu
