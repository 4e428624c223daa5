// What falls due: each vehicle's inspection, the end of its comprehensive
// insurance and its traffic insurance (the dates on the vehicle card), and
// the credit-card instalments by their due dates. Overdue ones come first,
// oldest first, then the coming ones by date.
//
// A card's payments are not tied to instalments; they settle its oldest
// instalments first. An instalment is listed with what of it is still
// unpaid, and one that the payments cover is not listed at all, so an
// instalment that lies behind the day is overdue only while it is unpaid.
// A vehicle date that lies behind the day stays overdue until the card
// carries the next one.
//
// At start, the list is shown when something is overdue or falls due within
// a week, unless the company switched that off.
#pragma once

#include "db/Money.h"
#include "reports/ReportDataset.h"

#include <QDate>
#include <QList>
#include <optional>

namespace savu {

class Database;

struct Yukumluluk {
    enum class Tur { Muayene, Kasko, TrafikSigortasi, KartTaksiti };

    Tur tur = Tur::Muayene;
    QDate tarih;
    QString konu; // the plate, or the card's name
    QString aciklama;
    std::optional<Money> tutar; // instalments only: what is still unpaid
    QString plaka; // the vehicle, or the plate a card spending was for
    qint64 kaynakId = 0; // TBLArac.Id or TBLKartHareket.Id

    QString turAdi() const;
    // Days from `bugun` to the date; negative when overdue.
    int kalanGun(const QDate& bugun) const { return int(bugun.daysTo(tarih)); }
    bool gecikmis(const QDate& bugun) const { return tarih < bugun; }
};

class Yukumlulukler {
public:
    static inline const QString UyariAnahtari = QStringLiteral("YukumlulukUyarisi");
    static constexpr int VarsayilanGun = 60;
    static constexpr int UyariGunu = 7;

    // Everything overdue at `bugun` and everything due up to `gun` days
    // after it. Throws AppError when `gun` is negative or a read fails.
    static QList<Yukumluluk> liste(Database& db, const QDate& bugun, int gun = VarsayilanGun);

    // The start-up reminder: on unless the company turned it off.
    static bool acilistaGoster(Database& db);
    static void setAcilistaGoster(Database& db, bool goster);
    // True when the reminder is on and something is overdue at `bugun` or
    // falls due within a week.
    static bool uyariGerekli(Database& db, const QDate& bugun);

    // The list as rows for a file: date, kind, subject, note, amount, days.
    static ReportDataset veriler(const QList<Yukumluluk>& liste, const QDate& bugun);
};

} // namespace savu
