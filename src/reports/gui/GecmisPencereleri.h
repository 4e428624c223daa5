// Registers "Değişiklik Geçmişi" ("Gecmis1") with the window registry and
// hands it "Geri Getir", which writes a deleted document again through the
// services of every room (GeriGetirme): the history window belongs to the
// window kit, below them. main() calls this once at start-up.
#pragma once

namespace savu {

void registerGecmis();

} // namespace savu
