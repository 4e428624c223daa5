// Registers the stock windows: "StokKart1" (the stock cards, menu
// "Kartlar" → "Stok Kartı", shown when the company turned the stock cards
// on), "StkFiyat1" (a card's price history) and "StokBul1" (the stock
// search). main() calls this once at start-up.
#pragma once

namespace savu {

void registerStockWindows();

} // namespace savu
