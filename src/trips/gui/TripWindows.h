// Registers the trip-voucher windows with the window registry: the list
// "GuFisler1" and the voucher window "GunlukForm1", both on the program's
// shared connection. main() calls it once, before any window is shown.
#pragma once

namespace savu {

void registerTripsWindows();

} // namespace savu
