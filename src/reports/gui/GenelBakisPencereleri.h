// Registers "Genel Bakış" ("GenelBakis1") with the window registry, and the
// after-connect step that brings its obligations tab forward when something
// is overdue or falls due within a week (unless the company turned that
// off). main() calls this once at start-up.
#pragma once

namespace savu {

void registerGenelBakis();

} // namespace savu
