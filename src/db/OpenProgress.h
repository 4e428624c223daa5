// How far long work on opening a company has got: the history's baseline
// over every row of an older company takes seconds on a large one. The
// program's login listens (a progress bar); the command-line tool and the
// tests do not, and nothing is reported when opening is quick.
#pragma once

#include <QString>
#include <functional>

namespace savu {

class OpenProgress {
public:
    using Listener = std::function<void(const QString& what, int done, int total)>;
    // Installed around an open() by whoever shows it; empty: nobody listens.
    static void setListener(Listener listener);
    static void report(const QString& what, int done, int total);
    static bool listened();
};

} // namespace savu
