#include "ui/WindowRegistry.h"

#include <QDialog>

namespace savu {

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry r;
    return r;
}

void WindowRegistry::registerWindow(const QString& name, Factory factory, Lifetime lifetime)
{
    m_factories.insert(name, std::move(factory));
    if (lifetime == Lifetime::Program)
        m_programWindows.insert(name);
    else
        m_programWindows.remove(name);
}

bool WindowRegistry::has(const QString& name) const
{
    return m_factories.contains(name);
}

QWidget* WindowRegistry::window(const QString& name)
{
    if (QWidget* w = m_windows.value(name))
        return w;
    const auto it = m_factories.constFind(name);
    if (it == m_factories.constEnd())
        return nullptr;
    QWidget* w = (*it)();
    if (w && w->objectName().isEmpty())
        w->setObjectName(name);
    m_windows.insert(name, w);
    return w;
}

QWidget* WindowRegistry::show(const QString& name)
{
    QWidget* w = window(name);
    if (!w)
        return nullptr;
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

int WindowRegistry::showModal(const QString& name)
{
    QWidget* w = window(name);
    if (auto* d = qobject_cast<QDialog*>(w))
        return d->exec();
    if (w) {
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
    return 0;
}

void WindowRegistry::addAfterConnect(const QString& label, std::function<void()> step)
{
    m_steps.append({ label, std::move(step) });
}

bool WindowRegistry::releaseCompanyWindows()
{
    QList<QPointer<QWidget>> made;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it)
        if (it.value() && !m_programWindows.contains(it.key()))
            made.append(it.value());
    // Closed first, all of them: a window that writes a pending row on
    // closing writes it into the company it was read from.
    for (const QPointer<QWidget>& w : std::as_const(made))
        if (w && !w->close())
            return false;
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (m_programWindows.contains(it.key())) {
            ++it;
            continue;
        }
        // Only the main window's own commands lead here, so no window
        // destroyed now is running a modal loop or a handler of its own.
        delete it.value().data();
        it = m_windows.erase(it);
    }
    return true;
}

void WindowRegistry::clear()
{
    for (const QPointer<QWidget>& w : std::as_const(m_windows))
        delete w.data();
    m_windows.clear();
    m_factories.clear();
    m_programWindows.clear();
    m_steps.clear();
}

} // namespace savu
