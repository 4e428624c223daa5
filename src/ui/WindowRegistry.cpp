#include "ui/WindowRegistry.h"

#include <QDialog>

namespace savu {

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry r;
    return r;
}

void WindowRegistry::registerWindow(const QString& name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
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
    m_steps.append({label, std::move(step)});
}

void WindowRegistry::clear()
{
    for (const QPointer<QWidget>& w : std::as_const(m_windows))
        delete w.data();
    m_windows.clear();
    m_factories.clear();
    m_steps.clear();
}

} // namespace savu
