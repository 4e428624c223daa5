/*
 * Implements the one-copy guard over a local socket. serverName builds the socket name from the
 * user name and a hash of the home folder. activateRunning connects as a client and, when a server
 * answers, writes the activate line and disconnects. listen serves the name in the first copy, and
 * readClient reads each later copy's lines, emitting activateRequested for every activate line.
 * The caller runs activateRunning first and calls listen only when it returned false.
 */
#include "app/gui/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

namespace savu {

namespace {

    Q_LOGGING_CATEGORY(lcInstance, "savu.instance", QtWarningMsg)

    const QByteArray Activate = QByteArrayLiteral("activate\n");

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName()
{
    // The first non-empty of USER, LOGNAME and USERNAME is used; when all are empty the name still
    // differs by the hash part.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    // The first 12 hex digits of the SHA-1 of the home path, so the same user name with another
    // home gets another socket.
    const QByteArray home
        = QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("savu-nakliyat-%1-%2").arg(user, QString::fromLatin1(home));
}

bool SingleInstance::activateRunning()
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    // No answer within 100 ms counts as no running copy.
    if (!socket.waitForConnected(100))
        return false;
    socket.write(Activate);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    // Waiting is needed only when the disconnect has not already completed.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

bool SingleInstance::listen()
{
    const QString name = serverName();
    // A socket left by a copy that was killed would block the name.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    // Limits connections to the socket to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        qCWarning(lcInstance) << "tek kopya denetimi başlatılamadı:" << m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readClient);
    qCInfo(lcInstance) << "listening" << name;
    return true;
}

void SingleInstance::readClient()
{
    // Several connections can be pending under one newConnection signal, so all are taken.
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        // The later copy writes and leaves at once: read what came, also
        // when it came before these connections were made.
        auto drain = [this, client] {
            while (client->canReadLine()) {
                // Compared as a whole line, newline included; any other line is read and dropped.
                if (client->readLine() == Activate) {
                    qCInfo(lcInstance) << "activate received";
                    emit activateRequested();
                }
            }
        };
        connect(client, &QLocalSocket::readyRead, this, drain);
        // Lines that arrive together with the close are read here before the socket is deleted.
        connect(client, &QLocalSocket::disconnected, this, [client, drain] {
            drain();
            client->deleteLater();
        });
        // Reads lines that were buffered before the connections above were made.
        drain();
    }
}

} // namespace savu
