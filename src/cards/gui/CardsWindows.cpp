/*
 * Binds three window names to factories that create the card list window, the spending window and
 * the payment window, each time the registry asks for one.
 */
#include "cards/gui/CardsWindows.h"

#include "cards/gui/KartHarcamaPenceresi.h"
#include "cards/gui/KartOdemePenceresi.h"
#include "cards/gui/KrediKartPenceresi.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerCardsWindows()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("KrediKartForm1"), [] { return new KrediKartPenceresi; });
    r.registerWindow(QStringLiteral("KartHar1"), [] { return new KartHarcamaPenceresi; });
    r.registerWindow(QStringLiteral("KartOdeme1"), [] { return new KartOdemePenceresi; });
}

} // namespace savu
