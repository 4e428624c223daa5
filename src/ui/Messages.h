// Every question, notice and error box of the program goes through here, so
// they look alike (no icons, the captions the users know) and tests can answer
// them: in scripted mode nothing is shown, questions take the next scripted
// answer and every text is recorded.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace savu {

class AppError;

class Messages {
public:
    static inline const QString Dikkat = QStringLiteral("Dikkat");
    static inline const QString Uyari = QStringLiteral("Uyarı");

    // Yes/No, no icon; true only for Yes. Deletions and creation ask with
    // "Dikkat", abandoning an entry with "Uyarı".
    static bool ask(QWidget* parent, const QString& text, const QString& caption = Dikkat);
    // One OK button, the application title as caption.
    static void notice(QWidget* parent, const QString& text);
    static void error(QWidget* parent, const QString& text);
    // The Turkish sentence; the technical detail (engine text, statement)
    // goes to the error log and behind the box's "Ayrıntılar" button.
    static void error(QWidget* parent, const AppError& e);

    // ---- for tests ----------------------------------------------------------
    struct Shown {
        enum Kind { Question, Notice, Error } kind;
        QString caption;
        QString text;
        QString detail;
    };
    // From now on nothing is shown; questions take these answers in order
    // (a question without a scripted answer is answered No and recorded).
    static void script(const QList<bool>& answers = {});
    static void addAnswers(const QList<bool>& answers);
    static void stopScript();
    static bool scripted();
    static const QList<Shown>& shown();
    static QStringList shownTexts();
    static void clearShown();
    static int unansweredQuestions();
};

} // namespace savu
