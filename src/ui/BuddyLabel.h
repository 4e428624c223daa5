// A field's caption: its & letter (Alt+letter) moves the focus to the field.
#pragma once

#include <QLabel>

namespace savu {

inline QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace savu
