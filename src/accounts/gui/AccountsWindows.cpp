#include "accounts/gui/AccountsWindows.h"

#include "accounts/gui/HesapGirisFormlari.h"
#include "accounts/gui/TAracGider1.h"
#include "accounts/gui/TAracKart1.h"
#include "accounts/gui/TCariBul1.h"
#include "accounts/gui/TCariIslemTan1.h"
#include "accounts/gui/TCariKart.h"
#include "accounts/gui/TCokluHesap1.h"
#include "accounts/gui/THesapIslem1.h"
#include "accounts/gui/TPersonelKart1.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerAccountsWindows()
{
    // The shared lists these windows own are read when the connection is made.
    SharedLists::registerAfterConnectSteps();
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("CariIslemTan1"), [] { return new TCariIslemTan1; });
    r.registerWindow(QStringLiteral("CariKart"), [] { return new TCariKart; });
    r.registerWindow(QStringLiteral("CariBul1"), [] { return new TCariBul1; });
    r.registerWindow(QStringLiteral("PersonelKart1"), [] { return new TPersonelKart1; });
    r.registerWindow(QStringLiteral("AracKart1"), [] { return new TAracKart1; });
    r.registerWindow(QStringLiteral("HesapIslem1"), [] { return new THesapIslem1; });
    for (const GirisTanimi& t : HesapGirisi::turler())
        r.registerWindow(t.formAdi, [tur = t.tur] { return yeniGirisFormu(tur); });
    r.registerWindow(QStringLiteral("CokluHesap1"), [] { return new TCokluHesap1; });
    r.registerWindow(QStringLiteral("AracGider1"), [] { return new TAracGider1; });
}

} // namespace savu
