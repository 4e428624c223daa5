// Registers the windows of the accounts subsystem with the window registry,
// under their instance names ("CariKart", "CariBul1", "PersonelKart1",
// "AracKart1", "CariIslemTan1"), and the after-connect steps that read the
// shared look-up lists (SharedLists). main() calls this once at start-up.
#pragma once

namespace savu {

void registerAccountsWindows();

} // namespace savu
