/*
 * Gives the history window three callbacks built on GeriGetirme: the kind of a document by its
 * name, what blocks restoring it, and the restore itself, which returns its message text. Then
 * registers the window under GecmisPenceresi::Ad.
 */
#include "reports/gui/GecmisPencereleri.h"

#include "reports/GeriGetirme.h"
#include "ui/GecmisPenceresi.h"
#include "ui/WindowRegistry.h"

namespace savu {

void registerGecmis()
{
    GecmisPenceresi::setGeriGetirme({ [](const QString& belgeAdi) { return GeriGetirme::turu(belgeAdi); },
        [](Database& db, const QString& belgeAdi, qint64 belgeId) { return GeriGetirme(db).engel(belgeAdi, belgeId); },
        [](Database& db, const QString& belgeAdi, qint64 belgeId) {
            return GeriGetirme(db).geriGetir(belgeAdi, belgeId).metin;
        } });
    WindowRegistry::instance().registerWindow(GecmisPenceresi::Ad, [] { return new GecmisPenceresi; });
}

} // namespace savu
