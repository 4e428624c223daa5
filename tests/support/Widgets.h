// Finding a window's widgets by objectName and using them as a user does.
#pragma once

#include "support/Keys.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace savu::test {

// The child of `w` named `name`; the test stops at once when there is none.
template <class T = QWidget> T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no child %s", qPrintable(name));
    return c;
}

// Focuses the editor named `name`, selects a line edit's text, and types
// `text` over it.
inline void typeInto(QWidget* w, const QString& name, const QString& text)
{
    QWidget* e = child(w, name);
    e->setFocus();
    if (auto* le = qobject_cast<QLineEdit*>(e))
        le->selectAll();
    type(e, text);
}

// Shows `w` and makes it the active window, as when the user opens it;
// false when it did not become active.
inline bool showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// The program's window registered as `name`, opened as from its menu command
// and made the active window; nullptr when it did not become active.
template <class T> T* showRegistered(const QString& name)
{
    auto* w = qobject_cast<T*>(WindowRegistry::instance().show(name));
    return w && showActive(w) ? w : nullptr;
}

inline void click(QWidget* w, const QString& name)
{
    child<QToolButton>(w, name)->click();
}

// The window confirmed a save at its foot, without a box to press.
inline bool saveConfirmed(QWidget* w)
{
    const WindowKeys* keys = WindowKeys::find(w);
    return keys && keys->statusText().contains(QStringLiteral("Kaydedildi"));
}

} // namespace savu::test
