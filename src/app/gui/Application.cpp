/*
 * Sets up the QApplication subclass: its names, the Turkish Qt translator, and a notify override.
 * The override turns any exception escaping event delivery into an error box and reports the event
 * as unhandled.
 */
#include "app/gui/Application.h"

#include "app/Version.h"
#include "db/AppError.h"
#include "ui/Messages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace savu {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

void Application::setUp()
{
    setApplicationName(QStringLiteral("savu"));
    setApplicationVersion(QStringLiteral(SAVU_VERSION));
    setApplicationDisplayName(QStringLiteral("Savu Kovra"));
    installTurkishQtTexts(*this);
}

bool Application::installTurkishQtTexts(QCoreApplication& app)
{
    // Debian ships them in the package qt6-translations-l10n.
    auto* translator = new QTranslator(&app);
    // With the prefix "qtbase" and the separator "_", Qt searches its translations folder for the
    // Turkish file, trying the most specific locale name first and then shorter ones.
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt'nin Türkçe metinleri bulunamadı (qtbase_tr.qm); Qt'nin kendi düğmeleri İngilizce kalır.");
        // The translator was parented to the application; deleting it here keeps an empty
        // translator from staying behind.
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        // activeWindow() may be null when no window of the program is active; the box then has no
        // parent.
        Messages::error(activeWindow(), e);
    } catch (const std::exception& e) {
        Messages::error(activeWindow(), QString::fromUtf8(e.what()));
    } catch (...) {
        Messages::error(activeWindow(), QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

} // namespace savu
