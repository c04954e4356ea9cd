// Peak memory with the 6000 x 4000 picture loaded, fitted and placed on the paper
// (handed over at start-up, as a sibling does), above the program's empty start,
// against the decoded picture itself.
#include "probe_launcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir emptyHome, loadedHome;
    QDir().mkpath(emptyHome.path() + QStringLiteral("/pelmo"));
    QDir().mkpath(loadedHome.path() + QStringLiteral("/pelmo"));
    if (!QFile::copy(Bench::bigJpeg(), loadedHome.path() + QStringLiteral("/pelmo/qcorvad.sys")))
        return 1;

    std::vector<double> empty, loaded;
    for (int i = 0; i < Bench::runs(); ++i) {
        const auto start = Bench::runProbe(Bench::programPath(), {}, emptyHome.path());
        const auto withPicture =
            Bench::runProbe(Bench::programPath(), {QStringLiteral("qcorvad")}, loadedHome.path());
        if (!start || !withPicture) {
            std::fprintf(stderr, "bench_memory: the program gave no report\n");
            return 1;
        }
        empty.push_back(start->maxRssMb);
        loaded.push_back(withPicture->maxRssMb);
    }
    const double decodedMb = 6000.0 * 4000.0 * 4 / (1024 * 1024);
    Bench::printRow("peak memory with 6000x4000, above empty start (vs decoded)",
                    Bench::median(loaded) - Bench::median(empty), decodedMb, "MB", 2.5);
    std::fprintf(stderr, "bench_memory: empty start %.1f MB, with the picture %.1f MB\n",
                 Bench::median(empty), Bench::median(loaded));
    return 0;
}
