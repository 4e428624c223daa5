#include "reports/gui/GenelBakisPencereleri.h"

#include "db/Database.h"
#include "reports/Yukumlulukler.h"
#include "reports/gui/TGenelBakis1.h"
#include "ui/WindowRegistry.h"

#include <QDate>
#include <QTimer>

namespace savu {

void registerGenelBakis()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("GenelBakis1"), [] { return new TGenelBakis1; });
    // Labelled: a failure to read is told, and the connection goes on.
    r.addAfterConnect(QStringLiteral("Yükümlülükler okunamadı: "), [] {
        if (!Yukumlulukler::uyariGerekli(Database::shared(), QDate::currentDate()))
            return;
        // After the login dialog has closed, over the main window.
        QTimer::singleShot(0, [] {
            WindowRegistry& w = WindowRegistry::instance();
            if (auto* pencere = w.window<TGenelBakis1>(QStringLiteral("GenelBakis1"))) {
                pencere->yukumlulukleriGoster();
                w.show(QStringLiteral("GenelBakis1"));
            }
        });
    });
}

} // namespace savu
