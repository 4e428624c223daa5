#include "ui/Messages.h"

#include "db/AppError.h"

#include <QApplication>
#include <QMessageBox>

namespace savu {

namespace {

struct Script {
    bool active = false;
    QList<bool> answers;
    QList<Messages::Shown> shown;
    int unanswered = 0;
};

Script& script()
{
    static Script s;
    return s;
}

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
    Script& s = script();
    if (s.active) {
        s.shown << Shown{Shown::Question, caption, text};
        if (s.answers.isEmpty()) {
            ++s.unanswered;
            return false;
        }
        return s.answers.takeFirst();
    }
    QMessageBox b(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    b.setButtonText(QMessageBox::Yes, QStringLiteral("Evet"));
    b.setButtonText(QMessageBox::No, QStringLiteral("Hayır"));
    b.setDefaultButton(QMessageBox::Yes);
    return b.exec() == QMessageBox::Yes;
}

void Messages::notice(QWidget* parent, const QString& text)
{
    Script& s = script();
    if (s.active) {
        s.shown << Shown{Shown::Notice, title(), text};
        return;
    }
    box(parent, QMessageBox::NoIcon, text);
}

void Messages::error(QWidget* parent, const QString& text)
{
    Script& s = script();
    if (s.active) {
        s.shown << Shown{Shown::Error, title(), text};
        return;
    }
    box(parent, QMessageBox::Warning, text);
}

void Messages::error(QWidget* parent, const AppError& e)
{
    error(parent, e.fullText());
}

void Messages::script(const QList<bool>& answers)
{
    Script& s = script();
    s.active = true;
    s.answers = answers;
    s.shown.clear();
    s.unanswered = 0;
}

void Messages::addAnswers(const QList<bool>& answers)
{
    script().answers << answers;
}

void Messages::stopScript()
{
    script() = Script{};
}

bool Messages::scripted()
{
    return script().active;
}

const QList<Messages::Shown>& Messages::shown()
{
    return script().shown;
}

QStringList Messages::shownTexts()
{
    QStringList out;
    for (const Shown& s : script().shown)
        out << s.text;
    return out;
}

void Messages::clearShown()
{
    script().shown.clear();
}

int Messages::unansweredQuestions()
{
    return script().unanswered;
}

} // namespace savu
