// Exit with the 6000 x 4000 picture: the shutdown writes the settings and the last
// picture, against saving the same picture as a bitmap with QImage::save alone; and
// the exit of a run that only restored that picture, which has nothing to write but
// the settings.
#include "bench_common.h"
#include "bench_desktop.h"

#include "app/main_window.h"
#include "layout/layout.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString jpeg = Bench::bigJpeg();
    const QString bitmap = home.filePath(QStringLiteral("reference.bmp"));
    BenchDesktop desktop("bench_exit");

    // A window of its own for every exit: the shutdown runs once per window.
    auto startedWindow = [&] {
        StartOptions options;
        options.programFolder = home.path() + QStringLiteral("/prog/pelmo");
        auto window = std::make_unique<Form1>(options, desktop);
        window->load();
        window->show();
        return window;
    };
    auto windowWithPicture = [&] {
        auto window = startedWindow();
        if (!window->LoadIntoPreview(jpeg, false)) {
            std::fprintf(stderr, "bench_exit: the JPEG did not load\n");
            std::exit(1);
        }
        window->layout().setCaption(jpeg); // as the file-open dialog names it
        return window;
    };

    std::vector<double> ours, reference;
    for (int i = 0; i <= Bench::runs(); ++i) {
        std::unique_ptr<Form1> window = windowWithPicture();
        const QImage picture = window->currentPicture();
        const double exitMs = Bench::timeMs([&] { window->queryUnload(); });
        window.reset();
        const double saveMs = Bench::timeMs([&] {
            if (!picture.save(bitmap, "BMP"))
                std::exit(1);
        });
        if (i == 0)
            continue; // warm-up: the file cache and the first allocation of each size
        ours.push_back(exitMs);
        reference.push_back(saveMs);
    }
    Bench::printRow("exit with 6000x4000 (vs QImage::save BMP)", Bench::median(ours),
                    Bench::median(reference), "ms", 1.5);

    // The exits above left the picture in the data folder, and its path as the caption:
    // every start restores it.
    ours.clear();
    reference.clear();
    for (int i = 0; i <= Bench::runs(); ++i) {
        std::unique_ptr<Form1> window = startedWindow();
        const QImage picture = window->currentPicture();
        if (picture.size() != QSize(6000, 4000)) {
            std::fprintf(stderr, "bench_exit: the last picture was not restored\n");
            return 1;
        }
        const double exitMs = Bench::timeMs([&] { window->queryUnload(); });
        window.reset();
        const double saveMs = Bench::timeMs([&] {
            if (!picture.save(bitmap, "BMP"))
                std::exit(1);
        });
        if (i == 0)
            continue;
        ours.push_back(exitMs);
        reference.push_back(saveMs);
    }
    Bench::printRow("exit with the restored picture unchanged (vs BMP save)", Bench::median(ours),
                    Bench::median(reference), "ms", 0.1);
    return 0;
}
