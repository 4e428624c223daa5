/*
 * Binds the name "HesapRap1" in the window registry to a factory that builds a new
 * HesapRaporPenceresi.
 */
#include "reports/gui/HesapRaporuWindows.h"

#include "reports/gui/HesapRaporPenceresi.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerHesapRaporu()
{
    WindowRegistry::instance().registerWindow(QStringLiteral("HesapRap1"), [] { return new HesapRaporPenceresi; });
}

} // namespace savu
