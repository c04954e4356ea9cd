#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class HandoverConnection;
class QLockFile;
class QSocketNotifier;
class QTimer;

// Receives hand-over requests on a local socket that only the same user can reach.
// A request is a 32-bit little-endian byte count and that many payload bytes; the
// handler runs on this thread once the payload is complete, and only after it
// returns is the sender answered (a count of 0) and released. Nothing here waits
// for a peer: sockets are read as their data arrives, under a time limit.
//
// One running program serves the socket: the one holding the lock file beside it. A
// second program keeps trying to take the lock and serves as soon as the first leaves.
class HandoverServer : public QObject
{
    Q_OBJECT

  public:
    using Handler = std::function<void(const QByteArray &payload)>;

    // Connections served at once; the oldest waiting one makes room for a new one. A
    // process allowed few descriptors holds fewer, so that the request it serves still
    // has descriptors left to open the picture with.
    static constexpr int MaxConnections = 64;

    HandoverServer(const QString &socketPath, Handler handler, QObject *parent = nullptr);
    ~HandoverServer() override;

    // Listens unless another running program serves the path, and then keeps trying
    // until it leaves. A socket file left by a crashed run is replaced.
    bool start();
    void stop();
    bool isListening() const { return m_listener >= 0; }
    QString socketPath() const { return m_path; }
    void setSocketPath(const QString &path) { m_path = path; }
    int connectionCount() const { return int(m_order.size()); }

    // How long a connection may take to deliver its request.
    int readTimeout() const { return m_readTimeout; }
    void setReadTimeout(int milliseconds) { m_readTimeout = milliseconds; }

  signals:
    // Emitted by every start(): whether this program now serves the socket.
    void started(bool listening);
    // This program began serving the socket, at start or on taking it over.
    void listening();
    // A connection ended without a complete request, or was refused.
    void requestDropped();

  private:
    bool listen();
    void retryListen();
    void closeListener();
    void acceptConnections();
    void adopt(int descriptor);
    void readRequest(HandoverConnection *connection);
    void drop(HandoverConnection *connection);
    void forget(HandoverConnection *connection);

    // What a connection has delivered so far, until its request is complete.
    struct Request
    {
        QByteArray header;
        QByteArray payload;
        bool haveLength = false;
        quint32 length = 0;
        QTimer *timer = nullptr; // a child of the connection
    };

    QString m_path;
    Handler m_handler;
    QHash<HandoverConnection *, Request> m_requests;
    QList<HandoverConnection *> m_order; // waiting connections, oldest first
    std::unique_ptr<QLockFile> m_owner;
    int m_listener = -1;
    QSocketNotifier *m_acceptNotifier = nullptr;
    QTimer *m_takeOver;    // retries while another program serves
    QTimer *m_acceptPause; // resumes accepting after running out of descriptors
    int m_pauseMs = 0;
    int m_connectionLimit;
    int m_readTimeout = 5000;
};
