// Registers the account report window "HesapRap1" with the window registry.
// main() calls this once at start-up; the ledger list's "Rapor" (and the
// main window's "Hesap Raporu") open it once it is registered.
#pragma once

namespace savu {

void registerHesapRaporu();

} // namespace savu
