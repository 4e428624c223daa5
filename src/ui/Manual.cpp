/*
 * Finds the installed manual, maps window names to pages through the manual's own list file, and
 * shows the manual window at a page. open() registers that window with the WindowRegistry when the
 * registry does not have it yet, then asks the KilavuzPenceresi to show the page and the registry
 * to show the window. install() also adds one filter on the application object that turns an
 * unmodified F1 press in any widget into openFor() on that widget's top-level window. openFor()
 * climbs from a window through its parents to the first one whose object name has a page.
 */
#include "ui/Manual.h"

#include "ui/KilavuzPenceresi.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QTextStream>
#include <QWidget>

namespace savu {

namespace {

    // Set by setFolder(); while it is empty, folder() searches the disk again on every call.
    QString& chosenFolder()
    {
        static QString folder;
        return folder;
    }

    // Read once per folder: the list does not change while the program runs.
    const QHash<QString, QString>& pages(const QString& folder)
    {
        // readFrom records which folder the map was read from, and a different folder empties the
        // map and reads it again. readFrom is updated before the open, so a folder whose list
        // cannot be opened keeps an empty map and is not retried.
        static QString readFrom;
        static QHash<QString, QString> map;
        if (readFrom == folder)
            return map;
        readFrom = folder;
        map.clear();
        QFile file(QDir(folder).filePath(Manual::PageListFile));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return map;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // "Araclar1 arac.html#plaka" gives key "Araclar1" and page "arac.html#plaka". Further
            // words are ignored and a one-word line is skipped. When a name appears twice, the
            // later line wins.
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.size() >= 2)
                map.insert(parts.at(0), parts.at(1));
        }
        return map;
    }

    class HelpKey : public QObject {
    public:
        using QObject::QObject;

    protected:
        // A filter on the application sees events for every object, so only key presses sent to
        // widgets are considered. Returning true consumes F1, so the focused widget never receives
        // it.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
                return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
                return false;
            Manual::openFor(static_cast<QWidget*>(watched)->window());
            return true;
        }
    };

} // namespace

// A folder set by setFolder() wins. Otherwise the build location is tried before the package one,
// and the first folder holding the index page is returned as an absolute path.
QString Manual::folder()
{
    QString& folder = chosenFolder();
    if (!folder.isEmpty())
        return folder;
    const QDir program(QCoreApplication::applicationDirPath());
    for (const QString& candidate : { QStringLiteral("kilavuz"), QStringLiteral("../share/doc/savu/kilavuz") }) {
        const QFileInfo index(program.filePath(candidate + QLatin1Char('/') + IndexPage));
        if (index.isFile())
            return index.absolutePath();
    }
    return {};
}

void Manual::setFolder(const QString& folder)
{
    chosenFolder() = folder;
}

QString Manual::pageOf(const QString& windowName)
{
    const QString dir = folder();
    // With no manual folder there is no page, and the list is not read.
    return dir.isEmpty() ? QString() : pages(dir).value(windowName);
}

bool Manual::open(QWidget* from, const QString& page)
{
    const QString dir = folder();
    if (dir.isEmpty()) {
        Messages::notice(from, QStringLiteral("Yardım dosyası bulunamadı"));
        return false;
    }
    WindowRegistry& registry = WindowRegistry::instance();
    // install() both registers the window and adds the F1 filter, so open() works even when
    // install() was never called.
    if (!registry.has(WindowName))
        install();
    auto* window = qobject_cast<KilavuzPenceresi*>(registry.window(WindowName));
    window->showPage(dir, page.isEmpty() ? IndexPage : page);
    registry.show(WindowName);
    return true;
}

bool Manual::openFor(QWidget* window)
{
    // The search starts with the window itself. Any message is shown over `window`, not over the
    // ancestor that named the page.
    for (QWidget* w = window; w; w = w->parentWidget()) {
        const QString page = pageOf(w->objectName());
        if (!page.isEmpty())
            return open(window, page);
    }
    return open(window);
}

void Manual::install()
{
    WindowRegistry& registry = WindowRegistry::instance();
    if (!registry.has(WindowName))
        registry.registerWindow(
            WindowName, [] { return new KilavuzPenceresi; }, WindowRegistry::Lifetime::Program);
    // The static pointer makes sure the filter is added only once. The filter is parented to the
    // application, so it goes when the application goes. Without an application object the filter
    // is skipped, and a later call still adds it.
    static HelpKey* key = nullptr;
    if (!key && QCoreApplication::instance()) {
        key = new HelpKey(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(key);
    }
}

} // namespace savu
