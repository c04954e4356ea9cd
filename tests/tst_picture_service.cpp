/*
 * Calls PictureService::loadPicture and savePicture directly on files in a temporary folder, and
 * checks the dialog filters built from PictureService::readablePatterns(). The tests expect
 * loadPicture to give an empty optional for anything it cannot use as a whole picture and a null
 * QImage for an empty path. Its optional second argument picks and scales images inside icon
 * files. init() runs before each test function and each data row and replaces m_dir, so every case
 * writes into an empty folder of its own.
 */
#include "picture/dialog_filter.h"
#include "picture/picture_service.h"
#include "picture_files.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace PictureFiles;

namespace {

// A JPEG in several scans, each refining the last.
QByteArray progressiveJpeg(const QImage &image)
{
    // Encodes in memory with progressive scans switched on; refusesWhatIsNoPicture relies on there
    // being more than one start-of-scan marker to cut between scans.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

} // namespace

class PictureServiceTest : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void loadsByContent_data();
    void loadsByContent();
    void gifKeepsTransparency();
    void refusesWhatIsNoPicture_data();
    void refusesWhatIsNoPicture();
    void emptyPathGivesEmptyPicture();
    void iconsAtSmallSize_data();
    void iconsAtSmallSize();
    void savedBitmapLoadsBack_data();
    void savedBitmapLoadsBack();
    void failedSaveKeepsTheOldFile();
    void dialogFilters();

  private:
    // Full path of a name inside the current temporary folder; valid only after init().
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Held by pointer so that init() can replace it; destroying the old QTemporaryDir removes its
    // folder by default.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void PictureServiceTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void PictureServiceTest::loadsByContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("topLeft");

    const QImage green = filled(40, 30, QColor(0, 200, 0));
    // The hand-over files end in ".sys" whatever they hold; a name may also lie.
    // clang-format off
    QTest::newRow("bitmap")             << encode(green, "BMP")                                           << "pelmo.sys"   << QSize(40, 30)   << QColor(0, 200, 0);
    QTest::newRow("jpeg")               << encode(green, "JPEG")                                          << "qhollin.sys" << QSize(40, 30)   << QColor(0, 200, 0);
    // A size of 40x30 shows that the main image is returned and not the embedded thumbnail.
    QTest::newRow("jpeg with thumbnail") << jpegWithThumbnail(green)                                      << "camera.jpg"  << QSize(40, 30)   << QColor(0, 200, 0);
    QTest::newRow("png named jpg")      << encode(green, "PNG")                                           << "photo.jpg"   << QSize(40, 30)   << QColor(0, 200, 0);
    // Two pixels, red then transparent; gifKeepsTransparency checks the alpha of each one.
    QTest::newRow("gif")                << redAndTransparentGif()                                         << "sendMav.sys" << QSize(2, 1)     << QColor(255, 0, 0);
    QTest::newRow("gif of many blocks") << stripedGif(300, 200)                                           << "qcorvad.sys" << QSize(300, 200) << QColor(255, 0, 0);
    QTest::newRow("top-down bitmap")    << topDown(encode(green, "BMP"))                                  << "c.sys"       << QSize(40, 30)   << QColor(0, 200, 0);
    QTest::newRow("icon")               << encode(filled(32, 32, Qt::blue, QImage::Format_ARGB32), "ICO") << "icon.sys"    << QSize(32, 32)   << QColor(0, 0, 255);
    // The WebP and TIFF rows depend on Qt image-format plugins for those formats being present.
    QTest::newRow("webp")               << encode(green, "WEBP")                                          << "a.sys"       << QSize(40, 30)   << QColor(0, 200, 0);
    QTest::newRow("tiff")               << encode(green, "TIFF")                                          << "b.sys"       << QSize(40, 30)   << QColor(0, 200, 0);
    // A picture is whole when its own data is: what follows its end is no part of it.
    QTest::newRow("motion photo")       << encode(green, "JPEG") + motionVideo()                          << "m.jpg"       << QSize(40, 30)   << QColor(0, 200, 0);
    QTest::newRow("camera's motion photo") << jpegWithThumbnail(green) + motionVideo()                    << "c.jpg"       << QSize(40, 30)   << QColor(0, 200, 0);
    QTest::newRow("progressive, video after") << progressiveJpeg(green) + motionVideo()                   << "p.jpg"       << QSize(40, 30)   << QColor(0, 200, 0);
    // Two JPEGs back to back: the first, 40x30 green, is taken and the 8x8 red one after it is
    // ignored.
    QTest::newRow("jpeg, a second after it") << encode(green, "JPEG") + encode(filled(8, 8, Qt::red), "JPEG") << "two.jpg" << QSize(40, 30) << QColor(0, 200, 0);
    // 4096 zero bytes after the end marker must not spoil the picture.
    QTest::newRow("jpeg, padding after it") << encode(green, "JPEG") + QByteArray(4096, '\0')            << "pad.jpg"     << QSize(40, 30)   << QColor(0, 200, 0);
    QTest::newRow("png, data after IEND") << encode(green, "PNG") + motionVideo()                         << "after.png"   << QSize(40, 30)   << QColor(0, 200, 0);
    // clang-format on
}

