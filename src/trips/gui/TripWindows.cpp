#include "trips/gui/TripWindows.h"

#include "db/Database.h"
#include "reports/gui/ReportWindows.h"
#include "trips/gui/TGuFisler1.h"
#include "trips/gui/TGunlukForm1.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerTripsWindows()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("GuFisler1"), [] {
        auto* list = new TGuFisler1;
        list->setYazdir([list](qint64 id) { previewVoucher(Database::shared(), id, list); });
        return list;
    });
    r.registerWindow(QStringLiteral("GunlukForm1"), [] { return new TGunlukForm1; });
}

} // namespace savu
