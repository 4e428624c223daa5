// The application object. An error that escapes an event handler of any
// window ends here, is shown in the error box, and the program carries on;
// Qt alone would abort on it.
#pragma once

#include <QApplication>

namespace savu {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // What the program sets before it makes its first window: its names and
    // Qt's own texts (standard buttons, file and print dialogs, the edit
    // menu of a text field) in Turkish.
    void setUp();
    // False when Qt's Turkish texts are not installed on this machine (the
    // program then runs with Qt's English ones).
    static bool installTurkishQtTexts(QCoreApplication& app);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace savu
