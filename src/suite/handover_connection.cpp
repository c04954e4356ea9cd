#include "suite/handover_connection.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

HandoverConnection::HandoverConnection(int descriptor, QObject *parent)
    : QObject(parent), m_descriptor(descriptor),
      m_notifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &HandoverConnection::readable);
}

HandoverConnection::~HandoverConnection()
{
    close();
}

bool HandoverConnection::readInto(QByteArray &into, qint64 most)
{
    while (isOpen() && most > 0) {
        const qsizetype start = into.size();
        into.resize(start + qsizetype(most));
        const ssize_t got = ::recv(m_descriptor, into.data() + start, size_t(most), 0);
        into.resize(start + qsizetype(std::max<ssize_t>(got, 0)));
        if (got > 0) {
            most -= got;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        close(); // the end of the stream, or an error: the peer has gone
    }
    return isOpen();
}

void HandoverConnection::stopReading()
{
    m_notifier->setEnabled(false);
}

void HandoverConnection::answerAndClose(const QByteArray &answer)
{
    // A few bytes into a socket whose peer has read nothing yet always fit; a peer
    // that left meanwhile must not stop the program with SIGPIPE.
    if (isOpen())
        (void)::send(m_descriptor, answer.constData(), size_t(answer.size()),
                     MSG_NOSIGNAL | MSG_DONTWAIT);
    close();
}

void HandoverConnection::close()
{
    if (!isOpen())
        return;
    m_notifier->setEnabled(false);
    ::close(m_descriptor);
    m_descriptor = -1;
}
