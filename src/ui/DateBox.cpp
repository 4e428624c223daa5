#include "ui/DateBox.h"

#include <QKeyEvent>

namespace savu {

QDate DateBox::emptyMark()
{
    // The box's minimum stands for "no date" and shows as blank.
    return QDate(1900, 1, 1);
}

DateBox::DateBox(QWidget* parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setMinimumDate(emptyMark());
    setSpecialValueText(QStringLiteral(" "));
    setDate(emptyMark());
}

QDate DateBox::value() const
{
    return date() == emptyMark() ? QDate() : date();
}

void DateBox::setValue(const QDate& d)
{
    setDate(d.isValid() && d > emptyMark() ? d : emptyMark());
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly())
        return QDateEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        setValue({});
        event->accept();
        return;
    }
    if (isEmpty() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        // Typing into an empty box starts from today, not from the empty mark.
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace savu
