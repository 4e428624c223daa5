#include "app/gui/KilavuzResimleri.h"

#include "app/gui/AnaPencere.h"
#include "app/gui/AppConfig.h"
#include "app/gui/GirisPenceresi.h"
#include "app/gui/MainCommands.h"
#include "db/Database.h"
#include "trips/gui/GunlukFisPenceresi.h"
#include "ui/DateBox.h"
#include "ui/Manual.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMetaObject>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>
#include <QWidget>

namespace savu {

namespace {

    // Lists fill and charts lay out in the event loop after show().
    void settle()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 400)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // A few windows show nothing until asked: the picture shows them at
    // work, as the manual's page describes them.
    void fill(const QString& name, QWidget* w)
    {
        if (name == QLatin1String("GunlukForm1")) {
            const QVariant id = Database::shared().scalar(
                QStringLiteral("SELECT MIN(Id) FROM TBLGunluk WHERE Onay=:pOnay"), { { "pOnay", true } });
            if (auto* fis = qobject_cast<GunlukFisPenceresi*>(w); fis && id.isValid() && !id.isNull())
                fis->fisAc(id.toLongLong());
        } else if (name == QLatin1String("HesapRap1")) {
            QMetaObject::invokeMethod(w, "fillLists");
            QMetaObject::invokeMethod(w, "Raporla");
        } else if (name == QLatin1String("CariBARap1")) {
            QMetaObject::invokeMethod(w, "Listele");
        } else if (name == QLatin1String("GenelBakis1")) {
            // The vehicles over the demo company's whole span, not the
            // reminder it may have opened on.
            const QDate first = Database::shared().scalar(QStringLiteral("SELECT MIN(Tarih) FROM TBLHesap")).toDate();
            if (auto* from = w->findChild<DateBox*>(QStringLiteral("cxDateEdit1")); from && first.isValid())
                from->setValue(first);
            if (auto* show = w->findChild<QPushButton*>(QStringLiteral("btnGoster")))
                show->click();
            if (auto* tabs = w->findChild<QTabWidget*>())
                tabs->setCurrentIndex(0);
        }
    }

    constexpr int MaxWidth = 1040;

    bool save(QWidget* w, const QString& file)
    {
        // Windows are mostly flat colour: a palette of 256 keeps the text
        // sharp at a fraction of the size.
        // The widest windows are narrowed to what the manual's window shows
        // without scrolling sideways.
        QImage image = w->grab().toImage();
        if (image.width() > MaxWidth)
            image = image.scaledToWidth(MaxWidth, Qt::SmoothTransformation);
        image = image.convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither);
        return image.save(file, "PNG", 0);
    }

} // namespace

int KilavuzResimleri::take(AnaPencere* menu, const AppConfig& config, const QString& folder)
{
    QTextStream err(stderr);
    // Nothing may wait for a click: questions are answered "Hayır".
    Messages::script();
    if (!QDir().mkpath(folder)) {
        err << "Klasör açılamadı: " << folder << Qt::endl;
        return 1;
    }
    const QDir out(folder);
    try {
        Database::shared().open(config.connectionSettings());
        GirisPenceresi::runAfterConnectSteps(nullptr);
    } catch (const std::exception& e) {
        err << "Firma açılamadı: " << e.what() << Qt::endl;
        return 1;
    }

    WindowRegistry& registry = WindowRegistry::instance();
    menu->resize(1024, 640);
    menu->show();
    menu->refreshCommands();
    int failures = 0;
    for (const QString& name : registry.names()) {
        // The manual's own window would show an empty page.
        if (name == Manual::WindowName)
            continue;
        QWidget* w = registry.window(name);
        if (!w)
            continue;
        try {
            for (const MainCommand& c : MainCommands::all())
                if (c.window == name && c.before) {
                    c.before(w);
                    break;
                }
            if (w != menu)
                w->show();
            // What the window does on showing comes first, then the filling.
            settle();
            fill(name, w);
            settle();
            if (!save(w, out.filePath(name + QStringLiteral(".png")))) {
                err << "Yazılamadı: " << name << Qt::endl;
                ++failures;
            }
        } catch (const std::exception& e) {
            err << name << ": " << e.what() << Qt::endl;
            ++failures;
        }
        if (w != menu)
            w->hide();
    }
    for (const Messages::Shown& s : Messages::shown())
        err << "ileti: " << s.text << Qt::endl;
    return failures == 0 ? 0 : 1;
}

} // namespace savu
