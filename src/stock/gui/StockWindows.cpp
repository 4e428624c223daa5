/*
 * Registers a factory for each of the three stock windows with the shared WindowRegistry, under
 * the object name each window also gives itself, so other code opens them by that name.
 */
#include "stock/gui/StockWindows.h"

#include "stock/gui/StokArama.h"
#include "stock/gui/StokFiyatPenceresi.h"
#include "stock/gui/StokKartPenceresi.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerStockWindows()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("StokKart1"), [] { return new StokKartPenceresi; });
    r.registerWindow(QStringLiteral("StokBul1"), [] { return new StokArama; });
    r.registerWindow(QStringLiteral("StkFiyat1"), [] { return new StokFiyatPenceresi; });
}

} // namespace savu
