// Registers the monthly vehicle report "AylikRap1" and the debt/receivable
// report "CariBARap1" with the window registry. main() calls this once at
// start-up; the main window's "Aylık Rapor" and "Cari B/A Raporu" commands
// are enabled by it.
#pragma once

namespace savu {

void registerAylikRaporlari();

} // namespace savu
