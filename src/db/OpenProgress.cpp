/*
 * Keeps one process-wide listener in a function-local static. report calls it only when one is
 * set, and listened tells whether one is set.
 */
#include "db/OpenProgress.h"

namespace savu {

namespace {

    OpenProgress::Listener& listener()
    {
        static OpenProgress::Listener l;
        return l;
    }

} // namespace

void OpenProgress::setListener(Listener l)
{
    listener() = std::move(l);
}

void OpenProgress::report(const QString& what, int done, int total)
{
    if (listener())
        listener()(what, done, total);
}

bool OpenProgress::listened()
{
    return bool(listener());
}

} // namespace savu
