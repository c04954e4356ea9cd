// The test sheet read back from scans and phone photos made here from the program's own
// sheet, printed off by known amounts: the reading must give those amounts, or refuse
// with the reason when the picture cannot give them.
#include "calibration/sheet_corrections.h"
#include "calibration/sheet_picture.h"
#include "calibration/sheet_reader.h"
#include "sheet_pictures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace SheetPictures;

namespace {

// Each measured shift axis must come within 0.2 mm of the shift the sheet was printed with.
constexpr double ShiftTolerance = 0.2; // mm
// The tolerance is absolute on the scale factor, so a sheet printed at 1.005 passes for any
// measured value from 1.004 to 1.006.
constexpr double ScaleTolerance = 0.001;

// The chart carries its own adjustment texts, vertical 1.5 and horizontal -0.5, which are the same
// values that correctionsMoveThePrintBack treats as the corrections the sheet was printed with.
CalibrationChart::Chart chartFor(const QString &name, QSizeF paperMm)
{
    CalibrationChart::Chart chart;
    chart.paperMm = paperMm;
    chart.paperName = name;
    chart.adjustV = QStringLiteral("1.5");
    chart.adjustH = QStringLiteral("-0.5");
    chart.printerName = QStringLiteral("EW-M754T");
    return chart;
}

// Describes one sheet fully: how it was printed off and how it was pictured. The photo flag picks
// whether camera or scan applies. ground is the brightness around the paper, dark by default;
// refuses raises it to 232 to make the edge vanish.
struct Sheet
{
    Print print;
    bool photo = false;
    Scan scan;
    Photo camera;
    Finish finish;
    double ground = 35;
};

// The paper printed at the density the picture needs, then scanned or photographed.
QImage pictureOf(const CalibrationChart::Chart &chart, const Sheet &sheet)
{
    // Photos always render at 28 dots/mm. Scans render 25% finer than the scanner samples, never
    // below 12. For example, 300 dpi gives 300 / 25.4 × 1.25 ≈ 14.8, 600 dpi gives about 29.5, and
    // 75 dpi would give 3.7, so it is raised to 12.
    const double dotsPerMm = sheet.photo ? 28 : std::max(12.0, sheet.scan.dpi / 25.4 * 1.25);
    Scene scene;
    scene.paper = printedPaper(chart, sheet.print, dotsPerMm);
    scene.paperMm = sheet.print.paperMm;
    scene.ground = sheet.ground;
    return sheet.photo ? photo(scene, sheet.camera, sheet.finish)
                       : scan(scene, sheet.scan, sheet.finish);
}

} // namespace

// Lets Sheet travel through QTest::addColumn and QFETCH as one data column.
Q_DECLARE_METATYPE(Sheet)

class SheetReadingTest : public QObject
{
    Q_OBJECT

  private slots:
    void measures_data();
    void measures();
    void refuses_data();
    void refuses();
    void correctionsMoveThePrintBack_data();
    void correctionsMoveThePrintBack();
};

