#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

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
        LendingWatch(QWidget* modal)
            : QObject(modal)
        {
            modal->installEventFilter(this);
        }
        void lend(QWidget* w)
        {
            m_lent.append(Loan { w, w->parentWidget() });
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide) {
                for (const Loan& l : std::as_const(m_lent))
                    if (l.window)
                        l.window->setParent(l.home, l.window->windowFlags());
                m_lent.clear();
                deleteLater();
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
    // The watch has no meta-object of its own, so findChild<> would take any
    // child for it.
    LendingWatch* watch = nullptr;
    for (QObject* o : modal->children())
        if ((watch = dynamic_cast<LendingWatch*>(o)))
            break;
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
