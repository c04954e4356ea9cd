// Photos as phones and cameras write them: turned by their stored orientation, in
// HEIC and AVIF, and far larger than the pictures the sibling programs make.
#include "heif_files.h"
#include "picture/background_read.h"
#include "picture/heif_reader.h"
#include "picture/picture_service.h"
#include "picture_files.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <unistd.h>

using namespace PictureFiles;
using PictureService::Failure;

namespace {

// Pure colours that the quarters of the test pictures are compared against; each expected list
// names the upright quarters in the order top-left, top-right, bottom-left, bottom-right.
const QRgb R = qRgb(255, 0, 0);
const QRgb G = qRgb(0, 255, 0);
const QRgb B = qRgb(0, 0, 255);
const QRgb W = qRgb(255, 255, 255);

} // namespace

// Each slot writes a picture into its own temporary folder, reads it back through PictureService,
// HeifReader or BackgroundRead, and checks the failure kind, the upright size and the colours of
// the four quarters.
class PhotoReadingTest : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void jpegComesInUpright_data();
    void jpegComesInUpright();
    void orientationOfEveryIntegerType_data();
    void orientationOfEveryIntegerType();
    void largeMotionPhoto();
    void heifAndAvif_data();
    void heifAndAvif();
    void damagedHeifIsUnreadable();
    void heifThumbnailUpright_data();
    void heifThumbnailUpright();
    void bigPhotosOpen_data();
    void bigPhotosOpen();
    void beyondTheLimitsIsTooLarge_data();
    void beyondTheLimitsIsTooLarge();
    void missingMemoryIsTooLarge();

  private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Replaced by init before every test function, so each test writes into an empty folder and
    // the previous folder goes away with its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void PhotoReadingTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A folder that could not be made fails the test before any file is written into it.
    QVERIFY(m_dir->isValid());
}

void PhotoReadingTest::jpegComesInUpright_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRgb>>("colours");

    // Stored 64 x 32: red, green over blue, white. Colours are the upright quarters:
    // top-left, top-right, bottom-left, bottom-right.
    // clang-format off
    QTest::newRow("1 as stored")          << 1 << QSize(64, 32) << QList<QRgb>{R, G, B, W};
    // Mirroring swaps the columns: the stored top row red, green reads green, red, and the bottom
    // row blue, white reads white, blue.
    QTest::newRow("2 mirrored")           << 2 << QSize(64, 32) << QList<QRgb>{G, R, W, B};
    QTest::newRow("3 half turn")          << 3 << QSize(64, 32) << QList<QRgb>{W, B, G, R};
    QTest::newRow("4 flipped")            << 4 << QSize(64, 32) << QList<QRgb>{B, W, R, G};
    // Orientations 5 to 8 swap width and height, so the 64 x 32 stored picture comes out 32 x 64;
    // transposing puts the stored left column on top: R, B over G, W.
    QTest::newRow("5 transposed")         << 5 << QSize(32, 64) << QList<QRgb>{R, B, G, W};
    // A clockwise turn brings the stored bottom-left blue to the top-left and the stored top-left
    // red to the top-right, so B, R over W, G.
    QTest::newRow("6 turned clockwise")   << 6 << QSize(32, 64) << QList<QRgb>{B, R, W, G};
    QTest::newRow("7 transversed")        << 7 << QSize(32, 64) << QList<QRgb>{W, G, B, R};
    // An anticlockwise turn brings the stored right column to the top: G, W over R, B.
    QTest::newRow("8 turned anticlockwise") << 8 << QSize(32, 64) << QList<QRgb>{G, W, R, B};
    // clang-format on
}

void PhotoReadingTest::jpegComesInUpright()
{
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QList<QRgb>, colours);
    // Named like a hand-over file: the content decides, the orientation included.
    QVERIFY(writeBytes(path("photo.sys"), jpegWithOrientation(quarters(64, 32), orientation)));

    // A Failure of None together with the upright size shows that the whole read applied the
    // orientation.
    const PictureService::Read read = PictureService::readPicture(path("photo.sys"));
    QCOMPARE(read.failure, Failure::None);
    QCOMPARE(read.picture.size(), size);
    QCOMPARE(quarterColours(read.picture), colours);
    // The icon choices change nothing for a photo.
    const std::optional<QImage> withIconSize = PictureService::loadPicture(path("photo.sys"), 16);
    QVERIFY(withIconSize);
    // The same size as the whole read shows that the same turn was applied.
    QCOMPARE(withIconSize->size(), size);
}

