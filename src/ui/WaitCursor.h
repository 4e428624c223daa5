// The busy cursor for the length of a scope; it comes back also when the
// work throws, before the error box shows.
#pragma once

#include <QApplication>

namespace savu {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace savu
