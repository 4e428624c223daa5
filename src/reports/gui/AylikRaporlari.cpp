/*
 * Registers the monthly report dialog and the debt/receivable window under the object names their
 * constructors set, each made by a factory lambda.
 */
#include "reports/gui/AylikRaporlari.h"

#include "reports/gui/AylikRaporPenceresi.h"
#include "reports/gui/CariBARaporPenceresi.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerAylikRaporlari()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("AylikRap1"), [] { return new AylikRaporPenceresi; });
    r.registerWindow(QStringLiteral("CariBARap1"), [] { return new CariBARaporPenceresi; });
}

} // namespace savu
