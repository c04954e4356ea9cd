// Pictures: loading and fitting a 6000 x 4000 JPEG against decoding it alone, and the
// quarter turn against a plain copy of the same pixel bytes.
#include "bench_common.h"
#include "bench_desktop.h"

#include "app/main_window.h"
#include "picture/quarter_turn.h"

#include <QApplication>
#include <QImageReader>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString jpeg = Bench::bigJpeg();

    StartOptions options;
    options.programFolder = home.path() + QStringLiteral("/prog/pelmo");
    BenchDesktop desktop("bench_pictures");
    Form1 window(options, desktop);
    window.load();
    window.show();

    // Loading includes the first paint of the preview area and the paper.
    const Bench::Medians load = Bench::compare(
        [&] {
            if (!window.LoadIntoPreview(jpeg, true)) {
                std::fprintf(stderr, "bench_pictures: the JPEG did not load\n");
                std::exit(1);
            }
            window.repaint();
        },
        [&] {
            QImageReader reader(jpeg);
            if (reader.read().isNull())
                std::exit(1);
        });
    Bench::printRow("load + fit 6000x4000 JPEG (vs decode)", load.ours, load.reference, "ms", 1.2);

    // The plain copy makes a new picture of the same pixels, as the turn does; fresh
    // memory is much of the cost of both.
    const QImage pixels = window.currentPicture();
    volatile uchar sink = 0;
    auto copy = [&] {
        const QImage copied = pixels.copy();
        sink = sink + copied.constBits()[copied.sizeInBytes() - 1];
    };

    const Bench::Medians turn = Bench::compare([&] { window.RotatePicture(); }, copy);
    Bench::printRow("quarter turn 6000x4000 in the window (vs copy)", turn.ours, turn.reference,
                    "ms", 3.0);

    const Bench::Medians bare = Bench::compare(
        [&] {
            if (QuarterTurn::turnClockwise(pixels).isNull())
                std::exit(1);
        },
        copy);
    Bench::printRow("quarter turn 6000x4000, pixels only (vs copy)", bare.ours, bare.reference,
                    "ms", 3.0);
    return 0;
}
