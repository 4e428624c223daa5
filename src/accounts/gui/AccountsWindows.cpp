/*
 * Fills the window registry with one factory for each instance name, so a window is created only
 * when it is opened under that name. The shared lists' after-connect steps are registered before
 * any window.
 */
#include "accounts/gui/AccountsWindows.h"

#include "accounts/gui/AktarimPenceresi.h"
#include "accounts/gui/AracGiderPenceresi.h"
#include "accounts/gui/BankaAktarimPenceresi.h"
#include "accounts/gui/AracKartPenceresi.h"
#include "accounts/gui/CariArama.h"
#include "accounts/gui/CariKartPenceresi.h"
#include "accounts/gui/CokluHesapPenceresi.h"
#include "accounts/gui/HesapGirisFormlari.h"
#include "accounts/gui/HesapIslemListesi.h"
#include "accounts/gui/IslemTanimlariPenceresi.h"
#include "accounts/gui/PersonelKartPenceresi.h"
#include "ui/SharedLists.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerAccountsWindows()
{
    // The shared lists these windows own are read when the connection is made.
    SharedLists::registerAfterConnectSteps();
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("CariIslemTan1"), [] { return new IslemTanimlariPenceresi; });
    r.registerWindow(QStringLiteral("CariKart"), [] { return new CariKartPenceresi; });
    r.registerWindow(QStringLiteral("CariBul1"), [] { return new CariArama; });
    r.registerWindow(QStringLiteral("PersonelKart1"), [] { return new PersonelKartPenceresi; });
    r.registerWindow(QStringLiteral("AracKart1"), [] { return new AracKartPenceresi; });
    r.registerWindow(QStringLiteral("HesapIslem1"), [] { return new HesapIslemListesi; });
    // One entry dialog for each row of HesapGirisi::turler(), under its formAdi. The kind is
    // captured by value, so each factory opens the dialog of its own kind.
    for (const GirisTanimi& t : HesapGirisi::turler())
        r.registerWindow(t.formAdi, [tur = t.tur] { return yeniGirisFormu(tur); });
    r.registerWindow(QStringLiteral("CokluHesap1"), [] { return new CokluHesapPenceresi; });
    r.registerWindow(QStringLiteral("AracGider1"), [] { return new AracGiderPenceresi; });
    r.registerWindow(QStringLiteral("Aktarim1"), [] { return new AktarimPenceresi; });
    r.registerWindow(QStringLiteral("BankaAktarim1"), [] { return new BankaAktarimPenceresi; });
}

} // namespace savu
