// The account ledger TBLHesap and everything that keeps figures in step with
// it: the one posting function, removal of a source's rows, the stored
// customer figures (CariBakiyeYenile), the live balance, the customer
// statement and the copying of a customer's title into the rows that carry it.
//
// Every operation that runs more than one statement runs in one transaction:
// a failure leaves the database as it was and the error reaches the caller.
#pragma once

#include "db/Database.h"
#include "db/LedgerTerms.h"

#include <QMap>
#include <QObject>
#include <optional>

namespace savu {

// Tells the shared customer list that stored figures changed. Many refreshes
// in one user action (a ten-leg voucher) reach the list as one signal, after
// the action has returned to the event loop.
class CustomerChanges : public QObject {
    Q_OBJECT
public:
    static CustomerChanges& instance();
    void touch();

signals:
    void changed();

private:
    bool m_pending = false;
};

// Per-customer sums of some ledger rows (NULL amounts counting as 0), keyed
// by the rows' CariKod: what those rows add to the stored figures.
struct CariToplam {
    Money borc;
    Money alacak;
};
using CariToplamlari = QMap<QString, CariToplam>;

class LedgerService {
public:
    explicit LedgerService(Database& db) : m_db(db) {}

    // Writes one ledger row with exactly the columns given (names of
    // TBLHesap; values Money, QDate, QString, int...). Columns not given stay
    // NULL. Checked against the schema: an over-long text is refused and
    // nothing is written. Returns the new row's Id.
    qint64 post(const QVariantMap& columns);
    // Several rows (a document's legs) at once: on the server one statement
    // for all rows of the same columns. Returns their Ids in order.
    QList<qint64> post(const QList<QVariantMap>& rows);

    // Removes every row a source posted; returns how many.
    int removeBySource(const QString& kaynakAdi, qint64 kaynakId);

    // Makes a source's rows what `rows` says (in their order), writing only
    // what differs: a row whose new form is what it holds is not written at
    // all, one that differs keeps its Id and has only the differing columns
    // changed (columns a new form leaves out become NULL, as on a new row),
    // surplus rows go and missing ones are posted. The stored customer
    // figures move by the difference. One transaction; on the server the
    // source's rows are locked before they are compared.
    void repost(const QString& kaynakAdi, qint64 kaynakId, const QList<QVariantMap>& rows);

    // Rewrites CariBorc, CariAlacak and CariBakiye of the cards with this code
    // from the ledger sums (no rows: 0, 0, 0). An empty code touches only the
    // cards whose code is empty.
    void CariBakiyeYenile(const QString& cariKod);
    // The same for several codes, in one transaction (duplicates are done once).
    void CariBakiyeYenile(const QStringList& cariKodlar);

    // The sums of a source's rows per customer (rows without a code left
    // out). Read before removeBySource, they are what the removal takes away.
    CariToplamlari sourceSums(const QString& kaynakAdi, qint64 kaynakId);

    // Moves the stored figures of each customer by the difference between
    // what a change wrote (`eklenen`) and what it removed (`silinen`), in
    // one transaction, without re-summing the customer's rows: a voucher's
    // save touches ten customers of perhaps ten thousand rows each. A card
    // whose stored figures were never computed (NULL) gets them computed in
    // full instead. Equal to CariBakiyeYenile of the same customers whenever
    // the stored figures agreed with the ledger before the change; that full
    // refresh stays for repairs and the debt/receivable report's check.
    void CariBakiyeKaydir(const CariToplamlari& silinen, const CariToplamlari& eklenen);

    // Sum of Borc minus Alacak of the customer's rows, NULL counting as 0;
    // nothing when the customer has no rows.
    std::optional<Money> liveBalance(const QString& cariKod);

    // The customer's rows by date, document number, then Id: the account
    // report's order, so that every running balance agrees. Columns as in
    // TBLHesap.
    QSqlQuery statement(const QString& cariKod);
    static QString statementSql();

    // Every customer card with its live balance in the column "Bakiye"
    // (NULL for a customer without rows). Filters and order are the caller's:
    // the text ends after the FROM clause with the table alias "Cari".
    static QString customerListSql();

    // Copies the title into the customer's ledger rows and into the trip
    // voucher legs 1 to 10 that carry its code, in one transaction.
    void propagateTitle(const QString& cariKod, const QString& cariUnv);

    // A customer card's save: the title propagation and the card's own write
    // in one transaction. `id` 0 inserts a new card. Returns the card's Id.
    // The caller re-reads its lists: the stored figures do not change.
    qint64 saveCustomerCard(qint64 id, const QVariantMap& card);

private:
    // The message of a customer figure that would leave the money range.
    static QString tooLarge(const QString& cariKod);
    struct Figures {
        qint64 cardId;
        Money borc;
        Money alacak;
        Money bakiye;
    };
    // A card's new figures; refused with the customer named when the
    // balance would leave the money range.
    static Figures figuresOf(qint64 cardId, const QString& cariKod, Money borc, Money alacak);
    void writeFigures(const QList<Figures>& figures);

    Database& m_db;
};

} // namespace savu
