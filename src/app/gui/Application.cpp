#include "app/gui/Application.h"

#include "db/AppError.h"
#include "ui/Messages.h"

namespace savu {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        Messages::error(activeWindow(), e);
    } catch (const std::exception& e) {
        Messages::error(activeWindow(), QString::fromUtf8(e.what()));
    } catch (...) {
        Messages::error(activeWindow(), QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
    return false;
}

} // namespace savu