void PictureServiceTest::loadsByContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QColor, topLeft);
    // Guards against an encoder that writes nothing, which would turn the row into a refusal.
    QVERIFY(!bytes.isEmpty());
    QVERIFY(writeBytes(path(name), bytes));

    const std::optional<QImage> picture = PictureService::loadPicture(path(name));
    QVERIFY(picture);
    QCOMPARE(picture->size(), size);
    // Each channel may differ by up to 8 from the expected colour.
    const QColor seen = picture->pixelColor(0, 0);
    // JPEG and WebP are lossy.
    QVERIFY2(qAbs(seen.red() - topLeft.red()) <= 8 && qAbs(seen.green() - topLeft.green()) <= 8 &&
                 qAbs(seen.blue() - topLeft.blue()) <= 8,
             qPrintable(seen.name()));
}

void PictureServiceTest::gifKeepsTransparency()
{
    QVERIFY(writeBytes(path("t.gif"), redAndTransparentGif()));
    const std::optional<QImage> picture = PictureService::loadPicture(path("t.gif"));
    QVERIFY(picture);
    QCOMPARE(picture->pixelColor(0, 0).alpha(), 255);
    // The second pixel must keep an alpha of 0 instead of being filled with a colour.
    QCOMPARE(picture->pixelColor(1, 0).alpha(), 0);
}

void PictureServiceTest::refusesWhatIsNoPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    // Varied colours keep the encoded files large, so the half and fractional cuts below fall
    // inside the image data.
    QImage photo(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    const QByteArray jpeg = encode(photo, "JPEG");
    const QByteArray png = encode(photo, "PNG");

    // clang-format off
    QTest::newRow("zero bytes")                 << "empty.bmp"   << QByteArray();
    QTest::newRow("text named jpg")             << "note.jpg"    << QByteArray("not a picture at all\r\n");
    QTest::newRow("truncated jpeg")             << "cut.jpg"     << jpeg.left(jpeg.size() / 2);
    const QByteArray progressive = progressiveJpeg(photo);
    // Searching again from two bytes past the first FF DA start-of-scan marker finds the second
    // one, so the cut keeps the first scan whole and drops every later scan.
    const qsizetype secondScan = progressive.indexOf("\xFF\xDA", progressive.indexOf("\xFF\xDA") + 2);
    QTest::newRow("progressive cut between scans") << "scans.jpg" << progressive.left(secondScan);
    QTest::newRow("progressive cut in a scan")  << "scan.jpg"    << progressive.left(progressive.size() * 3 / 4);
    const QByteArray camera = jpegWithThumbnail(photo);
    QTest::newRow("truncated, thumbnail whole") << "thumb.jpg"   << camera.left(camera.size() / 2);
    QTest::newRow("truncated png")              << "cut.png"     << png.left(png.size() / 2);
    // Decoders show these with the missing rows black, or as what their buffer held.
    const QByteArray bmp = encode(photo, "BMP");
    const QByteArray gif = stripedGif(600, 400);
    QTest::newRow("cut-off bmp")                << "cut.bmp"     << bmp.left(bmp.size() * 6 / 10);
    // The file is complete except for its last byte.
    QTest::newRow("bmp short of its last byte") << "short.bmp"   << bmp.chopped(1);
    QTest::newRow("top-down bmp cut off")       << "down.bmp"    << topDown(bmp).left(bmp.size() * 6 / 10);
    QTest::newRow("cut-off gif")                << "cut.gif"     << gif.left(gif.size() * 6 / 10);
    QTest::newRow("gif without its trailer")    << "open.gif"    << gif.chopped(1);
    // A PNG's IEND chunk is 12 bytes (length, type and CRC, with no data), so this removes exactly
    // that chunk.
    QTest::newRow("png without IEND")           << "open.png"    << png.chopped(12);
    QTest::newRow("60000 x 60000 declared")     << "huge.png"    << pngHeaderOnly(60000, 60000);
    // Only a header, declaring a picture that is wide but small in area, with no image data behind
    // it.
    QTest::newRow("30000 x 10 declared")        << "wide.png"    << pngHeaderOnly(30000, 10);
    // "-", "/" and "|" are markers decoded by the test function: no file, a folder, and a named
    // pipe.
    QTest::newRow("missing")                    << "missing.png" << QByteArray("-");
    QTest::newRow("folder")                     << "folder.jpg"  << QByteArray("/");
    QTest::newRow("pipe")                       << "pipe.png"    << QByteArray("|");
    // clang-format on
}

