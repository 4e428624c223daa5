/*
 * One process-wide set of actions, each empty until installed.
 */
#include "ui/PrintActions.h"

namespace savu {

PrintActions& PrintActions::instance()
{
    static PrintActions actions;
    return actions;
}

} // namespace savu
