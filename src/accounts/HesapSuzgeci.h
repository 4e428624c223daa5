// Which ledger rows a figure stands for: a plate, a customer, a period, a
// kind, a transaction type, one side. The overview's figures open the ledger
// list filtered by one of these, so that the rows shown are exactly the rows
// summed; the condition is built here once, with bound values only.
#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace savu {

struct HesapSuzgeci {
    enum class Taraf { Hepsi, Borc, Alacak };

    QString plaka; // empty: any
    QString cariKod; // empty: any
    QDate bas; // invalid: from the first row
    QDate bit; // invalid: up to the last row; the day counts whole
    QString tipi; // empty: any kind
    bool tipiHaric = false; // true: every kind but `tipi`
    std::optional<QString> islemTuru; // set: this transaction type only (empty: none given)
    Taraf taraf = Taraf::Hepsi; // rows with a debit, rows with a credit, or all
    QString baslik; // what the list's caption says it shows

    bool bos() const;
    // The condition for TBLHesap without "WHERE"; empty when there is none.
    // Its values go into `params` (keys beginning with "pS").
    QString kosul(QVariantMap& params) const;
};

} // namespace savu