void PhotoReadingTest::orientationOfEveryIntegerType_data()
{
    // Each row stores orientation 6 as a different EXIF integer type in either byte order, so the
    // reader cannot assume SHORT or one endianness.
    QTest::addColumn<int>("typeNumber");
    QTest::addColumn<bool>("bigEndian");
    // clang-format off
    QTest::newRow("SHORT")             << int(ExifType::Short) << false;
    QTest::newRow("SHORT, big-endian") << int(ExifType::Short) << true;
    QTest::newRow("LONG")              << int(ExifType::Long)  << false;
    QTest::newRow("LONG, big-endian")  << int(ExifType::Long)  << true;
    QTest::newRow("SLONG")             << int(ExifType::SLong) << false;
    QTest::newRow("SLONG, big-endian") << int(ExifType::SLong) << true;
    // clang-format on
}

// Orientation 6 read the same whatever integer type the camera chose, through every
// reading of a photo: the whole read (dialog, drop, "Open with", hand-over), and a
// large photo's first look, thumbnail, reduced read and full read on the worker.
void PhotoReadingTest::orientationOfEveryIntegerType()
{
    QFETCH(int, typeNumber);
    const ExifType type = ExifType(typeNumber);
    QFETCH(bool, bigEndian);
    // The stored quarters R, G over B, W after a clockwise turn, the same for every row.
    const QList<QRgb> upright{B, R, W, G};

    QVERIFY(
        writeBytes(path("photo.jpg"), jpegWithOrientation(quarters(64, 32), 6, type, bigEndian)));
    const PictureService::Read read = PictureService::readPicture(path("photo.jpg"));
    QCOMPARE(read.failure, Failure::None);
    QCOMPARE(read.picture.size(), QSize(32, 64));
    QCOMPARE(quarterColours(read.picture), upright);

    // 2400 x 1800 stored: a large photo, shown first from its thumbnail.
    QVERIFY(writeBytes(path("large.jpg"), jpegWithExifThumbnail(quarters(2400, 1800),
                                                                encode(quarters(240, 180), "JPEG"),
                                                                6, bigEndian, type)));
    // fullSize is already upright: 2400 x 1800 stored with orientation 6 gives 1800 x 2400.
    const std::optional<PictureService::LargePhoto> photo =
        PictureService::lookAtLargePhoto(path("large.jpg"));
    QVERIFY(photo);
    QCOMPARE(photo->fullSize, QSize(1800, 2400));
    const QImage thumbnail = PictureService::embeddedThumbnail(*photo);
    // The 240 x 180 embedded thumbnail is turned like the photo, to 180 x 240.
    QCOMPARE(thumbnail.size(), QSize(180, 240));
    QCOMPARE(quarterColours(thumbnail), upright);
    const QImage reduced = PictureService::reducedPicture(*photo);
    // reducedSize is compared transposed: it is given the stored way round, while the reduced
    // picture comes back upright.
    QCOMPARE(reduced.size(), photo->reducedSize.transposed());
    QCOMPARE(quarterColours(reduced), upright);

    // The worker gets the bytes that the first look kept in photo->data along with the path.
    BackgroundRead full(path("large.jpg"), photo->data, std::nullopt, 0);
    // The spy is connected before start, so a finished signal sent soon after is still counted.
    QSignalSpy finished(&full, &BackgroundRead::finished);
    full.start();
    // Runs the event loop for up to 20 seconds; the result is read only after finished has come.
    QVERIFY(finished.wait(20000));
    QCOMPARE(full.result().read.failure, Failure::None);
    QCOMPARE(full.result().read.picture.size(), QSize(1800, 2400));
    QCOMPARE(quarterColours(full.result().read.picture), upright);
}