void SheetReadingTest::measures_data()
{
    QTest::addColumn<QString>("paperName");
    QTest::addColumn<Sheet>("sheet");
    QTest::addColumn<bool>("throughFile");

    // The last paper is wider than it is tall, which the photo rule below and the quarter-turn
    // check rely on.
    const QSizeF postcard(100, 148), long3(120, 235), long4Sideways(205, 90);
    const auto scanOf = [](QSizeF paper, QPointF shift, double sx, double sy, double dpi,
                           double degrees, int quarterTurns, double scaleError) {
        Sheet s;
        s.print = {paper, shift, sx, sy};
        s.scan = {dpi, degrees, quarterTurns, scaleError};
        s.finish.noise = 3;
        // Each scan row gets its own noise seed from its dpi and angle, for example 300 + 1.5 × 10
        // = 315 and 600 − 2 × 10 = 580.
        s.finish.seed = quint32(dpi + degrees * 10);
        return s;
    };
    const auto photoOf = [](QSizeF paper, QPointF shift, double sx, double sy, double tiltX,
                            double tiltY, double roll, double lens) {
        Sheet s;
        s.photo = true;
        s.print = {paper, shift, sx, sy};
        s.camera.tiltXDegrees = tiltX;
        s.camera.tiltYDegrees = tiltY;
        s.camera.rollDegrees = roll;
        s.camera.lens = lens;
        // The phone held the way the paper lies in the picture.
        const bool turned = std::abs(std::remainder(roll, 180)) > 45;
        // A 4000 × 3000 frame is chosen when the paper's landscape shape and the phone's turn
        // disagree. For example, sideways paper with a roll of 88° keeps the camera's default
        // size.
        if ((paper.width() > paper.height()) != turned)
            s.camera.size = QSize(4000, 3000);
        s.finish = {1.2, 3, 0.35, 85, 7};
        s.ground = 55;
        return s;
    };
    // clang-format off
    QTest::newRow("scan はがき 300 dpi, 1.5°, motor +0.5 %")
        << "はがき" << scanOf(postcard, {1.5, -2.0}, 1, 1, 300, 1.5, 0, 0.005) << false;
    QTest::newRow("scan はがき 600 dpi, -2°, print scale +0.5 % / -0.5 %")
        << "はがき" << scanOf(postcard, {-3.2, 2.7}, 1.005, 0.995, 600, -2, 0, -0.004) << false;
    QTest::newRow("scan 長型３号 sideways on the glass, 300 dpi, 0.7°, scale -1 % / +1 %")
        << "長型３号" << scanOf(long3, {4, -4}, 0.99, 1.01, 300, 0.7, 1, 0.003) << false;
    QTest::newRow("scan 長型４号横 turned the other way, 300 dpi, -1.2°, read from a file")
        << "長型４号横" << scanOf(long4Sideways, {-1, 3.5}, 1, 1, 300, -1.2, 3, 0) << true;
    QTest::newRow("photo はがき 12 MP, tilt 8°/-6°, roll 5°, barrel 3 %, JPEG")
        << "はがき" << photoOf(postcard, {2.2, 1.1}, 1, 1.008, 8, -6, 5, -0.03) << false;
    QTest::newRow("photo 長型３号 12 MP, tilt -12°/4°, roll -8°, pincushion 3 %, JPEG, from a file")
        << "長型３号" << photoOf(long3, {-2.5, 3.0}, 0.995, 1, -12, 4, -8, 0.03) << true;
    QTest::newRow("photo 長型４号横 12 MP, tilt 5°/10°, roll 90° (phone held sideways), JPEG")
        << "長型４号横" << photoOf(long4Sideways, {0.8, -3.3}, 1.01, 0.99, 5, 10, 88, -0.02) << false;
    // clang-format on
}

// Each row is checked for shift, scale and the number of quarter turns against what the picture
// was made with.
void SheetReadingTest::measures()
{
    QFETCH(QString, paperName);
    QFETCH(Sheet, sheet);
    QFETCH(bool, throughFile);

    const CalibrationChart::Chart chart = chartFor(paperName, sheet.print.paperMm);
    QImage picture = pictureOf(chart, sheet);
    // The picture is saved and reloaded through SheetPicture::load, so JPEG decoding and file
    // loading are part of the run. Photos are saved at quality 95, and scans are saved as PNG at
    // the default quality.
    if (throughFile) {
        QTemporaryDir dir;
        const QString path = dir.filePath(sheet.photo ? "sheet.jpg" : "sheet.png");
        QVERIFY(picture.save(path, nullptr, sheet.photo ? 95 : -1));
        const SheetPicture::Loaded loaded = SheetPicture::load(path);
        QVERIFY2(loaded.error.isEmpty(), qPrintable(loaded.error));
        picture = loaded.picture;
    }
    const SheetReader::Result result = SheetReader::read(picture, chart);
    // When PELMO_KEEP_SHEETS names a folder, each picture is kept there under its data tag.
    // Slashes in tags such as "+0.5 % / -0.5 %" are replaced so the tag stays one file name.
    if (!qEnvironmentVariableIsEmpty("PELMO_KEEP_SHEETS"))
        picture.save(qEnvironmentVariable("PELMO_KEEP_SHEETS") + "/" +
                     QString(QTest::currentDataTag()).replace(u'/', u'-') + ".jpg");
    // A refusal fails the row and shows the reader's own reason.
    QVERIFY2(result.measurement, qPrintable(result.reason));
    const SheetReader::Measurement &m = *result.measurement;
    const QString seen = QString("measured shift %1, %2 mm, scale %3, %4 (residual %5 mm); true "
                                 "%6, %7 mm, %8, %9")
                             .arg(m.shiftMm.x(), 0, 'f', 3)
                             .arg(m.shiftMm.y(), 0, 'f', 3)
                             .arg(m.scaleX, 0, 'f', 5)
                             .arg(m.scaleY, 0, 'f', 5)
                             .arg(m.residualMm, 0, 'f', 3)
                             .arg(sheet.print.shiftMm.x())
                             .arg(sheet.print.shiftMm.y())
                             .arg(sheet.print.scaleX)
                             .arg(sheet.print.scaleY);
    qInfo("%s", qPrintable(seen));
    QVERIFY2(std::abs(m.shiftMm.x() - sheet.print.shiftMm.x()) <= ShiftTolerance, qPrintable(seen));
    QVERIFY2(std::abs(m.shiftMm.y() - sheet.print.shiftMm.y()) <= ShiftTolerance, qPrintable(seen));
    QVERIFY2(std::abs(m.scaleX - sheet.print.scaleX) <= ScaleTolerance, qPrintable(seen));
    QVERIFY2(std::abs(m.scaleY - sheet.print.scaleY) <= ScaleTolerance, qPrintable(seen));
    // For photos, only a roll above 45° expects one quarter turn; the 88° row expects 1 and the
    // rest expect 0. For scans, the expected value is taken from the scan row's quarterTurns,
    // which is 0, 1 or 3.
    QCOMPARE(m.quarterTurns,
             sheet.photo ? (sheet.camera.rollDegrees > 45 ? 1 : 0) : sheet.scan.quarterTurns);
}

