// "Genel Bakış": the morning questions of a small trucking firm answered
// from the one ledger, for a chosen period: what each vehicle earned and
// spent, and who owes what since when.
//
// A vehicle's figures are the monthly vehicle report's own (AylikRapor), so
// the two never disagree: income is the gross amount of the customer debit
// rows carrying its plate, with the VAT in it shown apart; expenses are the
// credit amounts of its other rows, per transaction type, and the card
// spendings made for it; profit is the income without VAT less expenses, as
// the monthly report's. The vehicles are those on the vehicle cards and any
// other plate the period's rows or card spendings carry.
//
// A customer's figures: what was billed (debits) and collected (credits) in
// the period, the balance at the period's last day, and the date and age of
// the oldest debit still open at that day (oldest debits settled first, as
// in the statement). Listed are the customers with rows in the period or a
// balance at its end.
//
// Each figure names the ledger rows behind it (HesapSuzgeci), so the ledger
// list can show exactly those.
#pragma once

#include "accounts/HesapSuzgeci.h"
#include "reports/AylikRapor.h"
#include "reports/ReportDataset.h"

#include <QList>

namespace savu {

class Database;

struct AracOzeti {
    AylikRaporSonucu rapor;

    const QString& plaka() const { return rapor.plaka; }
    Money gelir() const { return rapor.gelirler; }
    Money kdv() const { return rapor.kdvTutar; }
    Money netGelir() const { return rapor.netGelir(); }
    Money gider() const { return rapor.giderToplami(); }
    Money kar() const { return rapor.kalan(); }
};

struct CariOzeti {
    QString kod;
    QString unvan;
    Money borc; // billed in the period
    Money alacak; // collected in the period
    Money bakiye; // at the period's last day
    QDate enEskiAcikBorc; // invalid: nothing open
    int yas = -1; // days of that debit at the last day; -1: nothing open
};

struct GenelBakisSonucu {
    QDate bas; // invalid: from the first row
    QDate bit;
    QList<AracOzeti> araclar; // by plate
    QList<CariOzeti> cariler; // by code

    Money toplamGelir() const;
    Money toplamNetGelir() const;
    Money toplamGider() const;
    Money toplamKar() const;
};

class GenelBakis {
public:
    // Throws AppError: no last day, a first day after the last, a failed read.
    static GenelBakisSonucu hesapla(Database& db, const QDate& bas, const QDate& bit);

    // The two tables as the window shows them, for files: a row per vehicle
    // (its expense lines under it, by type) and a row per customer.
    static ReportDataset araclarVerisi(const GenelBakisSonucu& s);
    static ReportDataset carilerVerisi(const GenelBakisSonucu& s);

    // Plates of the vehicle cards and of the period's rows, in order.
    static QStringList plakalar(Database& db, const QDate& bas, const QDate& bit);

    // The rows behind a figure.
    enum class AracKalemi { Hepsi, Gelir, Gider };
    static HesapSuzgeci aracSatirlari(
        const QString& plaka, const QDate& bas, const QDate& bit, AracKalemi kalem = AracKalemi::Hepsi);
    // One expense line of a vehicle.
    static HesapSuzgeci giderSatirlari(
        const QString& plaka, const QString& islemTuru, const QDate& bas, const QDate& bit);
    enum class CariKalemi { Borc, Alacak, Bakiye };
    static HesapSuzgeci cariSatirlari(const CariOzeti& cari, const QDate& bas, const QDate& bit, CariKalemi kalem);
};

} // namespace savu
