// Pictures: loading and fitting a 6000 x 4000 JPEG against decoding it alone, a phone's
// HEIC against libheif's decode of it, and the quarter turn against a plain copy of the
// same pixel bytes.
#include "bench_common.h"
#include "bench_desktop.h"
#include "heic_photo.h"

#include "app/main_window.h"
#include "picture/quarter_turn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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

    // Loading includes the first paint of the preview area and the paper; the
    // picture is visible then, from its reduced read (or a camera's thumbnail), and
    // complete once the full read that runs meanwhile on a worker is in.
    struct Opening
    {
        double visible, complete, decode;
    };
    auto open = [&window](const QString &jpeg) {
        auto decode = [&] {
            QImageReader reader(jpeg);
            if (reader.read().isNull())
                std::exit(1);
        };
        std::vector<double> visible, complete, decoded;
        for (int i = 0; i <= Bench::runs(); ++i) {
            QElapsedTimer timer;
            timer.start();
            if (!window.LoadIntoPreview(jpeg, true)) {
                std::fprintf(stderr, "bench_pictures: the JPEG did not load\n");
                std::exit(1);
            }
            window.repaint();
            const double shownMs = double(timer.nsecsElapsed()) / 1e6;
            if (window.currentPicture().size() != QSize(6000, 4000))
                std::exit(1);
            const double completeMs = double(timer.nsecsElapsed()) / 1e6;
            const double decodeMs = Bench::timeMs(decode);
            if (i == 0)
                continue; // warm-up
            visible.push_back(shownMs);
            complete.push_back(completeMs);
            decoded.push_back(decodeMs);
        }
        return Opening{Bench::median(visible), Bench::median(complete), Bench::median(decoded)};
    };
    const Opening plain = open(jpeg);
    Bench::printRow("load + fit 6000x4000 JPEG (vs decode)", plain.complete, plain.decode, "ms",
                    1.2);
    Bench::printRow("picture visible after open, 6000 x 4000 JPEG (vs Qt's full decode)",
                    plain.visible, plain.decode, "ms", 0.35);
    Bench::printRow("full pixels ready after open, 6000 x 4000 JPEG (vs Qt's full decode)",
                    plain.complete, plain.decode, "ms", 1.1);
    const QString camera = Bench::cameraJpeg();
    if (camera.isEmpty())
        return 1;
    const Opening withThumbnail = open(camera);
    Bench::printRow("picture visible, camera JPEG with its thumbnail (vs decode)",
                    withThumbnail.visible, withThumbnail.decode, "ms", 0.35);
    Bench::printRow("full pixels, camera JPEG with its thumbnail (vs decode)",
                    withThumbnail.complete, withThumbnail.decode, "ms", 1.1);

    // A phone's HEIC: its thumbnail on screen while libheif decodes the photo on a worker.
    const QString heic = Bench::heicWithThumbnail();
    QFile heicFile(heic);
    if (heic.isEmpty() || !heicFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_pictures: no HEIC could be made\n");
        return 1;
    }
    const QByteArray heicBytes = heicFile.readAll();
    std::vector<double> heicVisible, heicComplete, heicDecoded;
    for (int i = 0; i <= Bench::runs(); ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!window.LoadIntoPreview(heic, true)) {
            std::fprintf(stderr, "bench_pictures: the HEIC did not load\n");
            return 1;
        }
        window.repaint();
        const double shownMs = double(timer.nsecsElapsed()) / 1e6;
        if (window.currentPicture().size() != QSize(4200, 3150))
            return 1;
        const double completeMs = double(timer.nsecsElapsed()) / 1e6;
        const double decodeMs = Bench::timeMs([&] {
            if (!Bench::decodeHeif(heicBytes))
                std::exit(1);
        });
        if (i == 0)
            continue; // warm-up: loads libheif and its decoder
        heicVisible.push_back(shownMs);
        heicComplete.push_back(completeMs);
        heicDecoded.push_back(decodeMs);
    }
    Bench::printRow("picture visible, 13 MP HEIC with its thumbnail (vs libheif's decode)",
                    Bench::median(heicVisible), Bench::median(heicDecoded), "ms", 0.5);
    Bench::printRow("full pixels, 13 MP HEIC with its thumbnail (vs libheif's decode)",
                    Bench::median(heicComplete), Bench::median(heicDecoded), "ms", 1.2);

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
