// Printing that windows below the report engine ask for: the voucher list's
// "Fiş Yazdır", the personnel card's list, the card window's statement. The
// report engine sits above those windows, so it installs these actions at
// start (installPrintActions) instead of the windows reaching up to it. A
// window whose action is not installed keeps its print button disabled, as
// any command without a handler.
#pragma once

#include <QDate>
#include <functional>

class QWidget;

namespace savu {

class Database;

struct PrintActions {
    // One voucher of TBLGunluk with its legs, totals and costs.
    std::function<void(Database&, qint64 voucherId, QWidget* parent)> voucher;
    // Every row of TBLPersonel.
    std::function<void(Database&, QWidget* parent)> personnelList;
    // A card's statement for the period due on `periodDue`.
    std::function<void(Database&, qint64 cardId, QDate periodDue, QWidget* parent)> cardStatement;
    // The statement's template in the designer, tried on the card's rows.
    std::function<void(Database&, qint64 cardId, QWidget* parent)> designCardStatement;

    static PrintActions& instance();
};

} // namespace savu