void PictureServiceTest::refusesWhatIsNoPicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    if (bytes == "/")
        QVERIFY(QDir(m_dir->path()).mkdir(name));
    else if (bytes == "|")
        QCOMPARE(mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
    else if (bytes != "-")
        QVERIFY(writeBytes(path(name), bytes));

    QVERIFY(!PictureService::loadPicture(path(name)));
    // Refusal must also hold when an icon size is passed.
    QVERIFY(!PictureService::loadPicture(path(name), 16));
}

void PictureServiceTest::emptyPathGivesEmptyPicture()
{
    // Unlike a refusal, an empty path gives an engaged optional that holds a null image.
    const std::optional<QImage> picture = PictureService::loadPicture(QString());
    QVERIFY(picture);
    QVERIFY(picture->isNull());
}

void PictureServiceTest::iconsAtSmallSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("iconSize");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");

    const QImage red16 = filled(16, 16, Qt::red, QImage::Format_ARGB32);
    const QImage blue32 = filled(32, 32, Qt::blue, QImage::Format_ARGB32);
    const QImage green48 = filled(48, 48, Qt::green, QImage::Format_ARGB32);
    // The images are stored in the order blue 32, red 16, green 48.
    const QByteArray three = joinIcons({blue32, red16, green48});

    // clang-format off
    QTest::newRow("the matching image")     << three                        << 16 << QSize(16, 16) << QColor(Qt::red);
    // 20 has no exact match, so the nearest larger image, blue 32, is scaled down to 20x20.
    QTest::newRow("the nearest larger")     << joinIcons({green48, blue32}) << 20 << QSize(20, 20) << QColor(Qt::blue);
    QTest::newRow("only a larger one")      << encode(blue32, "ICO")        << 16 << QSize(16, 16) << QColor(Qt::blue);
    // With a size of 0 no image is chosen, and the first one stored, blue 32, comes back unscaled.
    QTest::newRow("no choice: as stored")   << three                        << 0  << QSize(32, 32) << QColor(Qt::blue);
    // A PNG holds no set of icon images, so the size asked for is ignored.
    QTest::newRow("not an icon: untouched") << encode(blue32, "PNG")        << 16 << QSize(32, 32) << QColor(Qt::blue);
    // clang-format on
}

void PictureServiceTest::iconsAtSmallSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, iconSize);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    QVERIFY(writeBytes(path("icon.sys"), bytes));

    const std::optional<QImage> picture = PictureService::loadPicture(path("icon.sys"), iconSize);
    QVERIFY(picture);
    QCOMPARE(picture->size(), size);
    // The centre pixel is checked, so edge pixels softened by scaling do not matter.
    QCOMPARE(picture->pixelColor(size.width() / 2, size.height() / 2).rgb(), colour.rgb());
}

