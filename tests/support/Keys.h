// Typing as a user does. QTest::keyClicks trips over Turkish letters (ş, İ,
// ğ, ı), so text is sent one character at a time as a key with that text.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace savu::test {

// `w` null: each key goes to the widget that has the focus at that moment
// (a grid cell's editor opens on the first key).
inline void type(QWidget* w, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(
            QTest::Click, w ? w : QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

inline void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w, k, mods);
}

inline QWidget* focused()
{
    return QApplication::focusWidget();
}

// `k` pressed `times` times, each going where the focus is then.
inline void press(Qt::Key k, int times = 1)
{
    for (int i = 0; i < times; ++i)
        key(focused(), k);
}

} // namespace savu::test
