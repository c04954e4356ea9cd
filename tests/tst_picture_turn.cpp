// The quarter turn clockwise of the current picture, below the window: its pixel
// mapping, whatever the bands, four turns that give the picture back, and transparency
// laid on black.
#include "layout/layout.h"
#include "picture/picture_document.h"
#include "picture/preview_fit.h"
#include "picture/quarter_turn.h"
#include "picture_files.h"
#include "session_run.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <memory>

using namespace PictureFiles;

// Each test slot runs between init and cleanup, so every row gets its own temporary folder and its
// own session.
class PictureTurnTest : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void fourTurnsRestoreEveryPixel_data();
    void fourTurnsRestoreEveryPixel();
    void transparentPartsTurnBlack_data();
    void transparentPartsTurnBlack();
    void bandsDoNotChangeTheResult_data();
    void bandsDoNotChangeTheResult();

  private:
    // Names a file inside the temporary folder of the current row; m_dir only holds a folder
    // between init and cleanup.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A run on a fresh data folder, its picture read from the file at path.
    std::unique_ptr<SessionRun> runWith(const QString &picture);
    // "回転する": a quarter turn of the session's picture, in the default bands.
    static Session::Turned turn(SessionRun &run) { return run.session->turnPicture(0, {}); }

    // Recreated by init for every row and removed by cleanup, so files written under the same name
    // never carry over from one row to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void PictureTurnTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void PictureTurnTest::cleanup()
{
    m_dir.reset();
    // Waits for anything still queued on the global thread pool, so no task left by a run is still
    // working when the next row starts.
    QThreadPool::globalInstance()->waitForDone();
}

std::unique_ptr<SessionRun> PictureTurnTest::runWith(const QString &picture)
{
    // The session's data folder is the subfolder pelmo of this row's temporary folder, so each run
    // starts with nothing saved.
    auto run = std::make_unique<SessionRun>(path("pelmo"));
    // Any result other than Failure::None gives a null run, which the callers catch with
    // QVERIFY(run) instead of dereferencing it.
    if (run->session->loadPicture(picture, 0) != PictureService::Failure::None)
        return nullptr;
    return run;
}

void PictureTurnTest::fourTurnsRestoreEveryPixel_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("format");
    // clang-format off
    QTest::newRow("37 x 23")         << noise(37, 23, 1)    << QByteArray("PNG");
    // One pixel and one row are the smallest shapes; a turn swaps their sides, so 50 x 1 becomes 1
    // x 50.
    QTest::newRow("one pixel")       << noise(1, 1, 2)      << QByteArray("BMP");
    QTest::newRow("one row")         << noise(50, 1, 3)     << QByteArray("PNG");
    // 1300 columns are far more than the default band of 64, so this picture is turned in many
    // bands; the rows alternate PNG and BMP for the loader.
    QTest::newRow("large, in bands") << noise(1300, 900, 4) << QByteArray("BMP");
    // clang-format on
}

void PictureTurnTest::fourTurnsRestoreEveryPixel()
{
    QFETCH(QImage, picture);
    QFETCH(QByteArray, format);
    // The bytes are written under the name n.sys, so loading cannot go by a picture suffix in the
    // file name.
    QVERIFY(writeBytes(path("n.sys"), encode(picture, format.constData())));
    const std::unique_ptr<SessionRun> run = runWith(path("n.sys"));
    QVERIFY(run);
    // Both ends are compared in RGB32, so the format the loader chose cannot spoil the final
    // comparison.
    const QImage original = run->picture().convertToFormat(QImage::Format_RGB32);
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(turn(*run), Session::Turned::Done);
        // After odd turns the sides are swapped: 37 x 23 reads 23 x 37 after turns 1 and 3 and 37
        // x 23 again after turns 2 and 4.
        QCOMPARE(run->picture().size(), i % 2 ? original.size().transposed() : original.size());
        // The layout measures the turned picture.
        QCOMPARE(run->layout().LabelPicsize(0), PreviewFit::trueSizeText(run->picture().width()));
        QCOMPARE(run->layout().LabelPicsize(1), PreviewFit::trueSizeText(run->picture().height()));
    }
    // Four clockwise quarter turns make a full turn, so every pixel must match the picture as
    // first loaded.
    QCOMPARE(run->picture().convertToFormat(QImage::Format_RGB32), original);
}

