// Registers the windows of the accounts subsystem with the window registry,
// under their instance names ("CariKart", "CariBul1", "PersonelKart1",
// "AracKart1", "CariIslemTan1", the ledger list "HesapIslem1" and its entry
// dialogs "CariBorcForm1", "CariAlacakForm1", "PerBorcForm1", "PerAlacakForm1",
// "MuhTahForm1", "MuhTedForm1", the multi-line entry "CokluHesap1" and the
// vehicle expenses "AracGider1", the import from a spreadsheet "Aktarim1"), and the after-connect steps that read the
// shared look-up lists (SharedLists). main() calls this once at start-up.
#pragma once

namespace savu {

void registerAccountsWindows();

} // namespace savu
