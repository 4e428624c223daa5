/*
 * Keeps each window's geometry in a settings file between runs. setStorage picks one file and
 * format for the whole process, and every save or restore opens a fresh QSettings on it; nothing
 * happens when no file is set or the window has no objectName. track marks the window so it is
 * tracked only once, restores it while it is still hidden, and leaves a filter that saves on each
 * Hide or Close.
 */
#include "ui/WindowGeometry.h"

#include <QScreen>

#include <QEvent>
#include <QWidget>
#include <memory>

namespace savu {

namespace {

    struct Storage {
        QString file;
        QSettings::Format format = QSettings::IniFormat;
    };

    Storage& storage()
    {
        // One storage for the process, built on first use; setStorage and clearStorage overwrite
        // it in place.
        static Storage s;
        return s;
    }

    std::unique_ptr<QSettings> open()
    {
        if (storage().file.isEmpty())
            return {};
        return std::make_unique<QSettings>(storage().file, storage().format);
    }

    QString keyOf(const QWidget* w)
    {
        return QStringLiteral("Pencereler/") + w->objectName();
    }

    const char* const TrackedProperty = "savuGeometryTracked";

} // namespace

void WindowGeometry::setStorage(const QString& file, QSettings::Format format)
{
    storage() = { file, format };
}

void WindowGeometry::clearStorage()
{
    storage() = {};
}

void WindowGeometry::track(QWidget* window)
{
    if (!window || window->property(TrackedProperty).toBool())
        return;
    window->setProperty(TrackedProperty, true);
    // Parented to the window, so the filter is deleted with it; the property set just before keeps
    // a second track() from adding another filter.
    auto* filter = new WindowGeometry(window);
    window->installEventFilter(filter);
    if (!window->isVisible())
        restore(window);
}

void WindowGeometry::save(QWidget* window)
{
    auto s = open();
    if (!s || !window || window->objectName().isEmpty())
        return;
    // Text, so that the file stays a plain INI file whatever its format.
    s->setValue(keyOf(window), QString::fromLatin1(window->saveGeometry().toBase64()));
}

bool WindowGeometry::restore(QWidget* window)
{
    auto s = open();
    if (!s || !window || window->objectName().isEmpty())
        return false;
    // A missing key reads as an empty string and decodes to an empty array, so restore returns
    // false and leaves the window as it was.
    const QByteArray stored = QByteArray::fromBase64(s->value(keyOf(window)).toString().toLatin1());
    return !stored.isEmpty() && window->restoreGeometry(stored);
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow())
        return false;
    switch (event->type()) {
    case QEvent::Hide:
    case QEvent::Close:
        save(w);
        break;
    default:
        break;
    }
    return false;
}

void WindowGeometry::centreOn(QWidget* window, const QWidget* owner)
{
    const QRect around = owner->frameGeometry();
    QRect r(QPoint(), window->frameGeometry().size());
    r.moveCenter(around.center());
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        // The upper bound is the last left edge that still fits, and qMax keeps it at or above
        // room.left(), so a window wider than the screen sits at the left edge. Example: room
        // 0..1919, width 600, centred left 1500 gives bound 1320, so the window moves to 1320.
        r.moveLeft(qBound(room.left(), r.left(), qMax(room.left(), room.right() - r.width() + 1)));
        r.moveTop(qBound(room.top(), r.top(), qMax(room.top(), room.bottom() - r.height() + 1)));
    }
    window->move(r.topLeft());
}

} // namespace savu
