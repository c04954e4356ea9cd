// Reading the test sheet back: a 12 MP phone photo and a 600 dpi scan of a はがき, each
// against the second a user may wait for it (the reference row is that second).
#include "bench_common.h"
#include "calibration/sheet_reader.h"
#include "sheet_pictures.h"

#include <QGuiApplication>

using namespace SheetPictures;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    CalibrationChart::Chart chart;
    chart.paperMm = QSizeF(100, 148);
    chart.paperName = QStringLiteral("はがき");
    const Print print{chart.paperMm, QPointF(1.3, -2.1), 1.002, 0.997};

    Scene scene;
    scene.paper = printedPaper(chart, print, 28);
    scene.paperMm = chart.paperMm;
    Photo camera;
    camera.tiltXDegrees = 8;
    camera.tiltYDegrees = -5;
    camera.rollDegrees = 4;
    camera.lens = -0.03;
    Finish phone{1.2, 3, 0.3, 85, 5};
    scene.ground = 55;
    const QImage photoPicture = photo(scene, camera, phone);
    scene.ground = 35;
    Scan scanner;
    scanner.dpi = 600;
    scanner.degrees = 1.5;
    const QImage scanPicture = scan(scene, scanner, Finish{0.7, 3, 0, 0, 6});

    const auto time = [&](const QImage &picture) {
        std::vector<double> ms;
        bool ok = true;
        for (int i = 0; i < Bench::runs(); ++i)
            ms.push_back(
                Bench::timeMs([&] { ok = ok && SheetReader::read(picture, chart).measurement; }));
        if (!ok)
            std::fprintf(stderr, "the sheet was not read\n");
        return ok ? Bench::median(ms) : 1e9;
    };
    Bench::printRow("read the test sheet: 12 MP phone photo (ms)", time(photoPicture), 1000, "ms",
                    1.0);
    Bench::printRow("read the test sheet: 600 dpi はがき scan (ms)", time(scanPicture), 1000, "ms",
                    1.0);
    return 0;
}
