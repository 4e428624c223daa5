#include "trips/gui/TripWindows.h"

#include "trips/gui/TGuFisler1.h"
#include "trips/gui/TGunlukForm1.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerTripsWindows()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("GuFisler1"), [] { return new TGuFisler1; });
    r.registerWindow(QStringLiteral("GunlukForm1"), [] { return new TGunlukForm1; });
}

} // namespace savu
