#include "stock/gui/StockWindows.h"

#include "stock/gui/TStkFiyat1.h"
#include "stock/gui/TStokBul1.h"
#include "stock/gui/TStokKart1.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerStockWindows()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("StokKart1"), [] { return new TStokKart1; });
    r.registerWindow(QStringLiteral("StokBul1"), [] { return new TStokBul1; });
    r.registerWindow(QStringLiteral("StkFiyat1"), [] { return new TStkFiyat1; });
}

} // namespace savu
