// Vehicle expenses: one vehicle's expenses of one day posted at once, one
// line per transaction definition marked "Seçim" (fuel, tolls, repairs...).
// Each line with an amount becomes a miscellaneous payment ("Muh. Tediye")
// of the vehicle under the definition's name, which the monthly vehicle
// report counts among the vehicle's expenses.
//
// The rows of one save share one source key: the Id of the first of them,
// which no other save can ever have been given. The rows and the key are
// written in one transaction.
#pragma once

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace savu {

struct AracGiderSatiri {
    QString tanim; // the definition's name, the row's IslemTuru
    Money tutar;
};

struct AracGiderFisi {
    QDate tarih;
    QString plaka;
    QString aciklama;
    QList<AracGiderSatiri> satirlar;
};

class AracGiderService {
public:
    explicit AracGiderService(Database& db)
        : m_db(db)
    {
    }

    // One line per marked definition, in the order of the definitions' Id,
    // each with the amount 0. Empty when no definition is marked.
    QList<AracGiderSatiri> yeniSatirlar();

    // Throws AppError for expenses that cannot be posted: no date, no
    // vehicle, a negative amount.
    static void dogrula(const AracGiderFisi& f);

    // Posts the lines with an amount; lines at 0 are skipped. Returns the
    // source key shared by the rows, 0 when no line had an amount (nothing
    // written). On an error nothing is written.
    qint64 kaydet(const AracGiderFisi& f);
    // The ledger row a line posts, without its source key (the Id of the
    // save's first row, written once that row has one).
    static QVariantMap kolonlar(const AracGiderFisi& f, const AracGiderSatiri& s);

private:
    Database& m_db;
};

} // namespace savu
