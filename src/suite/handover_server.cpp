#include "suite/handover_server.h"

#include "suite/handover_request.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// The socket file is already private to its owner; the peer's own user is checked
// as well, so a socket reached some other way still serves only that user.
bool peerIsSameUser(QLocalSocket *socket)
{
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) !=
        0)
        return false;
    return credentials.uid == getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

HandoverServer::HandoverServer(const QString &socketPath, Handler handler, QObject *parent)
    : QObject(parent), m_path(socketPath), m_handler(std::move(handler)),
      m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandoverServer::acceptConnections);
}

HandoverServer::~HandoverServer()
{
    stop();
}

bool HandoverServer::start()
{
    const bool listening = listen();
    emit started(listening);
    return listening;
}

bool HandoverServer::listen()
{
    if (m_server->isListening())
        return true;
    // Two programs starting together must not both decide the socket is stale.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(2000))
        return false;
    {
        QLocalSocket probe;
        probe.connectToServer(m_path);
        if (probe.waitForConnected(500)) {
            // Another running program owns the socket: hand-overs go to it.
            probe.abort();
            return false;
        }
    }
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

void HandoverServer::stop()
{
    if (m_server->isListening())
        m_server->close(); // also removes the socket file
    const QList<QLocalSocket *> sockets = m_server->findChildren<QLocalSocket *>();
    for (QLocalSocket *socket : sockets)
        socket->abort();
}

bool HandoverServer::isListening() const
{
    return m_server->isListening();
}

void HandoverServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            drop(socket);
            continue;
        }
        Request &request = m_requests[socket];
        // A sender that stalls is cut off rather than waited for.
        request.timer = new QTimer(socket);
        request.timer->setSingleShot(true);
        connect(request.timer, &QTimer::timeout, this, [this, socket] { drop(socket); });
        request.timer->start(m_readTimeout);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            if (m_requests.remove(socket)) // gone half-way through its request
                emit requestDropped();
        });
        connect(socket, &QObject::destroyed, this, [this, socket] { m_requests.remove(socket); });
        readRequest(socket);
    }
}

void HandoverServer::readRequest(QLocalSocket *socket)
{
    const auto found = m_requests.find(socket);
    if (found == m_requests.end())
        return;
    Request &request = *found;
    if (!request.haveLength) {
        request.header += socket->read(4 - request.header.size());
        if (request.header.size() < 4)
            return;
        request.length = Handover::readLength(request.header);
        request.haveLength = true;
        if (request.length > Handover::MaxPayload) {
            drop(socket); // refused unread
            return;
        }
    }
    request.payload += socket->read(qint64(request.length) - request.payload.size());
    if (request.payload.size() < qint64(request.length))
        return;

    const QByteArray payload = request.payload;
    request.timer->stop();
    m_requests.erase(found);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);

    QPointer<QLocalSocket> guard(socket);
    if (m_handler)
        m_handler(payload);
    // Only now is the sender released.
    if (guard && guard->state() == QLocalSocket::ConnectedState) {
        guard->write(Handover::answer());
        guard->disconnectFromServer();
    }
}

void HandoverServer::drop(QLocalSocket *socket)
{
    m_requests.remove(socket);
    emit requestDropped();
    socket->abort();
    socket->deleteLater();
}
