/*
 * Shows every question, notice and error box, or records it in test mode. One static Script holds
 * the test state. When it is active, ask/notice/error append a Shown entry and return without any
 * dialog, and questions consume the queued answers front first. script() starts this mode and
 * stopScript() resets all of it.
 */
#include "ui/Messages.h"

#include "db/AppError.h"
#include "db/ErrorLog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

namespace savu {

namespace {

// answers are taken from the front. unanswered counts the questions that got No because the queue
// was empty.
struct Script {
    bool active = false;
    QList<bool> answers;
    QList<Messages::Shown> shown;
    int unanswered = 0;
};

Script& state()
{
    static Script s;
    return s;
}

// Caption for notices and errors: the application's display name, or the fixed name when none is
// set.
QString title()
{
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("Savu Nakliyat") : t;
}

void box(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    QMessageBox b(icon, title(), text, QMessageBox::Ok, parent);
    b.exec();
}

} // namespace

bool Messages::ask(QWidget* parent, const QString& text, const QString& caption)
{
    Script& s = state();
    if (s.active) {
        // The question is recorded before its answer is taken, so shown() keeps asking order even
        // after the answers run out.
        s.shown << Shown{Shown::Question, caption, text, {}};
        if (s.answers.isEmpty()) {
            ++s.unanswered;
            return false;
        }
        return s.answers.takeFirst();
    }
    QMessageBox b(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton, parent);
    QPushButton* yes = b.addButton(QStringLiteral("Evet"), QMessageBox::YesRole);
    b.addButton(QStringLiteral("Hayır"), QMessageBox::NoRole);
    b.setDefaultButton(yes);
    b.exec();
    // Any way of closing the box other than the Yes button gives false.
    return b.clickedButton() == yes;
}

void Messages::notice(QWidget* parent, const QString& text)
{
    Script& s = state();
    if (s.active) {
        s.shown << Shown{Shown::Notice, title(), text, {}};
        return;
    }
    box(parent, QMessageBox::NoIcon, text);
}

void Messages::error(QWidget* parent, const QString& text)
{
    Script& s = state();
    if (s.active) {
        s.shown << Shown{Shown::Error, title(), text, {}};
        return;
    }
    box(parent, QMessageBox::Warning, text);
}

void Messages::error(QWidget* parent, const AppError& e)
{
    // The error is logged before the scripted check, so tests write the log too.
    ErrorLog::write(e);
    Script& s = state();
    if (s.active) {
        s.shown << Shown{Shown::Error, title(), e.message(), e.detail()};
        return;
    }
    QMessageBox b(QMessageBox::Warning, title(), e.message(), QMessageBox::Ok, parent);
    if (!e.detail().isEmpty()) {
        b.setDetailedText(e.detail() + QStringLiteral("\n\n(") + QDir::toNativeSeparators(ErrorLog::path())
                          + QLatin1Char(')'));
        // The box names its button "Show Details..."; the users know "Ayrıntılar".
        for (QAbstractButton* button : b.buttons())
            if (b.buttonRole(button) == QMessageBox::ActionRole)
                button->setText(QStringLiteral("Ayrıntılar"));
    }
    b.exec();
}

void Messages::script(const QList<bool>& answers)
{
    Script& s = state();
    s.active = true;
    // Replaces any earlier answers and forgets earlier records and counts.
    s.answers = answers;
    s.shown.clear();
    s.unanswered = 0;
}

void Messages::addAnswers(const QList<bool>& answers)
{
    state().answers << answers;
}

void Messages::stopScript()
{
    // Assigning a default Script turns scripted mode off and drops answers, records and the
    // unanswered count together.
    state() = Script{};
}

bool Messages::scripted()
{
    return state().active;
}

const QList<Messages::Shown>& Messages::shown()
{
    return state().shown;
}

QStringList Messages::shownTexts()
{
    QStringList out;
    for (const Shown& s : state().shown)
        out << s.text;
    return out;
}

void Messages::clearShown()
{
    state().shown.clear();
}

int Messages::unansweredQuestions()
{
    return state().unanswered;
}

} // namespace savu
