// The company's own settings, kept in its database (TBLAyar, one text value
// per key) so that they travel with the company file and its backups: the
// firm's title that heads every report, and the VAT rate a new trip voucher
// starts with. A key that was never written reads as its initial value.
#pragma once

#include <QDate>
#include <QString>

namespace savu {

class Database;

class FirmaAyarlari {
public:
    static inline const QString FirmaUnvaniAnahtari = QStringLiteral("FirmaUnvani");
    static inline const QString KdvOraniAnahtari = QStringLiteral("VarsayilanKdvOrani");
    static inline const QString StokModuluAnahtari = QStringLiteral("StokModulu");
    // "Kilitli dönem sonu": nothing dated on or before it is written or
    // deleted (Database checks every money row); ISO date, empty for none.
    static inline const QString KilitliDonemAnahtari = QStringLiteral("KilitliDonemSonu");
    // The general VAT rate when the setting was introduced.
    static constexpr int IlkKdvOrani = 20;
    static constexpr int FirmaUnvaniUzunlugu = 200; // as wide as a customer's title

    // Both settings as the definitions window edits them.
    struct Degerler {
        QString firmaUnvani;
        int varsayilanKdvOrani = IlkKdvOrani;
    };

    explicit FirmaAyarlari(Database& db)
        : m_db(db)
    {
    }

    Degerler oku() const;
    // Checks both values, then writes them in one transaction; throws
    // AppError with a message naming the setting, writing nothing.
    void kaydet(const Degerler& degerler);

    // Empty when the firm has not given its title.
    QString firmaUnvani() const;
    // What report headers print: the firm's title, or the company (database)
    // name while no title is given.
    QString rapordakiFirmaAdi() const;
    // The rate of a new voucher and its legs. A stored value that is not a
    // valid rate (edited outside the program) reads as the initial one.
    int varsayilanKdvOrani() const;

    // A rate as the user typed it: a whole number from 0 to 100; throws
    // AppError with a Turkish message otherwise.
    static int kdvOraniCoz(const QString& yazi);
    static bool gecerliKdvOrani(int oran) { return oran >= 0 && oran <= 100; }

    // The stock cards ("Kartlar" → "Stok Kartı") are offered; off until the
    // firm turns them on.
    bool stokModulu() const;
    void setStokModulu(bool acik);

    // The last day of the locked period; invalid when nothing is locked.
    QDate kilitliDonemSonu() const;
    // Moves (or with an invalid date lifts) the lock; the change is recorded
    // in the history like every settings change.
    void setKilitliDonemSonu(const QDate& son);

    // One raw value; `yoksa` when the key was never written.
    QString deger(const QString& anahtar, const QString& yoksa = {}) const;
    // Writes (or replaces) one raw value.
    void yaz(const QString& anahtar, const QString& deger);

private:
    Database& m_db;
};

} // namespace savu
