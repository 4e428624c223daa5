// The data of each printed report, read from the company database with bound
// parameters. Windows that already hold their rows (the account report's
// filtered list) may hand those over instead; these are what the prints,
// the designer's live preview and `savu-cli report` use.
#pragma once

#include "reports/ReportDataset.h"

#include <QDate>

namespace savu {

class Database;
struct HesapRaporFiltresi;

class RaporVerileri {
public:
    // One trip voucher: its header fields (plate, date, stored totals, costs,
    // note) as header values, its filled legs as rows. Throws AppError when
    // there is no such voucher.
    static ReportDataset gunlukFis(Database& db, qint64 voucherId);
    // The vouchers of a period (empty dates: no bound), with stored totals.
    static ReportDataset gunlukRapor(Database& db, const QDate& from = {}, const QDate& to = {}, int maxRows = -1);
    // The account report (HesapRaporu): every ledger row with a title, or
    // those the filters choose, with the running balance (Bakiye).
    static ReportDataset hesapRaporu(Database& db, int maxRows = -1);
    static ReportDataset hesapRaporu(Database& db, const HesapRaporFiltresi& filtre, int maxRows = -1);
    // Customers whose ledger balance is not zero: debtors, creditors or both,
    // whose title begins with `titlePrefix`.
    static ReportDataset borcAlacak(
        Database& db, bool debtors = true, bool creditors = true, const QString& titlePrefix = {});
    // One plate's expense lines per transaction type over a period (both days
    // whole; no first day: everything up to the last), with the income, the
    // remainder and the monthly sheet's figures as header (AylikRapor).
    // Throws AppError without a last day.
    static ReportDataset aylikRapor(Database& db, const QString& plate, const QDate& from, const QDate& to);
    static ReportDataset personelListesi(Database& db);
    // A card's movements (of one statement due date, when given) with the card.
    static ReportDataset kartEkstresi(Database& db, qint64 cardId, const QDate& due = {});

    // Data for a report by template name when no window supplies it: the
    // latest voucher, the latest monthly sheet, the first card, the first
    // customer's statement up to today, all rows.
    // `id` picks the voucher, card or customer when not 0.
    // `maxRows` bounds the long lists (ledger, vouchers): the designer needs a
    // page or two to show, not a million rows.
    static ReportDataset sample(Database& db, const QString& reportName, qint64 id = 0, int maxRows = -1);
};

} // namespace savu
