#include "ui/DateBox.h"

#include "ui/DisplayFormat.h"
#include "ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QToolTip>

namespace savu {

namespace {

    const QString Format = QStringLiteral("dd.MM.yyyy");

    // Event filters run in reverse order of installing, and a window installs
    // its Enter filter after the box exists, so a filter on the box itself
    // would come too late. An application filter sees every key before any
    // filter of the receiver: here a date box takes its text before Enter
    // moves on, and keeps the key when the text is refused.
    class EnterGuard : public QObject {
    public:
        using QObject::QObject;

        static void install()
        {
            static QPointer<EnterGuard> guard;
            if (!guard && qApp) {
                guard = new EnterGuard(qApp);
                qApp->installEventFilter(guard);
            }
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return false;
            auto* box = qobject_cast<DateBox*>(watched);
            if (!box || box->isReadOnly())
                return false;
            return !box->takeText();
        }
    };

    QIcon calendarIcon(const QPalette& palette)
    {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        const QColor ink = palette.color(QPalette::Text);
        p.setPen(ink);
        p.drawRect(1, 2, 13, 12);
        p.fillRect(1, 2, 14, 3, ink);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.fillRect(3 + col * 3, 7 + row * 2, 2, 1, ink);
        return QIcon(pm);
    }

} // namespace

DateBox::DateBox(QWidget* parent)
    : QLineEdit(parent)
{
    EnterGuard::install();
    // Digits and dots only, in the shapes a date can be typed in.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(\d{0,8}|\d{1,2}\.\d{0,2}|\d{1,2}\.\d{1,2}\.\d{0,4})")), this));
    setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
    QAction* calendar = addAction(calendarIcon(palette()), QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("takvim"));
    calendar->setToolTip(QStringLiteral("Takvim (F4)"));
    connect(calendar, &QAction::triggered, this, &DateBox::showCalendar);
    // A date is ten characters: the box is as wide as one, with its calendar
    // button, and does not grow with the row it sits in.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.000000")) + 44);
    setMaximumWidth(minimumWidth() + fontMetrics().horizontalAdvance(QStringLiteral("00")));
}

QDate DateBox::value() const
{
    return DisplayFormat::readTypedDate(text()).date;
}

void DateBox::setValue(const QDate& date)
{
    apply(date);
}

bool DateBox::isEmpty() const
{
    return text().trimmed().isEmpty();
}

bool DateBox::isAcceptable() const
{
    const auto status = DisplayFormat::readTypedDate(text()).status;
    return status == DisplayFormat::TypedDate::Valid || (status == DisplayFormat::TypedDate::Empty && m_allowEmpty);
}

void DateBox::apply(const QDate& date)
{
    const QDate d = date.isValid() ? date : QDate();
    setText(d.isValid() ? d.toString(Format) : QString());
    if (d != m_date) {
        m_date = d;
        emit dateChanged(d);
    }
}

bool DateBox::takeText()
{
    const DisplayFormat::TypedDate typed = DisplayFormat::readTypedDate(text());
    QString problem = typed.problem;
    if (typed.status == DisplayFormat::TypedDate::Empty && !m_allowEmpty)
        problem = QStringLiteral("Tarih boş bırakılamaz; lütfen bir tarih girin (örnek: 28.11.2026).");
    if (!problem.isEmpty()) {
        refuse(problem);
        return false;
    }
    apply(typed.date);
    return true;
}

void DateBox::refuse(const QString& problem)
{
    const QScopedValueRollback refusing(m_refusing, true);
    // The text stays as typed, selected, so the user corrects it where it is.
    setFocus(Qt::OtherFocusReason);
    selectAll();
    Messages::error(this, problem);
}

void DateBox::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("takvimSayfasi"));
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        m_calendar->setDateRange(QDate(DisplayFormat::FirstYear, 1, 1), QDate(DisplayFormat::LastYear, 12, 31));
        auto pick = [this](const QDate& d) {
            m_calendar->hide();
            setFocus(Qt::PopupFocusReason);
            apply(d);
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, pick);
        connect(m_calendar, &QCalendarWidget::activated, this, pick);
    }
    const QDate shown = value().isValid() ? value() : QDate::currentDate();
    m_calendar->setSelectedDate(shown);
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly()) {
        if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
            if (m_allowEmpty)
                apply({});
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
            showCalendar();
            event->accept();
            return;
        }
    }
    const QString before = text();
    const QString typed = event->text();
    const bool typing = !typed.isEmpty() && typed.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    QLineEdit::keyPressEvent(event);
    if (!typing || isReadOnly() || text() != before)
        return;
    // The key was not taken. A box showing a whole date it was given takes
    // a new one typed over it; any other refusal (a ninth digit typed) is
    // said, never silent.
    if (typed.at(0).isDigit() && !hasSelectedText() && !isModified()
        && DisplayFormat::readTypedDate(before).status == DisplayFormat::TypedDate::Valid) {
        setText(typed);
        setModified(true);
        return;
    }
    QToolTip::showText(
        mapToGlobal(QPoint(0, height())), QStringLiteral("Tarih gün.ay.yıl olarak yazılır (örnek: 28.11.2026)."), this);
}

void DateBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A date shown when the box gets the focus is replaced by what is typed,
    // as the user expects of a pre-filled date; a click places the cursor.
    if (event->reason() != Qt::MouseFocusReason && !isReadOnly())
        selectAll();
}

void DateBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only what the user typed is judged: passing through a box shown from
    // the database changes nothing. Leaving for a message box, a menu or
    // another window is not leaving the field; nor is the box going away or
    // being switched off.
    const Qt::FocusReason r = event->reason();
    if (!isModified() || m_refusing || isReadOnly() || !isVisible() || !isEnabled() || r == Qt::ActiveWindowFocusReason
        || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
        return;
    takeText();
}

} // namespace savu
