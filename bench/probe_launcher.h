#pragma once

#include "bench_common.h"

#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <optional>
#include <time.h>

// Starts a program that reports through StartupProbe (PELMO_BENCH_EXIT_WHEN_IDLE=1)
// and reads its report.
namespace Bench {

struct ProbeReport
{
    double shownMs = 0;
    double idleMs = 0;
    double maxRssMb = 0;
    double pictureMs = 0; // the picture's first paint; 0 when none was painted
};

// PELMO_BENCH_PROGRAM measures another build of the program (one in a folder named
// pelmo), to set two versions side by side.
inline QString programPath()
{
    const QString other = qEnvironmentVariable("PELMO_BENCH_PROGRAM");
    return other.isEmpty() ? QStringLiteral(PELMO_BINARY_DIR "/pelmo/pelmo") : other;
}

inline QString referencePath(const char *name)
{
    return QStringLiteral(PELMO_BINARY_DIR "/bench/") + QLatin1String(name);
}

// What a caller watches while the program runs: given the program and the monotonic
// time in nanoseconds taken just before it was started.
using WhileRunning = std::function<void(QProcess &, qint64 startNs)>;

// dataHome becomes XDG_DATA_HOME, so that the program never touches the user's files.
// extra holds variables set on top of ours (the platform and display of an X run).
inline std::optional<ProbeReport> runProbe(const QString &program, const QStringList &arguments,
                                           const QString &dataHome,
                                           const QProcessEnvironment &extra = {},
                                           const WhileRunning &whileRunning = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELMO_BENCH_EXIT_WHEN_IDLE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(extra);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const qint64 startNs = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    environment.insert(QStringLiteral("PELMO_BENCH_T0_NS"), QString::number(startNs));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (whileRunning && process.waitForStarted())
        whileRunning(process, startNs);
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    static const QRegularExpression report(QStringLiteral(
        R"(pelmo-bench shown_ms=([0-9.]+) idle_ms=([0-9.]+) maxrss_kb=([0-9]+)(?: picture_ms=([0-9.]+))?)"));
    const QRegularExpressionMatch match =
        report.match(QString::fromUtf8(process.readAllStandardOutput()));
    if (!match.hasMatch())
        return std::nullopt;
    return ProbeReport{match.captured(1).toDouble(), match.captured(2).toDouble(),
                       match.captured(3).toDouble() / 1024, match.captured(4).toDouble()};
}

} // namespace Bench
