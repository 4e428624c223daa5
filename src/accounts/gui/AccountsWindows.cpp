#include "accounts/gui/AccountsWindows.h"

#include "accounts/gui/TCariIslemTan1.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerAccountsWindows()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("CariIslemTan1"), [] { return new TCariIslemTan1; });
}

} // namespace savu