void PictureServiceTest::savedBitmapLoadsBack_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QColor>("expected");

    // clang-format off
    QTest::newRow("opaque")               << filled(301, 7, QColor(10, 20, 30))                             << QColor(10, 20, 30);
    // Transparent pixels come back white after saving.
    QTest::newRow("transparent on white") << filled(5, 300, Qt::transparent, QImage::Format_ARGB32)         << QColor(Qt::white);
    QTest::newRow("indexed")              << filled(3, 3, Qt::red).convertToFormat(QImage::Format_Indexed8) << QColor(Qt::red);
    // clang-format on
}

void PictureServiceTest::savedBitmapLoadsBack()
{
    QFETCH(QImage, picture);
    QFETCH(QColor, expected);
    QVERIFY(PictureService::savePicture(picture, path("pelmo.sys")));

    QFile file(path("pelmo.sys"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // "BM" shows a bitmap is written whatever the file's extension.
    QCOMPARE(file.read(2), QByteArray("BM"));
    file.close();
    const std::optional<QImage> back = PictureService::loadPicture(path("pelmo.sys"));
    QVERIFY(back);
    QCOMPARE(back->size(), picture.size());
    QCOMPARE(back->pixelColor(0, 0).rgb(), expected.rgb());
}

void PictureServiceTest::failedSaveKeepsTheOldFile()
{
    const QByteArray good = encode(filled(4, 4, Qt::red), "BMP");
    QVERIFY(writeBytes(path("pelmo.sys"), good));
    // A null picture and a missing folder must both fail, and the comparison below shows pelmo.sys
    // kept byte for byte.
    QVERIFY(!PictureService::savePicture(QImage(), path("pelmo.sys")));
    QVERIFY(!PictureService::savePicture(filled(2, 2, Qt::red), path("no/such/folder/x.sys")));
    QFile file(path("pelmo.sys"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), good);
}

void PictureServiceTest::dialogFilters()
{
    // The given filter uses the "label|patterns" form with semicolons between patterns.
    const QStringList filters = DialogFilter::openFilters(
        QStringLiteral("ピクチャ (*.bmp;*.jpg;*.gif;*.ico)|*.bmp;*.jpg;*.gif;*.ico"),
        PictureService::readablePatterns());
    // Three filters are returned: every readable picture, the given filter, then the readable
    // patterns that filter leaves out.
    QCOMPARE(filters.size(), 3);
    auto patternsOf = [](const QString &filter) {
        // Takes the text after the last "(" without its final character and splits it on blanks,
        // e.g. filters[1] gives *.bmp, *.jpg, *.gif and *.ico.
        return filter.mid(filter.lastIndexOf(u'(') + 1).chopped(1).split(u' ');
    };
    // The dialog opens on every picture the program reads, in either case.
    QVERIFY(filters[0].startsWith(QStringLiteral("すべての画像 (")));
    const QStringList all = patternsOf(filters[0]);
    for (const char *pattern :
         {"*.png", "*.jpg", "*.jpeg", "*.jpe", "*.jfif", "*.gif", "*.bmp", "*.ico", "*.webp",
          "*.tif", "*.tiff", "*.heic", "*.heif", "*.avif", "*.JPG", "*.HEIC", "*.PNG"})
        QVERIFY2(all.contains(QLatin1String(pattern)), pattern);
    // The toolkit shows the label before the last parenthesis and matches the blank-
    // separated patterns inside it.
    QCOMPARE(filters[1],
             QStringLiteral("ピクチャ (*.bmp;*.jpg;*.gif;*.ico) (*.bmp *.jpg *.gif *.ico)"));
    QVERIFY(filters[2].startsWith(QStringLiteral("その他の画像 (")));
    const QStringList others = patternsOf(filters[2]);
    for (const char *pattern : {"*.png", "*.jpeg", "*.webp", "*.tif", "*.tiff", "*.heic", "*.avif"})
        QVERIFY2(others.contains(QLatin1String(pattern)), pattern);
    // The patterns of the given filter must not come back in the last one.
    for (const char *pattern : {"*.bmp", "*.jpg", "*.gif", "*.ico"})
        QVERIFY2(!others.contains(QLatin1String(pattern)), pattern);
}

// Runs without GUI widgets; these tests only read and write files and images.
QTEST_GUILESS_MAIN(PictureServiceTest)
#include "tst_picture_service.moc"
