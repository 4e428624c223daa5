// A date box. Users type dates the Turkish way and expect them taken as
// typed: "28.11.2026", "28112026", "28.11.26" (this century) all mean the 28th
// of November 2026. The text is taken on Enter and when the focus leaves; a
// date that does not exist ("31.02.2026") or a year outside 1900-2100 is
// refused with a message and the focus stays, so a typing slip is never
// silently turned into another day. The box can be empty (card dates are
// often unknown) unless setAllowEmpty(false); Ctrl+Delete empties it, F4 or
// Alt+Down or the button at its end opens a calendar.
//
// The box's whole text is selected when it gets the focus (but by a click),
// so a date typed replaces the one shown; a key the box cannot take is said
// in a tip under the box, never dropped silently.
//
// Enter: windows move to the next field on Enter through event filters
// (EnterKeyNavigator, their own); those see the key only after the box has
// taken its text, and not at all when the text was refused.
#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace savu {

class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // The date the box shows; invalid when it is empty or its text is not
    // (yet) a date.
    QDate value() const;
    // An invalid date empties the box.
    void setValue(const QDate& date);
    bool isEmpty() const;
    // True when the text is a date, or empty where empty is allowed.
    bool isAcceptable() const;

    // A box that must hold a date (a voucher's date) refuses to be left empty.
    void setAllowEmpty(bool allow) { m_allowEmpty = allow; }
    bool allowEmpty() const { return m_allowEmpty; }

    // Takes the typed text: tidies it to "dd.MM.yyyy" and tells dateChanged.
    // A text that is not a date is refused with a message, the focus stays
    // in the box and false is returned.
    bool takeText();
    void showCalendar();

signals:
    // The box holds another date (typed and taken, picked, emptied or set).
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void apply(const QDate& date);
    void refuse(const QString& problem);

    QDate m_date;
    bool m_allowEmpty = true;
    bool m_refusing = false;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace savu
