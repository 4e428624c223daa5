#include "reports/gui/HesapRaporuWindows.h"

#include "reports/gui/THesapRap1.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerHesapRaporu()
{
    WindowRegistry::instance().registerWindow(QStringLiteral("HesapRap1"), [] { return new THesapRap1; });
}

} // namespace savu
