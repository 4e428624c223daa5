/*
 * Registers under "FaturaNo1" a factory that builds a new BelgeNoPenceresi on each call.
 */
#include "docnumbers/gui/DocNumberWindows.h"

#include "docnumbers/gui/BelgeNoPenceresi.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerDocNumberWindows()
{
    WindowRegistry::instance().registerWindow(QStringLiteral("FaturaNo1"), [] { return new BelgeNoPenceresi; });
}

} // namespace savu
