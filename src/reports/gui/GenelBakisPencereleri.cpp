#include "reports/gui/GenelBakisPencereleri.h"

#include "db/Database.h"
#include "reports/Yukumlulukler.h"
#include "reports/gui/GenelBakisPenceresi.h"
#include "ui/WindowRegistry.h"

#include <QDate>
#include <QTimer>

namespace savu {

void registerGenelBakis()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("GenelBakis1"), [] { return new GenelBakisPenceresi; });
    // Labelled: a failure to read is told, and the connection goes on.
    r.addAfterConnect(QStringLiteral("Yükümlülükler okunamadı: "), [] {
        if (!Yukumlulukler::uyariGerekli(Database::shared(), QDate::currentDate()))
            return;
        // After the login dialog has closed, over the main window.
        QTimer::singleShot(0, [] {
            WindowRegistry& w = WindowRegistry::instance();
            if (auto* pencere = w.window<GenelBakisPenceresi>(QStringLiteral("GenelBakis1"))) {
                pencere->yukumlulukleriGoster();
                w.show(QStringLiteral("GenelBakis1"));
            }
        });
    });
}

} // namespace savu
