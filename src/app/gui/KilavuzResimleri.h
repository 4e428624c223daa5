// The manual's pictures, taken from the real program: every registered window
// opened on the company of the configuration (a demo company, `make manual`),
// drawn by the program itself and saved as "<window name>.png". Run by
// `savu --kilavuz-resimleri FOLDER`, a switch the help text does not show.
#pragma once

#include <QString>

namespace savu {

class AnaPencere;
class AppConfig;

class KilavuzResimleri {
public:
    // The program's exit code: 0 when every picture was written.
    static int take(AnaPencere* menu, const AppConfig& config, const QString& folder);
};

} // namespace savu
