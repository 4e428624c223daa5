#include "docnumbers/gui/DocNumberWindows.h"

#include "docnumbers/gui/TFaturaNo1.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerDocNumberWindows()
{
    WindowRegistry::instance().registerWindow(QStringLiteral("FaturaNo1"), [] { return new TFaturaNo1; });
}

} // namespace savu
