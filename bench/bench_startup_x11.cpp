// Start-up on a real X server: from process start to the main window mapped, as another
// X client sees it, against the bare Qt window of reference_startup; and to the first
// idle moment, against the window with one Japanese label. The offscreen rows cannot
// see what only a display does: what runs before the window is mapped, the round trips
// to the server, the accessibility bridge.
#include "probe_launcher.h"
#include "x_map_watch.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

struct XRun
{
    double mappedMs = 0;
    double idleMs = 0;
};

std::optional<XRun> runOnX(Bench::MapWatch &watch, const QString &program, const QString &home,
                           const QProcessEnvironment &display)
{
    std::optional<qint64> mappedNs;
    qint64 startedNs = 0;
    watch.reset();
    const auto report =
        Bench::runProbe(program, {}, home, display, [&](QProcess &process, qint64 startNs) {
            startedNs = startNs;
            mappedNs = watch.waitForMap(process.processId(), 60'000);
        });
    if (!report || !mappedNs)
        return std::nullopt;
    return XRun{double(*mappedNs - startedNs) / 1e6, report->idleMs};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::unique_ptr<Bench::XServer> server = Bench::XServer::openOrStart();
    if (!server) {
        std::fprintf(stderr, "bench_startup_x11: no X display, and Xvfb (package xvfb) could "
                             "not be started\n");
        return 1;
    }
    Bench::MapWatch watch(server->display());
    if (!watch.ready()) {
        std::fprintf(stderr, "bench_startup_x11: cannot watch display %s\n",
                     server->display().constData());
        return 1;
    }
    QProcessEnvironment display;
    display.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    display.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server->display()));

    QTemporaryDir home;
    QDir().mkpath(home.path() + QStringLiteral("/pelmo")); // a data folder without settings

    const QString programs[] = {Bench::programPath(), Bench::referencePath("reference_startup"),
                                Bench::referencePath("reference_startup_label")};
    std::vector<double> mapped[3], idle[3];
    // False when a program failed to show its window or to report.
    auto runAll = [&](int round) {
        XRun runs[3];
        // The programs take turns at going first, so that a slow spell of the machine
        // falls on each alike.
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (round + 3 + turn) % 3;
            const std::optional<XRun> run = runOnX(watch, programs[which], home.path(), display);
            if (!run) {
                std::fprintf(stderr, "bench_startup_x11: %s was never mapped or reported\n",
                             qPrintable(programs[which]));
                return false;
            }
            runs[which] = *run;
        }
        if (round < 0)
            return true;
        for (int which = 0; which < 3; ++which) {
            mapped[which].push_back(runs[which].mappedMs);
            idle[which].push_back(runs[which].idleMs);
        }
        if (qEnvironmentVariableIsSet("PELMO_BENCH_VERBOSE"))
            std::fprintf(stderr, "mapped %.1f / %.1f / %.1f ms, first idle %.1f / %.1f / %.1f ms\n",
                         runs[0].mappedMs, runs[1].mappedMs, runs[2].mappedMs, runs[0].idleMs,
                         runs[1].idleMs, runs[2].idleMs);
        return true;
    };
    // The first round fills the file cache for all three. Returning, rather than
    // exiting, ends the Xvfb started here.
    for (int round = -1; round < Bench::runs(); ++round) {
        if (!runAll(round))
            return 1;
    }

    // Named after the server: Xvfb when started here, else the display given.
    const QByteArray name = server->startedHere() ? QByteArray("Xvfb") : "X11 " + server->display();
    Bench::printRow(name + " start-up to window mapped", Bench::median(mapped[0]),
                    Bench::median(mapped[1]), "ms", 1.1);
    // The first frame is finished by the first idle moment after the first paint. The
    // bare window paints no text; the one with a Japanese label loads the font
    // configuration and a CJK face, as every window with text must.
    Bench::printRow(name + " start-up to first idle (vs one-label Japanese window)",
                    Bench::median(idle[0]), Bench::median(idle[2]), "ms", 1.3);
    return 0;
}
