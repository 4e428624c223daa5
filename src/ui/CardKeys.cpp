#include "ui/CardKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace savu {

CardKeys::CardKeys(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

void CardKeys::install(
    QWidget* window, QAbstractButton* yeni, QAbstractButton* kaydet, QAbstractButton* vazgec, QAbstractButton* sil)
{
    auto* keys = new CardKeys(window);
    keys->give(yeni, QKeyCombination(Qt::Key_Insert));
    keys->give(kaydet, QKeyCombination(Qt::Key_F2));
    keys->give(vazgec, QKeyCombination(Qt::Key_Escape));
    keys->give(sil, QKeyCombination(Qt::ControlModifier, Qt::Key_Delete));
    // Editors are made after the toolbar: the watch goes on every editor
    // when the window is shown.
    window->installEventFilter(keys);
}

void CardKeys::give(QAbstractButton* button, QKeyCombination key)
{
    if (!button)
        return;
    m_buttons.insert(key.toCombined(), button);
    button->setToolTip(
        QStringLiteral("%1 (%2)").arg(button->text().trimmed(), QKeySequence(key).toString(QKeySequence::NativeText)));
}

QAbstractButton* CardKeys::buttonFor(QEvent* event) const
{
    const auto* k = static_cast<QKeyEvent*>(event);
    QAbstractButton* b = m_buttons.value(k->keyCombination().toCombined());
    return b && b->isEnabled() && b->isVisibleTo(m_window) ? b : nullptr;
}

bool CardKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched == m_window)
            for (QWidget* w : m_window->findChildren<QWidget*>())
                w->installEventFilter(this);
        break;
    case QEvent::ShortcutOverride:
        // Claimed before a text box takes Ctrl+Delete as "delete the word"
        // or a shortcut elsewhere takes the key: it comes back as a key press.
        if (buttonFor(event)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (QAbstractButton* b = buttonFor(event)) {
            b->click();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace savu