void SheetReadingTest::refuses_data()
{
    QTest::addColumn<Sheet>("sheet");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("saying");
    QTest::addColumn<QString>("damage");

    const QSizeF postcard(100, 148);
    Sheet good;
    // The good sheet is shifted 1 mm each way at the default scale; every refusal row starts from
    // a copy of it.
    good.print = {postcard, {1, 1}};
    good.finish.noise = 3;

    Sheet white = good;
    // At 232 the ground is nearly as light as the paper, so no paper edge stands out.
    white.ground = 232;
    Sheet upsideDown = good;
    upsideDown.print.upsideDown = true;
    Sheet wrongPaper = good;
    wrongPaper.print.paperMm = QSizeF(105, 148); // A6 in the tray, はがき chosen
    Sheet tiny = good;
    // At 75 dpi the picture falls below the 300 dpi that the expected message names.
    tiny.scan.dpi = 75;
    Sheet blurred = good;
    blurred.photo = true;
    blurred.camera.size = QSize(1500, 2000);
    blurred.finish = {7, 2, 0, 85, 3};
    blurred.ground = 55;

    using R = SheetReader::Refusal;
    // clang-format off
    QTest::newRow("white ground")        << white      << int(R::NoPaperEdge) << "ふたを開けたまま" << "";
    // The damage text selects what refuses paints onto the printed paper before it is pictured.
    QTest::newRow("a disc covered")      << good       << int(R::MarkMissing) << "黒い丸"         << "cover";
    QTest::newRow("a disc smudged")      << good       << int(R::MarkMissing) << "汚れ"           << "smudge";
    QTest::newRow("another paper")       << wrongPaper << int(R::WrongPaper)  << "「はがき」（100 × 148 mm）" << "";
    QTest::newRow("upside down")         << upsideDown << int(R::UpsideDown)  << "「上下反転」"    << "";
    QTest::newRow("too small (75 dpi)")  << tiny       << int(R::TooSmall)    << "300 dpi"        << "";
    QTest::newRow("out of focus")        << blurred    << int(R::Blurred)     << "ぼやけて"        << "";
    QTest::newRow("no sheet at all")     << good       << int(R::NoMarks)     << "見つかりません"   << "blank";
    // clang-format on
}

