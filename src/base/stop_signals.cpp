/*
 * Turns the stop signals into the stopRequested Qt signal through a pipe: the handler writes the
 * signal's number as one byte, and a notifier on the read end empties the pipe inside the event
 * loop. While one object holds the pipe, another object installs nothing.
 */
#include "base/stop_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Stops[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler may do almost nothing: it writes the signal's number into a pipe
// that the event loop watches.
int wakePipe[2] = {-1, -1};

void onSignal(int signalNumber)
{
    // Restoring errno keeps the interrupted code's error value as it was.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    if (wakePipe[0] >= 0 || ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPipe);
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int stop : Stops)
        ::sigaction(stop, &action, nullptr);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    for (int stop : Stops)
        std::signal(stop, SIG_DFL);
    delete m_notifier;
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

void StopSignals::readPipe()
{
    unsigned char byte = 0;
    // The read end is non-blocking, so this loop ends once the pipe is empty and emits once per
    // byte read.
    while (::read(wakePipe[0], &byte, 1) == 1)
        emit stopRequested(byte);
}
