// Start-up: from process start to the main window shown, and to the first idle moment
// of the event loop, against a minimal Widgets program showing an empty window of the
// same size, and against one that shows a Japanese label in it.
#include "probe_launcher.h"

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    QDir().mkpath(home.path() + QStringLiteral("/pelmo")); // a data folder without settings

    std::vector<double> oursShown, oursIdle, refShown, refIdle, labelIdle;
    auto runBoth = [&](bool keep) {
        const auto ours = Bench::runProbe(Bench::programPath(), {}, home.path());
        const auto reference =
            Bench::runProbe(Bench::referencePath("reference_startup"), {}, home.path());
        const auto label =
            Bench::runProbe(Bench::referencePath("reference_startup_label"), {}, home.path());
        if (!ours || !reference || !label) {
            std::fprintf(stderr, "bench_startup: a program gave no report\n");
            std::exit(1);
        }
        if (!keep)
            return;
        oursShown.push_back(ours->shownMs);
        oursIdle.push_back(ours->idleMs);
        refShown.push_back(reference->shownMs);
        refIdle.push_back(reference->idleMs);
        labelIdle.push_back(label->idleMs);
    };
    runBoth(false); // fills the file cache for both
    for (int i = 0; i < Bench::runs(); ++i)
        runBoth(true);

    Bench::printRow("start-up to window shown", Bench::median(oursShown), Bench::median(refShown),
                    "ms", 1.3);
    Bench::printRow("start-up to first idle", Bench::median(oursIdle), Bench::median(refIdle), "ms",
                    1.3);
    Bench::printRow("start-up to first idle (vs a one-label Japanese Qt window)",
                    Bench::median(oursIdle), Bench::median(labelIdle), "ms", 1.3);
    return 0;
}
