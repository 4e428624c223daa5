/*
 * A tool button that opens a named registered window, pressed by a click or by plain F4 in any
 * field attached to it. It is enabled only while the registry knows that window, checked each time
 * it is shown.
 */
#include "ui/CardButton.h"

#include "ui/WindowRegistry.h"

#include <QKeyEvent>

namespace savu {

CardButton::CardButton(const QString& window, const QString& toolTip, QWidget* parent)
    : QToolButton(parent)
    , m_window(window)
{
    setText(QStringLiteral("?"));
    setFocusPolicy(Qt::NoFocus);
    setToolTip(toolTip + QStringLiteral(" (F4)"));
    connect(this, &QToolButton::clicked, this, [this] { WindowRegistry::instance().show(m_window); });
}

void CardButton::attachTo(QWidget* field)
{
    field->installEventFilter(this);
    // Only children existing at this call are watched; editors added later get no F4.
    for (QWidget* inner : field->findChildren<QWidget*>())
        inner->installEventFilter(this);
}

bool CardButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // F4 with any modifier passes on to the field, as does F4 while the button is disabled.
        if (k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier && isEnabled()) {
            click();
            return true;
        }
    }
    return QToolButton::eventFilter(watched, event);
}

void CardButton::showEvent(QShowEvent* event)
{
    // A card window that does not exist in this build leaves the button dead.
    setEnabled(WindowRegistry::instance().has(m_window));
    QToolButton::showEvent(event);
}

} // namespace savu
