// "pelmo FILE" with the 6000 x 4000 JPEG, started over a data folder holding the last
// picture of a 6000 x 4000 photo (a 72 MB bitmap) and its settings, against the same
// start over an empty data folder: the picture the argument names replaces the last one,
// which must cost nothing. And "pelmo" over the same two folders: the window does not
// wait for the last picture's full read. The runs take turns, so that a busy moment hits
// all alike.
#include "probe_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void emptyFolder(const QString &folder)
{
    QDir dir(folder);
    dir.removeRecursively();
    QDir().mkpath(folder);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString jpeg = Bench::bigJpeg();
    QTemporaryDir emptyHome, lastHome;
    const QString emptyData = emptyHome.path() + QStringLiteral("/pelmo");
    const QString lastData = lastHome.path() + QStringLiteral("/pelmo");
    emptyFolder(emptyData);
    emptyFolder(lastData);

    // A run that ends with the photo leaves its settings and its 72 MB last picture.
    if (!Bench::runProbe(Bench::programPath(), {jpeg}, lastHome.path())) {
        std::fprintf(stderr, "bench_start_picture: the program gave no report\n");
        return 1;
    }
    const QFileInfo lastPicture(lastData + QStringLiteral("/pelmo.sys"));
    if (lastPicture.size() < 72'000'000) {
        std::fprintf(stderr, "bench_start_picture: no 72 MB last picture was saved\n");
        return 1;
    }

    std::vector<double> emptyShown, emptyPicture, lastShown, lastPictureShown, plainEmptyShown,
        plainLastShown;
    for (int i = 0; i <= Bench::runs(); ++i) {
        // Every run ends by saving what it showed: the empty folder is emptied again.
        emptyFolder(emptyData);
        const auto empty = Bench::runProbe(Bench::programPath(), {jpeg}, emptyHome.path());
        const auto last = Bench::runProbe(Bench::programPath(), {jpeg}, lastHome.path());
        // Without an argument the last picture is shown: from a few of its rows first.
        emptyFolder(emptyData);
        const auto plainEmpty = Bench::runProbe(Bench::programPath(), {}, emptyHome.path());
        const auto plainLast = Bench::runProbe(Bench::programPath(), {}, lastHome.path());
        if (!empty || !last || empty->pictureMs <= 0 || last->pictureMs <= 0 || !plainEmpty ||
            !plainLast || plainLast->pictureMs <= 0) {
            std::fprintf(stderr, "bench_start_picture: the program gave no report\n");
            return 1;
        }
        if (i == 0)
            continue; // fills the file cache for both
        emptyShown.push_back(empty->shownMs);
        emptyPicture.push_back(empty->pictureMs);
        lastShown.push_back(last->shownMs);
        lastPictureShown.push_back(last->pictureMs);
        plainEmptyShown.push_back(plainEmpty->shownMs);
        plainLastShown.push_back(plainLast->shownMs);
    }
    Bench::printRow("pelmo FILE, 72 MB last picture: picture visible (vs empty data folder)",
                    Bench::median(lastPictureShown), Bench::median(emptyPicture), "ms", 1.1);
    Bench::printRow("pelmo FILE, 72 MB last picture: window shown (vs empty data folder)",
                    Bench::median(lastShown), Bench::median(emptyShown), "ms", 1.1);
    // The worker reading the 72 MB file starts with the window: a little more room.
    Bench::printRow("pelmo, 72 MB last picture: window shown (vs empty data folder)",
                    Bench::median(plainLastShown), Bench::median(plainEmptyShown), "ms", 1.2);
    return 0;
}
