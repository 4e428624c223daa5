/*
 * Registers the factories of the two trip-voucher windows, each building a new window when its
 * name is asked for.
 */
#include "trips/gui/TripWindows.h"

#include "db/Database.h"
#include "trips/gui/GunlukFisListesi.h"
#include "trips/gui/GunlukFisPenceresi.h"
#include "ui/PrintActions.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerTripsWindows()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("GuFisler1"), [] {
        auto* list = new GunlukFisListesi;
        // Without a voucher print action the list gets no print callback; the callback passes the
        // shared database, the voucher id and the list itself to that action.
        if (const auto& print = PrintActions::instance().voucher)
            list->setYazdir([list, print](qint64 id) { print(Database::shared(), id, list); });
        return list;
    });
    r.registerWindow(QStringLiteral("GunlukForm1"), [] { return new GunlukFisPenceresi; });
}

} // namespace savu
