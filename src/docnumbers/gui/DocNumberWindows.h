// Registers the document-number window "FaturaNo1" ("Belge No Düzenle",
// menu "İşlemler" → "Belge No", toolbar "No Düzenle"). main() calls this
// once at start-up.
#pragma once

namespace savu {

void registerDocNumberWindows();

} // namespace savu
