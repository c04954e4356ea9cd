#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;
class QTimer;

// Receives hand-over requests on a local socket that only the same user can reach.
// A request is a 32-bit little-endian byte count and that many payload bytes; the
// handler runs on this thread once the payload is complete, and only after it
// returns is the sender answered (a count of 0) and released. Nothing here waits
// for a peer: sockets are read as their data arrives, under a time limit.
class HandoverServer : public QObject
{
    Q_OBJECT

  public:
    using Handler = std::function<void(const QByteArray &payload)>;

    HandoverServer(const QString &socketPath, Handler handler, QObject *parent = nullptr);
    ~HandoverServer() override;

    // Listens unless another running program already answers on the path. A socket
    // file left by a crashed run is replaced.
    bool start();
    void stop();
    bool isListening() const;
    QString socketPath() const { return m_path; }
    void setSocketPath(const QString &path) { m_path = path; }
    QLocalServer *localServer() const { return m_server; }

    // How long a connection may take to deliver its request.
    int readTimeout() const { return m_readTimeout; }
    void setReadTimeout(int milliseconds) { m_readTimeout = milliseconds; }

  signals:
    // Emitted by every start(): whether this program now serves the socket.
    void started(bool listening);
    // A connection ended without a complete request, or was refused.
    void requestDropped();

  private:
    bool listen();
    void acceptConnections();
    void readRequest(QLocalSocket *socket);
    void drop(QLocalSocket *socket);

    // What a connection has delivered so far, until its request is complete.
    struct Request
    {
        QByteArray header;
        QByteArray payload;
        bool haveLength = false;
        quint32 length = 0;
        QTimer *timer = nullptr; // a child of the socket
    };

    QString m_path;
    Handler m_handler;
    QHash<QLocalSocket *, Request> m_requests;
    QLocalServer *m_server;
    int m_readTimeout = 5000;
};
