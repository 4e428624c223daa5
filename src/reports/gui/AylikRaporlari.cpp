#include "reports/gui/AylikRaporlari.h"

#include "reports/gui/TAylikRap1.h"
#include "reports/gui/TCariBARap1.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerAylikRaporlari()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("AylikRap1"), [] { return new TAylikRap1; });
    r.registerWindow(QStringLiteral("CariBARap1"), [] { return new TCariBARap1; });
}

} // namespace savu
