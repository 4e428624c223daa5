// One running copy per machine and user. The first copy listens on a local
// socket named after the user; a later start finds it, sends "activate" and
// leaves, and the first copy brings its main window (or the dialog open on
// it) to the front.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace savu {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name for this user (and home folder, so that a test with
    // its own home does not meet the user's running copy).
    static QString serverName();

    // True when another copy runs: it has been told to come forward and
    // this process should end.
    bool activateRunning();
    // Starts answering later copies; false when the socket cannot be made
    // (the program then runs without the guard).
    bool listen();

signals:
    void activateRequested();

private:
    void readClient();

    QLocalServer* m_server = nullptr;
};

} // namespace savu
