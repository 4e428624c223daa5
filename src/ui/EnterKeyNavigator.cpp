#include "ui/EnterKeyNavigator.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace savu {

namespace {

    bool isEditor(QWidget* w)
    {
        if (qobject_cast<QLineEdit*>(w)) {
            // The line edit inside a combo or spin box is watched through its owner.
            QWidget* p = w->parentWidget();
            return !(qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p));
        }
        return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w);
    }

} // namespace

EnterKeyNavigator::EnterKeyNavigator(QWidget* window)
    : QObject(window)
{
}

EnterKeyNavigator* EnterKeyNavigator::install(QWidget* window)
{
    auto* n = new EnterKeyNavigator(window);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (isEditor(w))
            n->watch(w);
    return n;
}

void EnterKeyNavigator::watch(QWidget* editor)
{
    editor->installEventFilter(this);
    // An editable combo box gets its keys in its line edit.
    if (auto* c = qobject_cast<QComboBox*>(editor); c && c->lineEdit())
        c->lineEdit()->installEventFilter(this);
    if (auto* s = qobject_cast<QAbstractSpinBox*>(editor))
        for (QLineEdit* e : s->findChildren<QLineEdit*>())
            e->installEventFilter(this);
}

bool EnterKeyNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & ~Qt::KeypadModifier))
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->view() && c->view()->isVisible())
        return false; // Enter picks in an open drop-down
    // Walk the focus chain ourselves: a Tab sent to a spin or date-time box
    // would only move between its sections.
    QWidget* start = w;
    while (start->parentWidget()
        && (qobject_cast<QComboBox*>(start->parentWidget()) || qobject_cast<QAbstractSpinBox*>(start->parentWidget())))
        start = start->parentWidget();
    for (QWidget* next = start->nextInFocusChain(); next && next != start; next = next->nextInFocusChain()) {
        if (start->isAncestorOf(next) || next->window() != start->window() || !next->isVisible() || !next->isEnabled()
            || !(next->focusPolicy() & Qt::TabFocus))
            continue;
        next->setFocus(Qt::TabFocusReason);
        break;
    }
    return true;
}

} // namespace savu
