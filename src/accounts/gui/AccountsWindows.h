// Registers the windows of the accounts subsystem with the window registry,
// under their instance names. main() calls this once at start-up.
#pragma once

namespace savu {

void registerAccountsWindows();

} // namespace savu