// A phone's large motion photo: its picture is shown first and read in full like any
// large photo; the video after it is not kept. Cut off inside its scan, it is refused.
void PhotoReadingTest::largeMotionPhoto()
{
    const QByteArray jpeg = encode(quarters(2400, 1800), "JPEG");
    // The video bytes follow the end of the JPEG, as in a motion photo.
    QVERIFY(writeBytes(path("motion.jpg"), jpeg + motionVideo()));
    const std::optional<PictureService::LargePhoto> photo =
        PictureService::lookAtLargePhoto(path("motion.jpg"));
    QVERIFY(photo);
    // The kept data equals the JPEG alone, so nothing after the picture's end is held.
    QCOMPARE(photo->data, jpeg);
    QCOMPARE(quarterColours(PictureService::reducedPicture(*photo)), (QList<QRgb>{R, G, B, W}));
    const PictureService::Read read = PictureService::readPicture(path("motion.jpg"));
    QCOMPARE(read.failure, Failure::None);
    QCOMPARE(read.picture.size(), QSize(2400, 1800));

    // Keeping two thirds of the bytes, for example 200000 of 300000, ends the file inside the
    // picture's data.
    QVERIFY(writeBytes(path("cut.jpg"), jpeg.left(jpeg.size() * 2 / 3)));
    QVERIFY(!PictureService::lookAtLargePhoto(path("cut.jpg")));
    // Neither reading accepts the cut file: the first look gives nothing and the whole read gives
    // Unreadable.
    QCOMPARE(PictureService::readPicture(path("cut.jpg")).failure, Failure::Unreadable);
}

void PhotoReadingTest::heifAndAvif_data()
{
    // Codec and orientation are cast back to heif_compression_format and heif_orientation in
    // heifAndAvif.
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRgb>>("colours");

    // clang-format off
    QTest::newRow("HEIC")            << int(heif_compression_HEVC) << int(heif_orientation_normal)
                                     << QSize(64, 32) << QList<QRgb>{R, G, B, W};
    QTest::newRow("HEIC turned")     << int(heif_compression_HEVC) << int(heif_orientation_rotate_90_cw)
                                     << QSize(32, 64) << QList<QRgb>{B, R, W, G};
    QTest::newRow("AVIF")            << int(heif_compression_AV1) << int(heif_orientation_normal)
                                     << QSize(64, 32) << QList<QRgb>{R, G, B, W};
    // rotate_270_cw is an anticlockwise quarter turn and gives the same upright quarters as JPEG
    // orientation 8.
    QTest::newRow("AVIF turned back") << int(heif_compression_AV1) << int(heif_orientation_rotate_270_cw)
                                     << QSize(32, 64) << QList<QRgb>{G, W, R, B};
    // clang-format on
}

void PhotoReadingTest::heifAndAvif()
{
    QFETCH(int, codec);
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QList<QRgb>, colours);
    const QByteArray bytes = HeifFiles::encode(quarters(64, 32), heif_compression_format(codec),
                                               heif_orientation(orientation));
    // An empty result means the libheif in use has no encoder for this codec, and the message says
    // so instead of a later mismatch.
    QVERIFY2(!bytes.isEmpty(), "libheif has no encoder for this codec");
    QVERIFY(writeBytes(path("phone.sys"), bytes));

    const PictureService::Read read = PictureService::readPicture(path("phone.sys"));
    QCOMPARE(read.failure, Failure::None);
    QCOMPARE(read.picture.size(), size);
    QCOMPARE(quarterColours(read.picture), colours);
    // Whatever the codec, the read picture uses at most 32 bits a pixel.
    QVERIFY(read.picture.depth() <= 32);

    // What is read can be kept as the last picture and read back.
    QVERIFY(PictureService::savePicture(read.picture, path("pelmo.sys")));
    // Read back with no icon size; the colours must come through the save unchanged.
    const std::optional<QImage> back = PictureService::loadPicture(path("pelmo.sys"));
    QVERIFY(back);
    QCOMPARE(quarterColours(*back), colours);
}

