#include "reports/gui/GenelBakisPencereleri.h"

#include "db/Database.h"
#include "reports/Yukumlulukler.h"
#include "reports/gui/GenelBakisPenceresi.h"
#include "ui/WindowRegistry.h"

#include <QDate>
#include <QMainWindow>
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
                // Below the main window's menus and toolbar, which stay in
                // reach (without a window manager nothing else moves it).
                if (auto* ana = qobject_cast<QMainWindow*>(w.window(QStringLiteral("Menuler1")));
                    ana && ana->centralWidget()) {
                    const int top = ana->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
                    if (pencere->frameGeometry().top() < top)
                        pencere->move(pencere->x(), top);
                }
            }
        });
    });
}

} // namespace savu
