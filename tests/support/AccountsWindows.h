// What the tests of the ledger list ("Hesap İşlemleri") and of the dialogs
// it opens set up alike: a clean window registry with the accounts windows
// in it for each test, the list opened as from its menu command, and a
// customer's stored figures.
#pragma once

#include "accounts/gui/AccountsWindows.h"
#include "accounts/gui/HesapIslemListesi.h"
#include "db/Money.h"
#include "support/TestCompany.h"
#include "support/Widgets.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

namespace savu::test {

// From a test's init(): the accounts windows registered anew, no scripted
// answers left over.
inline void registerAccountsWindowsAfresh()
{
    WindowRegistry::instance().clear();
    registerAccountsWindows();
    Messages::script();
}

// From a test's cleanup(): no window nor shared list outlives its company.
inline void dropAccountsWindows()
{
    WindowRegistry::instance().clear();
    SharedLists::instance().clearAll();
}

inline HesapIslemListesi* openLedgerList()
{
    return showRegistered<HesapIslemListesi>(QStringLiteral("HesapIslem1"));
}

// A stored figure of the customer card `code` ("CariBorc", "CariBakiye", ...).
inline Money storedFigure(TestCompany& c, const QString& column, const QString& code)
{
    return Money::fromVariant(
        c.db().scalar(QStringLiteral("SELECT %1 FROM TBLCari WHERE CariKod=:k").arg(column), { { "k", code } }));
}

} // namespace savu::test
