// Long work (copying and checking a large company file) off the windows'
// thread: the windows keep painting, a small box says what is going on when
// the work takes longer than a moment, and what the user types or clicks
// meanwhile waits until it is done. What the work throws is thrown again
// here, on the caller's thread. The work must open its own connections.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace savu {

void runInBackground(QWidget* parent, const QString& label, const std::function<void()>& work);

} // namespace savu