void SheetReadingTest::refuses()
{
    QFETCH(Sheet, sheet);
    QFETCH(int, refusal);
    QFETCH(QString, saying);
    QFETCH(QString, damage);

    const CalibrationChart::Chart chart = chartFor(QStringLiteral("はがき"), QSizeF(100, 148));
    // The paper is always rendered at 16 dots/mm here; only the scan's or camera's settings vary
    // per row.
    const double dotsPerMm = 16;
    Scene scene;
    scene.paper = printedPaper(chart, sheet.print, dotsPerMm);
    scene.paperMm = sheet.print.paperMm;
    scene.ground = sheet.ground;
    {
        // The painter lives in its own block, so it has finished before scene.paper is turned into
        // a picture.
        QPainter painter(&scene.paper);
        // After this scaling, all drawing coordinates are in millimetres on the paper.
        painter.scale(dotsPerMm, dotsPerMm);
        // The print shift is added because printedPaper moved everything by it, so the damage
        // lands on the disc as printed.
        const QPointF disc =
            CalibrationChart::discCentres(chart.paperMm).at(2) + sheet.print.shiftMm;
        if (damage == "cover") // a scrap of white paper over the bottom-right disc
            painter.fillRect(QRectF(disc - QPointF(3, 3), QSizeF(6, 6)), Qt::white);
        if (damage == "smudge") { // ink smeared from it
            painter.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap));
            // The stroke runs 4 mm left and 3 mm down, which makes it 5 mm long and 1.2 mm wide.
            painter.drawLine(disc, disc + QPointF(-4, 3));
        }
        if (damage == "blank")
            scene.paper.fill(Qt::white);
    }
    const QImage picture = sheet.photo ? photo(scene, sheet.camera, sheet.finish)
                                       : scan(scene, sheet.scan, sheet.finish);
    const SheetReader::Result result = SheetReader::read(picture, chart);
    // Each row must refuse, give the expected kind of refusal, and give a reason containing the
    // expected words.
    QVERIFY2(!result.measurement, "a measurement where none can be made");
    QCOMPARE(int(result.refusal), refusal);
    QVERIFY2(result.reason.contains(saying), qPrintable(result.reason));
}

void SheetReadingTest::correctionsMoveThePrintBack_data()
{
    QTest::addColumn<int>("horizontalSense");
    QTest::addColumn<int>("verticalSense");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<double>("nextHorizontal");
    QTest::addColumn<double>("nextVertical");

    // Printed with horizontal -0.5, vertical 1.5.
    // clang-format off
    QTest::newRow("larger moves right and down") << 1  << 1  << QPointF(1.26, -2.04) << -1.8 << 3.5;
    // With a horizontal sense of −1 the shift adds instead: −0.5 + 1.26 = 0.76, which gives 0.8.
    QTest::newRow("larger moves left (はがき)")   << -1 << 1  << QPointF(1.26, -2.04) << 0.8  << 3.5;
    // With a vertical sense of −1: 1.5 + 0.3 = 1.8. The horizontal −0.5 + 0.04 = −0.46 rounds back
    // to −0.5.
    QTest::newRow("larger moves up")             << 1  << -1 << QPointF(-0.04, 0.3)  << -0.5 << 1.8;
    QTest::newRow("no correction on this paper") << 0  << 0  << QPointF(2, 2)        << -0.5 << 1.5;
    // clang-format on
}

void SheetReadingTest::correctionsMoveThePrintBack()
{
    QFETCH(int, horizontalSense);
    QFETCH(int, verticalSense);
    QFETCH(QPointF, shift);
    QFETCH(double, nextHorizontal);
    QFETCH(double, nextVertical);

    SheetReader::Measurement measured;
    measured.shiftMm = shift;
    measured.scaleX = 1.004;
    measured.scaleY = 0.99;
    // The expected scale percentages fit each percentage divided by the measured scale and rounded
    // to two decimals: 100 / 1.004 ≈ 99.60 and 101 / 0.99 ≈ 102.02.
    const SheetCorrections::Corrections printedWith{1.5, -0.5, 100, 101};
    const SheetCorrections::Corrections next =
        SheetCorrections::corrected(printedWith, measured, horizontalSense, verticalSense);
    // The result is compared exactly with QCOMPARE, so the corrections must already be rounded,
    // for example −1.8 rather than −1.76.
    QCOMPARE(next.horizontal, nextHorizontal);
    QCOMPARE(next.vertical, nextVertical);
    QCOMPARE(next.scaleXPercent, 99.6);
    QCOMPARE(next.scaleYPercent, 102.02);
}

QTEST_MAIN(SheetReadingTest)
#include "tst_sheet_reading.moc"
