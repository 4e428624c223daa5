#include "cards/gui/CardsWindows.h"

#include "cards/gui/TKartHar1.h"
#include "cards/gui/TKartOdeme1.h"
#include "cards/gui/TKrediKartForm1.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerCardsWindows()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("KrediKartForm1"), [] { return new TKrediKartForm1; });
    r.registerWindow(QStringLiteral("KartHar1"), [] { return new TKartHar1; });
    r.registerWindow(QStringLiteral("KartOdeme1"), [] { return new TKartOdeme1; });
}

} // namespace savu
