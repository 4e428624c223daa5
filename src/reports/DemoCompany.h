// A realistic, reproducible demo company: Turkish customers, vehicles, staff,
// definitions, trip vouchers, cards, and ledger rows of every kind spread over
// several years. Used for trying the program, by the benchmarks and by tests
// that need volume. The same options always give the same data.
#pragma once

#include <QDate>
#include <functional>

namespace savu {

class Database;

struct DemoOptions {
    qint64 ledgerRows = 10000;
    int customers = 700;
    int vehicles = 25;
    int personnel = 20;
    QDate firstDay = QDate(2022, 1, 1);
    QDate lastDay = QDate(2026, 11, 30);
    quint32 seed = 20261212;
};

class DemoCompany {
public:
    // Fills an empty, open company in one transaction. `progress` gets the
    // ledger rows written so far.
    static void fill(Database& db, const DemoOptions& options, const std::function<void(qint64)>& progress = {});
};

} // namespace savu
