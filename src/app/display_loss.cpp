#include "app/display_loss.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <atomic>

namespace DisplayLoss {

namespace {

// Saving may read the rest of a large photo first; a window thread that never answers
// does not keep the process alive for ever.
constexpr int SaveTimeout = 30000;

QtMessageHandler previous = nullptr;
std::function<void()> onLost;
bool ran = false; // on the window thread only
std::atomic_bool asked = false;
QSemaphore finished;

// On the window thread, where the window's state may be touched.
void runOnce()
{
    if (!ran) {
        ran = true;
        if (onLost)
            onLost();
    }
    finished.release();
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previous)
        previous(type, context, message);
    if (!isLossMessage(type, message))
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        runOnce();
        return;
    }
    // Qt's Wayland event thread reports the loss and ends the process as soon as this
    // returns: it waits while the window thread saves. Should that thread meet the loss
    // itself first, it saves there and releases this one all the same.
    if (asked.exchange(true))
        return;
    QMetaObject::invokeMethod(app, runOnce, Qt::QueuedConnection);
    finished.tryAcquire(1, SaveTimeout);
}

} // namespace

bool isLossMessage(QtMsgType type, const QString &message)
{
    // "The Wayland connection broke. Did the Wayland compositor die?" and "The Wayland
    // connection experienced a fatal error: ...", both followed by _exit(1).
    return (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) &&
           message.startsWith(QLatin1String("The Wayland connection "));
}

void watch(std::function<void()> lost)
{
    onLost = std::move(lost);
    static const bool installed = [] {
        previous = qInstallMessageHandler(handleMessage);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace DisplayLoss
