// Registers the credit-card windows with the window registry under their
// instance names: "KrediKartForm1" (the cards, their movements and
// figures), "KartHar1" (a spending) and "KartOdeme1" (a payment). main()
// calls this once at start-up.
#pragma once

namespace savu {

void registerCardsWindows();

} // namespace savu
