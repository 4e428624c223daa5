// savu: the desktop program. One copy per user: a second start brings the
// running one forward and ends. Then the main window, the login dialog over
// it, and the event loop.
#include "accounts/gui/AccountsWindows.h"
#include "app/gui/AnaPencere.h"
#include "app/gui/AppConfig.h"
#include "app/gui/Application.h"
#include "app/gui/GirisPenceresi.h"
#include "app/gui/IniFormat.h"
#include "app/gui/KilavuzResimleri.h"
#include "app/gui/MainCommands.h"
#include "app/gui/SafetyCopies.h"
#include "app/gui/SingleInstance.h"
#include "cards/gui/CardsWindows.h"
#include "db/Database.h"
#include "docnumbers/gui/DocNumberWindows.h"
#include "reports/gui/AylikRaporlari.h"
#include "reports/gui/GecmisPencereleri.h"
#include "reports/gui/GenelBakisPencereleri.h"
#include "reports/gui/HesapRaporuWindows.h"
#include "reports/gui/ReportWindows.h"
#include "stock/gui/StockWindows.h"
#include "trips/gui/TripWindows.h"
#include "ui/Manual.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WindowGeometry.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>

using namespace savu;

int main(int argc, char** argv)
{
    Application app(argc, argv);
    // Before any window or dialog, so that Qt's own texts are Turkish.
    app.setUp();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Savu Nakliyat"));
    parser.addHelpOption();
    parser.addOption(
        { QStringLiteral("config"), QStringLiteral("Kullanılacak ayar dosyası."), QStringLiteral("DOSYA") });
    // For `make manual` and its test, not for the user: the pictures of the
    // manual, and the names of the windows that need a page in it.
    QCommandLineOption pictures(
        QStringLiteral("kilavuz-resimleri"), QStringLiteral("Kılavuzun resimlerini çeker."), QStringLiteral("KLASOR"));
    pictures.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption windowNames(QStringLiteral("pencere-adlari"), QStringLiteral("Pencerelerin adlarını yazar."));
    windowNames.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(pictures);
    parser.addOption(windowNames);
    parser.process(app);
    const bool tool = parser.isSet(pictures) || parser.isSet(windowNames);

    SingleInstance single;
    if (!tool) {
        if (single.activateRunning())
            return 0;
        single.listen();
    }

    try {
        AppConfig::setCurrentFile(
            parser.isSet(QStringLiteral("config")) ? parser.value(QStringLiteral("config")) : AppConfig::defaultFile());
        const AppConfig config = AppConfig::current();
        WindowGeometry::setStorage(config.file(), IniFormat::format());

        // The key convention, and the keyboard handed back when a window
        // closes, from the login on.
        WindowKeys::install();
        WindowRegistry& windows = WindowRegistry::instance();
        // Every window lives in the registry and goes with it at the end,
        // while the application object still exists.
        auto* menu = new AnaPencere(config);
        windows.registerWindow(
            QStringLiteral("Menuler1"), [menu] { return menu; }, WindowRegistry::Lifetime::Program);
        windows.window(QStringLiteral("Menuler1"));
        windows.registerWindow(
            QStringLiteral("Login1"), [menu, config] { return new GirisPenceresi(config, menu); },
            WindowRegistry::Lifetime::Program);

        // ---- windows of the other subsystems -------------------------------
        // Each subsystem registers its windows and after-connect steps here,
        // in the start-up order of the program:
        // Shared lists first: their after-connect steps come first.
        SharedLists::registerAfterConnectSteps();
        installPrintActions(); // before the windows that print through it
        registerTripsWindows(); // GuFisler1, GunlukForm1
        registerAccountsWindows(); // CariKart, CariBul1, AracKart1, PersonelKart1, CariIslemTan1
        // registerReportsWindows();    // AylikForm1, HesapRap1, CariBARap1, AylikRap1
        registerAylikRaporlari(); // AylikRap1, CariBARap1
        registerHesapRaporu(); // HesapRap1
        registerGenelBakis(); // GenelBakis1, the obligations reminder after connecting
        MainCommands::setReportDesigner(
            [](QWidget* parent, const QString& report) { openTemplateDesigner(report, parent); });
        registerStockWindows(); // StokKart1, StokBul1, StkFiyat1
        registerCardsWindows(); // KrediKartForm1, KartHar1, KartOdeme1
        registerDocNumberWindows(); // FaturaNo1
        registerGecmis(); // Gecmis1, with "Geri Getir"
        // Last: the day's safety copy starts once everything else is open.
        SafetyCopies::registerAfterConnectStep(menu);
        // ---------------------------------------------------------------------
        Manual::install(); // F1 in every window

        if (parser.isSet(windowNames)) {
            QTextStream(stdout) << windows.names().join(QLatin1Char('\n')) << Qt::endl;
            windows.clear();
            return 0;
        }
        if (parser.isSet(pictures)) {
            const int rc = KilavuzResimleri::take(menu, config, parser.value(pictures));
            windows.clear();
            SafetyCopies::instance().waitForFinished();
            Database::shared().close();
            return rc;
        }

        QObject::connect(&single, &SingleInstance::activateRequested, menu, &AnaPencere::bringToFront);
        // Maximised unless the user left it otherwise last time.
        const bool restored = WindowGeometry::restore(menu);
        WindowGeometry::track(menu);
        if (restored)
            menu->show();
        else
            menu->showMaximized();
        // The login runs inside the event loop, so that "Kapat" can end it
        // like any other quit.
        QTimer::singleShot(0, menu, &AnaPencere::showLogin);
        const int rc = app.exec();
        windows.clear();
        SafetyCopies::instance().waitForFinished();
        Database::shared().close();
        return rc;
    } catch (const AppError& e) {
        Messages::error(nullptr, e);
    } catch (const std::exception& e) {
        Messages::error(nullptr, QString::fromUtf8(e.what()));
    }
    return 0;
}
