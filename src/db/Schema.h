// The company database, described once: every table and column with its type,
// size and scale. The schema script for a new company, the conversion of
// values between the program and the engine, and the input checks (an
// over-long text, a number that does not fit) are all derived from this.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace savu {

enum class ColumnType {
    Identity, // int identity key, filled by the engine
    Int,
    Text, // varchar/char/nvarchar/nchar; `size` characters
    Money, // money: four decimals
    Decimal, // decimal(precision, scale)
    Float, // 8-byte floating point
    Bit,
    DateTime,
    Image, // picture bytes
};

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0; // text: characters; decimal: precision
    int scale = 0; // decimal: digits after the point; money: 4
    bool fixed = false; // char/nchar in the original; kept without padding
    bool unicode = false; // nvarchar/nchar in the original
    QString caption; // the field's name as the user knows it, for messages

    bool isMoneyLike() const { return type == ColumnType::Money || type == ColumnType::Decimal; }
    // How many decimals the stored integer carries (money: 4).
    int storedScale() const { return type == ColumnType::Money ? 4 : scale; }
    QString displayName() const { return caption.isEmpty() ? name : caption; }
};

struct Table {
    QString name;
    QList<Column> columns;
    // The schema version that brought the table: opening a company stamped
    // with an older version creates it (Database::openFile).
    int since = 1;

    // Each column's place by its name as written, for find(); the schema's
    // own tables have it filled.
    QHash<QString, qsizetype> places = {};

    const Column* find(const QString& column) const; // case-insensitive, as SQL names are
    const Column& column(const QString& column) const; // throws AppError when unknown
    const Column* identity() const;
    QStringList columnNames() const;
};

struct Index {
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
    // The schema version that gave the index its present columns: an older
    // company gets it made again when it is opened.
    int since = 1;
    // The first column is searched by its beginning (LIKE 'Cari%'), blind
    // to case the Turkish way: the server indexes it lower-cased, in
    // character order. The embedded engine's LIKE is the program's own
    // function, which no index serves: there the index is not made.
    bool prefixSearch = false;
};

class Schema {
public:
    // Bumped whenever a release changes the tables; stamped into every company.
    // 2: TBLAyar, the company's own settings.
    // 3: the ledger index IX_Hesap_Cari also covers Miktar (statement totals).
    // 4: TBLCariIban (customers' IBANs) and TBLBankaHareket (bank lines brought in).
    // 5: TBLGecmis, the change history, begun with a baseline of every
    //    money table.
    // 6: on the server, the ledger's kind (Tipi) indexed for a search by its
    //    beginning.
    // 7: TBLHesapAy, the account report's sums per month, kept by the
    //    engine itself (triggers on TBLHesap).
    static constexpr int Version = 7;
    static constexpr int AyToplamSurumu = 7;
    static constexpr int TipiOnEkSurumu = 6;
    static constexpr int BankaSurumu = 4;
    static constexpr int GecmisSurumu = 5;
    // A trip voucher (TBLGunluk) has this many legs: CariKod1..CariKod10,
    // Tutar1..Tutar10 and so on.
    static constexpr int GunlukBacakSayisi = 10;

    static const QList<Table>& tables();
    static const QList<Index>& indexes();
    static const Table* find(const QString& table);
    static const Table& table(const QString& table); // throws AppError when unknown
};

} // namespace savu