void PhotoReadingTest::damagedHeifIsUnreadable()
{
    const QByteArray bytes = HeifFiles::encode(quarters(64, 32), heif_compression_HEVC);
    QVERIFY(!bytes.isEmpty());
    // Three cut points: 16 bytes, half the file, and 40 bytes short of the end; each must give
    // Unreadable.
    for (const qsizetype keep : {qsizetype(16), bytes.size() / 2, bytes.size() - 40}) {
        QVERIFY(writeBytes(path("cut.heic"), bytes.left(keep)));
        QCOMPARE(PictureService::readPicture(path("cut.heic")).failure, Failure::Unreadable);
    }
}

void PhotoReadingTest::heifThumbnailUpright_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("ownTurn");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRgb>>("colours");

    // The thumbnail of a 128 x 64 picture, stored without a turn of its own as phones
    // store it, or with the primary picture's, as libheif's own encoder does. Colours are
    // the upright quarters, as in jpegComesInUpright.
    const struct
    {
        heif_orientation orientation;
        const char *name;
        QSize size;
        QList<QRgb> colours;
    } rows[] = {
        {heif_orientation_normal, "1 as stored", {64, 32}, {R, G, B, W}},
        {heif_orientation_flip_horizontally, "2 mirrored", {64, 32}, {G, R, W, B}},
        {heif_orientation_rotate_180, "3 half turn", {64, 32}, {W, B, G, R}},
        {heif_orientation_flip_vertically, "4 flipped", {64, 32}, {B, W, R, G}},
        {heif_orientation_rotate_90_cw_then_flip_horizontally,
         "5 transposed",
         {32, 64},
         {R, B, G, W}},
        {heif_orientation_rotate_90_cw, "6 turned clockwise", {32, 64}, {B, R, W, G}},
        {heif_orientation_rotate_90_cw_then_flip_vertically,
         "7 transversed",
         {32, 64},
         {W, G, B, R}},
        {heif_orientation_rotate_270_cw, "8 turned anticlockwise", {32, 64}, {G, W, R, B}},
    };
    // Sixteen rows: each of the eight orientations with its thumbnail stored plain and with the
    // same turn, and both must come out the same way round.
    for (const auto &row : rows) {
        for (const bool ownTurn : {false, true}) {
            QTest::addRow("%s, thumbnail %s", row.name, ownTurn ? "turned too" : "as stored")
                << int(row.orientation) << ownTurn << row.size << row.colours;
        }
    }
}

void PhotoReadingTest::heifThumbnailUpright()
{
    QFETCH(int, orientation);
    QFETCH(bool, ownTurn);
    QFETCH(QSize, size);
    QFETCH(QList<QRgb>, colours);
    const auto turn = heif_orientation(orientation);
    const QByteArray bytes = HeifFiles::encode(quarters(128, 64), heif_compression_HEVC, turn,
                                               {64, ownTurn ? turn : heif_orientation_normal});
    QVERIFY2(!bytes.isEmpty(), "libheif has no HEVC encoder");

    // 2048 is the side limit, well above the thumbnail's 64.
    const HeifReader::Thumbnail thumbnail = HeifReader::thumbnail(bytes, 2048);
    QCOMPARE(thumbnail.picture.size(), size);
    // fullSize gives the primary picture's upright size along with the thumbnail: 128 x 64 stored
    // becomes 64 x 128 after a quarter turn.
    QCOMPARE(thumbnail.fullSize, size * 2);
    QCOMPARE(quarterColours(thumbnail.picture), colours);
    // The full picture comes in the same way round.
    const HeifReader::Result full = HeifReader::read(bytes);
    QCOMPARE(full.picture.size(), size * 2);
    QCOMPARE(quarterColours(full.picture), colours);
    // A side limit below the thumbnail's leaves none.
    QVERIFY(HeifReader::thumbnail(bytes, 48).picture.isNull());
}

void PhotoReadingTest::bigPhotosOpen_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("upright");

    // clang-format off
    QTest::newRow("phone photo 4032 x 3024 turned") << QByteArray("JPEG") << QSize(4032, 3024) << 6
                                                    << QSize(3024, 4032);
    // 108 million pixels; at 4 bytes a pixel that is about 432 MB and still must open.
    QTest::newRow("108 MP 12000 x 9000")            << QByteArray("JPEG") << QSize(12000, 9000) << 1
                                                    << QSize(12000, 9000);
    // A very long side with a small area, 25 million pixels, which lies under the 60000 side that
    // passes the side check below.
    QTest::newRow("panorama 25000 x 1000")          << QByteArray("PNG") << QSize(25000, 1000) << 1
                                                    << QSize(25000, 1000);
    // clang-format on
}

