// The change history of the money tables (TBLGecmis), and the check that the
// books were not rewritten behind the program's back.
//
// Database's insert, update and remove write one entry for every row they
// touch in an audited table, in the same transaction: when (UTC), who, which
// row and which document it belongs to, and the row before and after (only
// the changed columns, plus the key; the whole row on insert and delete, so
// a deleted document can be brought back). The entries form a chain: each
// carries a SHA-256 over its own content and the previous entry's hash, and
// the hashes of the whole row before and after the change. A company that
// had rows before it had a history starts it with one baseline entry per
// table, holding a hash over that table's rows as they were.
//
// verify() walks the chain and compares every row of the audited tables with
// its last recorded state, so an amount edited with a database shell, a row
// deleted outside the program and an altered or removed entry all show.
#pragma once

#include <optional>

#include "db/Schema.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace savu {

class Database;

class History {
public:
    static inline const QString Tablo = QStringLiteral("TBLGecmis");
    // What an entry records (column Islem).
    static inline const QString Ekle = QStringLiteral("Ekleme");
    static inline const QString Degistir = QStringLiteral("Değişiklik");
    static inline const QString Sil = QStringLiteral("Silme");
    static inline const QString Baslangic = QStringLiteral("Başlangıç");

    // The tables whose every change is recorded.
    static const QStringList& auditedTables();
    static bool audited(const QString& table);
    // Columns that are copies or running sums of other rows (a customer's
    // stored figures, the title copied into ledger rows and voucher legs),
    // rewritten by plain statements whenever their source changes. They are
    // shown in an entry but are no part of a row's recorded state: the
    // source they follow is.
    static bool derived(const QString& table, const QString& column);
    // The column whose date falls in or out of a locked period; nullptr for
    // tables without one (cards, settings).
    static const Column* periodColumn(const Table& table);

    // A stored value (as Database::decode returns it) in a form that is the
    // same on every engine, and back.
    static QJsonValue toJson(const Column& column, const QVariant& value);
    static QVariant fromJson(const Column& column, const QJsonValue& value);
    // The whole row (decoded values by column name) as JSON, and the hash
    // of its recorded state (hex; derived columns left out).
    static QJsonObject rowJson(const Table& table, const QVariantMap& row);
    static QByteArray rowHash(const Table& table, const QJsonObject& row);

    // The document a row belongs to, named as ledger rows name their source
    // (KaynakAdi, KaynakId): a voucher, a card spending (its first
    // instalment); else the row itself.
    static QPair<QString, qint64> documentOf(const Table& table, qint64 id, const QVariantMap& row);

    // A row's recorded form written straight as text, value by value: the
    // same bytes as rowJson() through QJsonDocument and rowHash() give,
    // without building either object (a save records every row it writes).
    // of() gives nothing for a value only the long way is sure to write as
    // the JSON writer does (an image, an unusual character).
    class RowText {
    public:
        static std::optional<RowText> of(const Table& table, const QVariantMap& row);
        // Every column, as rowJson().
        QByteArray json() const;
        // The columns whose value differs from the other row's, with the
        // key; empty when only the key is left.
        QList<int> changedFrom(const RowText& other) const;
        QByteArray json(const QList<int>& columns) const;
        QByteArray hash() const;

    private:
        struct Layout;
        static const Layout& layoutOf(const Table& table);
        const Layout* m_layout = nullptr;
        QList<QByteArray> m_values; // in the order the JSON writer puts keys
    };

    struct Entry {
        QString zaman; // UTC, ISO 8601
        QString kullanici;
        QString islem;
        QString tablo;
        qint64 kayitId = 0;
        QString belgeAdi;
        qint64 belgeId = 0;
        QString onceki; // JSON
        QString sonraki; // JSON
        QString eskiOzet; // the whole row's hash before
        QString satirOzet; // ... and after
        QString ozet;
    };
    // SHA-256 (hex) over the previous entry's hash and this entry's content.
    static QString chainHash(const QString& previous, const Entry& e);

    // Writes one baseline entry per audited table: its row count and a hash
    // over its rows. Runs in the caller's transaction.
    static void writeBaseline(Database& db, const std::function<void(int done, int total)>& progress = {});

    struct Problem {
        QString tablo;
        qint64 kayitId = 0;
        QString text;
    };
    // Every row changed, added or deleted outside the program and every
    // entry altered or removed; empty when the books are as recorded.
    static QList<Problem> verify(Database& db, const std::function<void(int done, int total)>& progress = {});

    struct Filter {
        QDate from;
        QDate to;
        QString table;
        qint64 id = 0; // a row of `table`, or a document when `document` is given
        QString document; // BelgeAdi
        QString user;
    };
    // The WHERE clause (" WHERE ...", or "" when nothing is filtered) with
    // its bound values.
    static QString where(const Filter& f, QVariantMap& params);

    // Before and after of an entry, column by column, in the table's order.
    struct Field {
        QString column;
        QString caption;
        QString before;
        QString after;
        bool changed = false;
    };
    static QList<Field> fields(const QString& table, const QString& onceki, const QString& sonraki);
};

} // namespace savu
