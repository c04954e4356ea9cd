#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// One accepted hand-over connection on a plain local socket: read as its bytes arrive,
// answered once, closed. A plain descriptor keeps the program off Qt's network library,
// whose Kerberos and proxy libraries alone took more than a millisecond of every start.
class HandoverConnection : public QObject
{
    Q_OBJECT

  public:
    // Takes the descriptor, which must be non-blocking.
    HandoverConnection(int descriptor, QObject *parent = nullptr);
    ~HandoverConnection() override;

    // Appends up to `most` bytes that have arrived; false once the peer has gone.
    bool readInto(QByteArray &into, qint64 most);
    // No more readable(): the request is complete.
    void stopReading();
    // Sends a short answer and closes; the peer reads the answer before the end.
    void answerAndClose(const QByteArray &answer);
    void close();
    bool isOpen() const { return m_descriptor >= 0; }

  signals:
    void readable();

  private:
    int m_descriptor;
    QSocketNotifier *m_notifier;
};
