#include "suite/handover_server.h"

#include "base/program_lock.h"
#include "suite/handover_connection.h"
#include "suite/handover_request.h"

#include <QFile>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int TakeOverIntervalMs = 500;
constexpr int LongestAcceptPauseMs = 1000;
constexpr int AcceptsPerRound = 256;

// The socket file is already private to its owner; the peer's own user is checked
// as well, so a socket reached some other way still serves only that user.
bool peerIsSameUser(int descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

// A quarter of the descriptors this process may open, at most MaxConnections.
int connectionLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return HandoverServer::MaxConnections;
    return int(qBound<rlim_t>(1, files.rlim_cur / 4, HandoverServer::MaxConnections));
}

} // namespace

HandoverServer::HandoverServer(const QString &socketPath, Handler handler, QObject *parent)
    : QObject(parent), m_path(socketPath), m_handler(std::move(handler)),
      m_takeOver(new QTimer(this)), m_acceptPause(new QTimer(this)),
      m_connectionLimit(connectionLimit())
{
    m_takeOver->setInterval(TakeOverIntervalMs);
    connect(m_takeOver, &QTimer::timeout, this, &HandoverServer::retryListen);
    m_acceptPause->setSingleShot(true);
    connect(m_acceptPause, &QTimer::timeout, this, [this] {
        if (m_acceptNotifier)
            m_acceptNotifier->setEnabled(true);
        acceptConnections();
    });
}

HandoverServer::~HandoverServer()
{
    stop();
}

bool HandoverServer::start()
{
    const bool serving = listen();
    if (!serving && !m_path.isEmpty())
        m_takeOver->start();
    emit started(serving);
    return serving;
}

void HandoverServer::retryListen()
{
    if (listen())
        m_takeOver->stop();
}

bool HandoverServer::listen()
{
    if (isListening())
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

    // Whoever holds the lock serves the socket: taking it never waits, and a lock
    // whose program is gone is stale however old it is.
    if (!m_owner)
        m_owner = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    if (!m_owner->isLocked() && !ProgramLock::tryLock(*m_owner, 0))
        return false;

    // Any socket file here is a crashed run's; anything but a folder makes way.
    struct stat old
    {
    };
    if (::lstat(path.constData(), &old) == 0 && !S_ISDIR(old.st_mode))
        ::unlink(path.constData());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        m_owner->unlock();
        return false;
    }
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(listener, SOMAXCONN) != 0) {
        ::close(listener);
        m_owner->unlock();
        return false;
    }
    m_listener = listener;
    m_acceptNotifier = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this,
            &HandoverServer::acceptConnections);
    emit listening();
    return true;
}

void HandoverServer::closeListener()
{
    if (!isListening())
        return;
    delete m_acceptNotifier;
    m_acceptNotifier = nullptr;
    m_acceptPause->stop();
    ::close(m_listener);
    m_listener = -1;
    // Removed before the lock is given up: the next owner makes its own.
    ::unlink(QFile::encodeName(m_path).constData());
    m_owner->unlock();
}

void HandoverServer::stop()
{
    m_takeOver->stop();
    closeListener();
    const QList<HandoverConnection *> connections = findChildren<HandoverConnection *>();
    for (HandoverConnection *connection : connections) {
        if (m_requests.contains(connection)) {
            drop(connection); // cut off half-way through its request
            continue;
        }
        connection->close(); // its request is being handled, or was answered
        connection->deleteLater();
    }
}

void HandoverServer::acceptConnections()
{
    // A steady stream of connections must not keep the window from its other events:
    // the rest waits for the next round of the event loop.
    for (int round = 0; round < AcceptsPerRound && isListening(); ++round) {
        const int descriptor =
            ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            m_pauseMs = 0;
            adopt(descriptor);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        // Out of descriptors or memory (EMFILE, ENFILE, ENOBUFS): the socket stays
        // open. The oldest waiting connection makes room; with none to close, accepting
        // pauses for a moment that grows while the shortage lasts.
        if (!m_order.isEmpty()) {
            drop(m_order.first());
            continue;
        }
        m_pauseMs = qBound(10, m_pauseMs * 2, LongestAcceptPauseMs);
        m_acceptNotifier->setEnabled(false);
        m_acceptPause->start(m_pauseMs);
        return;
    }
}

void HandoverServer::adopt(int descriptor)
{
    if (!peerIsSameUser(descriptor)) {
        ::close(descriptor);
        emit requestDropped();
        return;
    }
    if (m_order.size() >= m_connectionLimit)
        drop(m_order.first());
    auto *connection = new HandoverConnection(descriptor, this);
    Request &request = m_requests[connection];
    m_order.append(connection);
    // A sender that stalls is cut off rather than waited for.
    request.timer = new QTimer(connection);
    request.timer->setSingleShot(true);
    connect(request.timer, &QTimer::timeout, this, [this, connection] { drop(connection); });
    request.timer->start(m_readTimeout);
    connect(connection, &HandoverConnection::readable, this,
            [this, connection] { readRequest(connection); });
    connect(connection, &QObject::destroyed, this, [this, connection] { forget(connection); });
    readRequest(connection);
}

void HandoverServer::forget(HandoverConnection *connection)
{
    m_requests.remove(connection);
    m_order.removeOne(connection);
}

void HandoverServer::readRequest(HandoverConnection *connection)
{
    const auto found = m_requests.find(connection);
    if (found == m_requests.end())
        return;
    Request &request = *found;
    if (!request.haveLength) {
        if (!connection->readInto(request.header, 4 - request.header.size())) {
            drop(connection); // gone before its request was whole
            return;
        }
        if (request.header.size() < 4)
            return;
        request.length = Handover::readLength(request.header);
        request.haveLength = true;
        if (request.length > Handover::MaxPayload) {
            drop(connection); // refused unread
            return;
        }
    }
    if (!connection->readInto(request.payload, qint64(request.length) - request.payload.size())) {
        drop(connection);
        return;
    }
    if (request.payload.size() < qint64(request.length))
        return;

    const QByteArray payload = request.payload;
    request.timer->stop();
    forget(connection);
    connection->stopReading();

    QPointer<HandoverConnection> guard(connection);
    if (m_handler)
        m_handler(payload);
    // Only now is the sender released.
    if (guard) {
        guard->answerAndClose(Handover::answer());
        guard->deleteLater();
    }
}

void HandoverServer::drop(HandoverConnection *connection)
{
    forget(connection);
    emit requestDropped();
    connection->close();
    connection->deleteLater();
}
