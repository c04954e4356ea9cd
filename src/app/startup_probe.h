#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

// For the benchmarks in bench/: with PELMO_BENCH_EXIT_WHEN_IDLE=1 the program prints
// when its window was first painted, when its picture (the child named ImageSource) was
// first painted (0 when it was not) and when the event loop first had nothing left to
// do, all in milliseconds since the process started, with its peak memory, and quits.
// Header-only so that the benchmark's reference program measures with the same code.
namespace StartupProbe {

inline qint64 clockNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The launcher passes its monotonic clock taken just before starting us, so that
// loading the shared libraries counts too. Without it the kernel's start time is used,
// which has only clock-tick resolution.
inline qint64 processStartNs()
{
    bool given = false;
    const qint64 launched = qEnvironmentVariable("PELMO_BENCH_T0_NS").toLongLong(&given);
    if (given)
        return launched;
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return clockNs(CLOCK_MONOTONIC);
    const QByteArray line = stat.readAll();
    // The command name may hold blanks; the fields after it are counted from its ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const qint64 ticks = fields.value(19).toLongLong();
    const qint64 sinceStart =
        clockNs(CLOCK_BOOTTIME) - ticks * 1'000'000'000 / sysconf(_SC_CLK_TCK);
    return clockNs(CLOCK_MONOTONIC) - sinceStart;
}

class Watcher : public QObject
{
  public:
    explicit Watcher(QWidget *window) : QObject(window), m_startNs(processStartNs())
    {
        window->installEventFilter(this);
        m_picture = window->findChild<QWidget *>(QStringLiteral("ImageSource"));
        if (m_picture)
            m_picture->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_picture) {
            if (event->type() == QEvent::Paint && m_pictureNs == 0)
                m_pictureNs = clockNs(CLOCK_MONOTONIC);
            return false;
        }
        if (event->type() == QEvent::Paint && m_shownNs == 0) {
            m_shownNs = clockNs(CLOCK_MONOTONIC);
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                    this, &Watcher::idle);
        }
        return false;
    }

  private:
    void idle()
    {
        if (m_reported)
            return;
        m_reported = true;
        const qint64 idleNs = clockNs(CLOCK_MONOTONIC);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("pelmo-bench shown_ms=%.3f idle_ms=%.3f maxrss_kb=%ld picture_ms=%.3f\n",
                    double(m_shownNs - m_startNs) / 1e6, double(idleNs - m_startNs) / 1e6,
                    usage.ru_maxrss, m_pictureNs ? double(m_pictureNs - m_startNs) / 1e6 : 0.0);
        std::fflush(stdout);
        // Queued: quitting from inside aboutToBlock would leave the loop asleep.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }

    qint64 m_startNs;
    qint64 m_shownNs = 0;
    QWidget *m_picture = nullptr;
    qint64 m_pictureNs = 0;
    bool m_reported = false;
};

// Does nothing unless PELMO_BENCH_EXIT_WHEN_IDLE=1.
inline void watch(QWidget *window)
{
    if (qEnvironmentVariable("PELMO_BENCH_EXIT_WHEN_IDLE") == QLatin1String("1"))
        new Watcher(window);
}

} // namespace StartupProbe
