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

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace savu