void PhotoReadingTest::bigPhotosOpen()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, stored);
    QFETCH(int, orientation);
    QFETCH(QSize, upright);
    const QImage picture = quarters(stored.width(), stored.height());
    const QByteArray bytes = format == "JPEG" ? jpegWithOrientation(picture, quint16(orientation))
                                              : encode(picture, format.constData());
    // The file has no extension, so the JPEG and PNG rows can only be told apart by their content.
    QVERIFY(writeBytes(path("big"), bytes));

    const PictureService::Read read = PictureService::readPicture(path("big"));
    QCOMPARE(read.failure, Failure::None);
    QCOMPARE(read.picture.size(), upright);
    QVERIFY(read.picture.depth() <= 32);
    const QList<QRgb> turned{B, R, W, G};
    const QList<QRgb> asStored{R, G, B, W};
    // Only the orientation 6 row is turned; the others keep the stored order of quarters.
    QCOMPARE(quarterColours(read.picture), orientation == 6 ? turned : asStored);
}

void PhotoReadingTest::beyondTheLimitsIsTooLarge_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // clang-format off
    QTest::newRow("side of 70000")        << pngDeclaring(70000, 10);
    // Each side of 20000 is under the 60000 that passes below, so 400 million pixels are refused
    // for their number.
    QTest::newRow("20000 x 20000 (400 MP)") << pngDeclaring(20000, 20000);
    // clang-format on
}

void PhotoReadingTest::beyondTheLimitsIsTooLarge()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeBytes(path("huge.png"), bytes));
    // TooLarge, although the file has no pixel data, shows that the declared size is checked
    // before the data is read.
    QCOMPARE(PictureService::readPicture(path("huge.png")).failure, Failure::TooLarge);
    // Within the limits, a declared size with no pixel data behind it is damaged.
    QVERIFY(writeBytes(path("wide.png"), pngDeclaring(60000, 10)));
    // 60000 x 10 passes the size checks, so the missing data is what fails; the side limit
    // therefore lies between 60000 and 70000.
    QCOMPARE(PictureService::readPicture(path("wide.png")).failure, Failure::Unreadable);
}

void PhotoReadingTest::missingMemoryIsTooLarge()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer needs more address space than the limit leaves");
#else
    // 8000 x 6000 at 4 bytes a pixel is 192 MB, twice the 96 MB left free below.
    const QImage picture = quarters(8000, 6000);
    QVERIFY(writeBytes(path("photo.jpg"), encode(picture, "JPEG")));
    // The process may map only a little more than it has now: the 192 MB picture
    // cannot be held.
    QFile status(QStringLiteral("/proc/self/statm"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    // The first field of /proc/self/statm is the process's total size in pages.
    const qint64 pages = status.readAll().split(' ').value(0).toLongLong();
    QVERIFY(pages > 0);
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
    rlimit tight = before;
    // The address-space limit becomes the present size plus 96 MB (96 << 20 bytes), so small
    // allocations still succeed.
    tight.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + (96 << 20));
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    const PictureService::Read read = PictureService::readPicture(path("photo.jpg"));
    // The old limit is put back before any check that could end the test early and leave the
    // process limited.
    QCOMPARE(setrlimit(RLIMIT_AS, &before), 0);
    // A failed allocation is reported as TooLarge, with no picture.
    QCOMPARE(read.failure, Failure::TooLarge);
    QVERIFY(read.picture.isNull());
    // With the memory back, the same file opens.
    QCOMPARE(PictureService::readPicture(path("photo.jpg")).failure, Failure::None);
#endif
}

// Runs under a QCoreApplication: the tests use images, files and signals but no windows.
QTEST_GUILESS_MAIN(PhotoReadingTest)
#include "tst_photo_reading.moc"
