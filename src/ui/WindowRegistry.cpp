#include "ui/WindowRegistry.h"

#include "ui/WindowKeys.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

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

QStringList WindowRegistry::names() const
{
    QStringList list = m_factories.keys();
    list.sort();
    return list;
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
    // Every company window follows the one key convention and closes on
    // Escape; the program's frame (main window, login) has its own.
    if (w && !m_programWindows.contains(name))
        WindowKeys::of(w);
    m_windows.insert(name, w);
    return w;
}

namespace {

    bool isUnder(const QWidget* w, const QWidget* ancestor)
    {
        for (const QWidget* p = w; p; p = p->parentWidget())
            if (p == ancestor)
                return true;
        return false;
    }

    // Gives the lent windows back when the modal window that borrowed them
    // goes away.
    class LendingWatch : public QObject {
    public:
        static inline const QString Name = QStringLiteral("savuLendingWatch");

        explicit LendingWatch(QWidget* modal)
            : QObject(modal)
        {
            setObjectName(Name);
            modal->installEventFilter(this);
        }
        void lend(QWidget* w) { m_lent.append(Loan { w, w->parentWidget() }); }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide) {
                for (const Loan& l : std::as_const(m_lent))
                    if (l.window)
                        l.window->setParent(l.home, l.window->windowFlags());
                m_lent.clear();
            }
            return false;
        }

    private:
        struct Loan {
            QPointer<QWidget> window;
            QPointer<QWidget> home;
        };
        QList<Loan> m_lent;
    };

} // namespace

void WindowRegistry::lendToModal(QWidget* w)
{
    // Qt blocks every window outside the modal one; a card window opened
    // from a modal entry (the "?" buttons) would ignore every click and key.
    // It lives under the modal window until that closes, which makes it part
    // of the modal window's family and so usable.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || isUnder(w, modal) || isUnder(modal, w))
        return;
    // A plain QObject subclass: found by name, not by type.
    auto* watch
        = static_cast<LendingWatch*>(modal->findChild<QObject*>(LendingWatch::Name, Qt::FindDirectChildrenOnly));
    if (!watch)
        watch = new LendingWatch(modal);
    const QRect geometry = w->geometry();
    watch->lend(w);
    w->setParent(modal, w->windowFlags() | Qt::Window);
    w->setGeometry(geometry);
}

QWidget* WindowRegistry::show(const QString& name)
{
    QWidget* w = window(name);
    if (!w)
        return nullptr;
    lendToModal(w);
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
