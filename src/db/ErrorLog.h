// The technical side of the errors the user was shown: the engine's own
// words and the statement, with the time. The user reads a Turkish sentence;
// whoever helps the firm reads this file (in the user's data folder, for the
// owner only).
#pragma once

#include <QString>

namespace savu {

class AppError;

namespace ErrorLog {

    QString path();
    // Appends the error when it carries a detail; never throws.
    void write(const AppError& error);

} // namespace ErrorLog
} // namespace savu