void PictureTurnTest::transparentPartsTurnBlack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QColor>("opaque");
    QTest::addColumn<QColor>("transparent");

    // clang-format off
    QTest::newRow("gif")                   << redAndTransparentGif() << QColor(255, 0, 0) << QColor(0, 0, 0);
    QImage half(2, 1, QImage::Format_ARGB32);
    half.setPixelColor(0, 0, QColor(255, 0, 0));
    // Laid on black, white with alpha 128 gives 255 * 128 / 255 = 128 in each channel, the grey
    // expected for this row.
    half.setPixelColor(1, 0, QColor(255, 255, 255, 128));
    // Half-transparent white laid on black.
    QTest::newRow("png, half transparent") << encode(half, "PNG")    << QColor(255, 0, 0) << QColor(128, 128, 128);
    // clang-format on
}

void PictureTurnTest::transparentPartsTurnBlack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QColor, opaque);
    QFETCH(QColor, transparent);
    QVERIFY(writeBytes(path("t.sys"), bytes));
    const std::unique_ptr<SessionRun> run = runWith(path("t.sys"));
    QVERIFY(run);
    // Checks that the loader kept the alpha, so that the row really tests transparency.
    QVERIFY(run->picture().hasAlphaChannel());
    QCOMPARE(turn(*run), Session::Turned::Done);

    const QImage &turned = run->picture();
    // Both pictures are 2 x 1, so the turn gives 1 x 2; with (x, y) going to (H - 1 - y, x) and H
    // = 1, the left pixel lands at (0, 0) and the right one at (0, 1).
    QCOMPARE(turned.size(), QSize(1, 2));
    // The turned picture carries no alpha channel, its transparent parts having been laid on
    // black.
    QVERIFY(!turned.hasAlphaChannel());
    QCOMPARE(turned.pixelColor(0, 0), opaque);
    QCOMPARE(turned.pixelColor(0, 1), transparent);
}

void PictureTurnTest::bandsDoNotChangeTheResult_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QList<int>>("starts");
    // clang-format off
    QTest::newRow("default band: 64 columns")   << 0  << QList<int>{0};
    // A band of 1 reports each of the 11 columns in turn.
    QTest::newRow("single columns")             << 1  << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Bands of 4 start at 0, 4 and 8; the last covers only columns 8 to 10.
    QTest::newRow("bands of 4, last one short") << 4  << QList<int>{0, 4, 8};
    // A band wider than the picture still gives a single band at column 0.
    QTest::newRow("wider than the picture")     << 50 << QList<int>{0};
    // clang-format on
}

void PictureTurnTest::bandsDoNotChangeTheResult()
{
    QFETCH(int, band);
    QFETCH(QList<int>, starts);
    // An 11 x 7 noise picture with one transparent pixel at (3, 2), so the same check also covers
    // laying transparency on black.
    QImage source = noise(11, 7, 5).convertToFormat(QImage::Format_ARGB32);
    source.setPixelColor(3, 2, Qt::transparent);
    // Collects, in order, the starting column the callback reports for each band.
    QList<int> seen;
    const QImage turned =
        QuarterTurn::turnClockwise(source, band, [&](int column) { seen << column; });
    QCOMPARE(seen, starts);
    // Whatever the band, the result is RGB32 with width and height swapped.
    QCOMPARE(turned.format(), QImage::Format_RGB32);
    QCOMPARE(turned.size(), QSize(7, 11));
    // The source pixel (x, y) goes to (H - 1 - y, x).
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 11; ++x) {
            // The transparent pixel must come out black; with H = 7 it lands at (7 - 1 - 2, 3) =
            // (4, 3).
            const QRgb expected = (x == 3 && y == 2) ? qRgb(0, 0, 0) : source.pixel(x, y);
            QCOMPARE(turned.pixel(6 - y, x), expected);
        }
    }
}

// QTEST_GUILESS_MAIN starts only a QCoreApplication; the image work and the session run here
// without widgets.
QTEST_GUILESS_MAIN(PictureTurnTest)
#include "tst_picture_turn.moc"
