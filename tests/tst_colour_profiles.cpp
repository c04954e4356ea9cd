// Pictures that embed a colour profile come in as sRGB: their pixels are what the
// profile's own conversion makes of them (the toolkit's for RGB profiles, lcms2's for
// CMYK), on screen and in the last-picture bitmap alike. Pictures without one are
// left as they are.
#include "heif_files.h"
#include "picture/picture_service.h"
#include "picture_files.h"

#include <QBuffer>
#include <QColorSpace>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <lcms2.h>

#include <jpeglib.h>

using namespace PictureFiles;

namespace {

// A CMYK profile as print shops use, from Ghostscript's profiles (Debian libgs-common).
const QString CmykProfilePath = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");

// Patches of colour far from grey, where profiles differ most, and a few near it.
const QList<QColor> RgbPatches{QColor(220, 40, 30),   QColor(40, 200, 60),  QColor(30, 60, 210),
                               QColor(240, 200, 40),  QColor(40, 190, 220), QColor(200, 60, 200),
                               QColor(128, 128, 128), QColor(230, 180, 150)};
// Ink in per cent: cyan, magenta, yellow, black.
const QList<std::array<int, 4>> CmykPatches{{100, 0, 0, 0},  {0, 100, 0, 0},  {0, 0, 100, 0},
                                            {0, 0, 0, 60},   {70, 0, 90, 10}, {0, 80, 90, 0},
                                            {20, 30, 40, 0}, {0, 0, 0, 0}};

constexpr int Columns = 4;

// Two rows of four square patches of the given side.
QImage patches(const QList<QColor> &colours, int side)
{
    QImage image(Columns * side, 2 * side, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < colours.size(); ++i)
        painter.fillRect((i % Columns) * side, (i / Columns) * side, side, side, colours[i]);
    return image;
}

QList<QColor> patchCentres(const QImage &image)
{
    QList<QColor> colours;
    const int side = image.width() / Columns;
    for (int i = 0; i < 2 * Columns; ++i)
        colours << image.pixelColor((i % Columns) * side + side / 2,
                                    (i / Columns) * side + side / 2);
    return colours;
}

// The mean difference of the red, green and blue values, out of 255.
double meanDifference(const QList<QColor> &a, const QList<QColor> &b)
{
    double sum = 0;
    for (int i = 0; i < a.size(); ++i)
        sum += qAbs(a[i].red() - b[i].red()) + qAbs(a[i].green() - b[i].green()) +
               qAbs(a[i].blue() - b[i].blue());
    return sum / (3.0 * a.size());
}

QString describe(const QList<QColor> &colours)
{
    QStringList names;
    for (const QColor &colour : colours)
        names << colour.name();
    return names.join(u' ');
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A CMYK JPEG as Photoshop writes it: an Adobe marker and every ink value stored as
// 255 minus its amount; the profile, when given, in APP2 segments.
QByteArray cmykJpeg(int side, const QByteArray &profile)
{
    const int width = Columns * side;
    const int height = 2 * side;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (!profile.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET *>(profile.constData()),
                               unsigned(profile.size()));
    std::vector<JSAMPLE> row(size_t(width) * 4);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const std::array<int, 4> &ink = CmykPatches[(y / side) * Columns + x / side];
            for (int c = 0; c < 4; ++c)
                row[size_t(x) * 4 + c] = JSAMPLE(255 - (ink[c] * 255 + 50) / 100);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

// What lcms2 itself makes of the inks through the profile: the colour-managed result.
QList<QColor> cmykExpected(const QByteArray &profile)
{
    cmsHPROFILE cmyk = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(cmyk, TYPE_CMYK_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    QList<QColor> colours;
    for (const std::array<int, 4> &ink : CmykPatches) {
        unsigned char in[4], rgb[3];
        for (int c = 0; c < 4; ++c)
            in[c] = static_cast<unsigned char>((ink[c] * 255 + 50) / 100);
        cmsDoTransform(transform, in, rgb, 1);
        colours << QColor(rgb[0], rgb[1], rgb[2]);
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(cmyk);
    return colours;
}

} // namespace

class ColourProfilesTest : public QObject
{
    Q_OBJECT

  private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void rgbProfile_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("space");
        QTest::addColumn<int>("side");
        const int proPhoto = int(QColorSpace::ProPhotoRgb);
        const int adobe = int(QColorSpace::AdobeRgb);
        // clang-format off
        QTest::newRow("JPEG, ProPhoto RGB")        << QByteArray("JPEG") << proPhoto << 32;
        QTest::newRow("JPEG, Adobe RGB")           << QByteArray("JPEG") << adobe    << 32;
        QTest::newRow("PNG, ProPhoto RGB")         << QByteArray("PNG")  << proPhoto << 32;
        QTest::newRow("TIFF, Adobe RGB")           << QByteArray("TIFF") << adobe    << 32;
        QTest::newRow("WebP, ProPhoto RGB")        << QByteArray("WEBP") << proPhoto << 32;
        // 3200 x 1600: a large photo, also shown first from a reduced read.
        QTest::newRow("large JPEG, ProPhoto RGB")  << QByteArray("JPEG") << proPhoto << 800;
        // clang-format on
    }

    void rgbProfile()
    {
        QFETCH(QByteArray, format);
        QFETCH(int, space);
        QFETCH(int, side);
        QImage stored = patches(RgbPatches, side);
        stored.setColorSpace(QColorSpace(QColorSpace::NamedColorSpace(space)));
        const QByteArray bytes = encode(stored, format.constData());
        // The writer embedded the profile: the file is what a camera or editor makes.
        QBuffer buffer;
        buffer.setData(bytes);
        QCOMPARE(QImageReader(&buffer).read().colorSpace(), stored.colorSpace());
        const QString file = m_dir->filePath(QStringLiteral("photo.sys"));
        QVERIFY(writeBytes(file, bytes));

        const QList<QColor> expected =
            patchCentres(stored.convertedToColorSpace(QColorSpace::SRgb));
        // The profile matters for these colours: taken as sRGB they would be far off.
        QVERIFY(meanDifference(patchCentres(stored), expected) > 8);

        const PictureService::Read read = PictureService::readPicture(file);
        QCOMPARE(read.failure, PictureService::Failure::None);
        const QList<QColor> seen = patchCentres(read.picture);
        QVERIFY2(meanDifference(seen, expected) <= 3,
                 qPrintable(describe(seen) + " against " + describe(expected)));

        // The last-picture bitmap, read by programs that know no profiles, agrees.
        const QString last = m_dir->filePath(QStringLiteral("pelmo.sys"));
        QVERIFY(PictureService::savePicture(read.picture, last));
        const std::optional<QImage> back = PictureService::loadPicture(last);
        QVERIFY(back);
        QCOMPARE(patchCentres(*back), seen);

        if (side >= 800) {
            const std::optional<PictureService::LargePhoto> photo =
                PictureService::lookAtLargePhoto(file);
            QVERIFY(photo);
            const QList<QColor> reduced = patchCentres(PictureService::reducedPicture(*photo));
            QVERIFY2(meanDifference(reduced, expected) <= 3, qPrintable(describe(reduced)));
        }
    }

    // HEIC and AVIF describe their colours with an ICC profile or with coding points.
    void heifColour_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("space");
        QTest::addColumn<bool>("asProfile");
        const int heic = int(heif_compression_HEVC);
        const int avif = int(heif_compression_AV1);
        // clang-format off
        QTest::newRow("HEIC, ProPhoto RGB profile") << heic << int(QColorSpace::ProPhotoRgb) << true;
        QTest::newRow("HEIC, Display P3 profile")   << heic << int(QColorSpace::DisplayP3)   << true;
        QTest::newRow("AVIF, Display P3 coded")     << avif << int(QColorSpace::DisplayP3)   << false;
        // clang-format on
    }

    void heifColour()
    {
        QFETCH(int, codec);
        QFETCH(int, space);
        QFETCH(bool, asProfile);
        QImage stored = patches(RgbPatches, 64);
        stored.setColorSpace(QColorSpace(QColorSpace::NamedColorSpace(space)));
        const QByteArray profile = stored.colorSpace().iccProfile();
        const QByteArray bytes = HeifFiles::encode(
            stored, heif_compression_format(codec), heif_orientation_normal, {},
            [&](heif_image *image) {
                if (asProfile) {
                    heif_image_set_raw_color_profile(image, "prof", profile.constData(),
                                                     size_t(profile.size()));
                    return;
                }
                heif_color_profile_nclx *nclx = heif_nclx_color_profile_alloc();
                heif_nclx_color_profile_set_color_primaries(nclx, 12);          // Display P3
                heif_nclx_color_profile_set_transfer_characteristics(nclx, 13); // sRGB
                heif_nclx_color_profile_set_matrix_coefficients(nclx, 6);
                nclx->full_range_flag = 1;
                heif_image_set_nclx_color_profile(image, nclx);
                heif_nclx_color_profile_free(nclx);
            });
        QVERIFY2(!bytes.isEmpty(), "libheif has no encoder for this codec");
        const QString file = m_dir->filePath(QStringLiteral("phone.sys"));
        QVERIFY(writeBytes(file, bytes));

        const QList<QColor> expected =
            patchCentres(stored.convertedToColorSpace(QColorSpace::SRgb));
        QVERIFY(meanDifference(patchCentres(stored), expected) > 4);
        const PictureService::Read read = PictureService::readPicture(file);
        QCOMPARE(read.failure, PictureService::Failure::None);
        const QList<QColor> seen = patchCentres(read.picture);
        QVERIFY2(meanDifference(seen, expected) <= 3,
                 qPrintable(describe(seen) + " against " + describe(expected)));
    }

    void cmykProfile_data()
    {
        QTest::addColumn<int>("side");
        QTest::newRow("CMYK JPEG") << 32;
        QTest::newRow("large CMYK JPEG") << 800;
    }

    void cmykProfile()
    {
        QFETCH(int, side);
        const QByteArray profile = fileBytes(CmykProfilePath);
        QVERIFY2(!profile.isEmpty(), "Debian's libgs-common holds the CMYK profile");
        const QString file = m_dir->filePath(QStringLiteral("print.jpg"));
        QVERIFY(writeBytes(file, cmykJpeg(side, profile)));
        const QList<QColor> expected = cmykExpected(profile);

        const PictureService::Read read = PictureService::readPicture(file);
        QCOMPARE(read.failure, PictureService::Failure::None);
        QCOMPARE(read.picture.size(), QSize(Columns * side, 2 * side));
        const QList<QColor> seen = patchCentres(read.picture);
        QVERIFY2(meanDifference(seen, expected) <= 3,
                 qPrintable(describe(seen) + " against " + describe(expected)));

        // Read without its profile, as the toolkit does, it would be far off.
        QBuffer buffer;
        const QByteArray bytes = fileBytes(file);
        buffer.setData(bytes);
        QVERIFY(meanDifference(patchCentres(QImageReader(&buffer).read()), expected) > 8);

        if (side >= 800) {
            const std::optional<PictureService::LargePhoto> photo =
                PictureService::lookAtLargePhoto(file);
            QVERIFY(photo);
            const QImage reduced = PictureService::reducedPicture(*photo);
            QCOMPARE(reduced.size(), photo->reducedSize);
            QVERIFY2(meanDifference(patchCentres(reduced), expected) <= 3,
                     qPrintable(describe(patchCentres(reduced))));
        }
    }

    // Without a profile, CMYK ink comes in as the toolkit reads Adobe's files, and RGB
    // pictures as they are: nothing is converted.
    void withoutProfileLeftAsItIs()
    {
        const QString cmyk = m_dir->filePath(QStringLiteral("plain.jpg"));
        const QByteArray bytes = cmykJpeg(16, QByteArray());
        QVERIFY(writeBytes(cmyk, bytes));
        QBuffer buffer;
        buffer.setData(bytes);
        const QImage toolkits = QImageReader(&buffer).read();
        const PictureService::Read read = PictureService::readPicture(cmyk);
        QCOMPARE(read.failure, PictureService::Failure::None);
        QCOMPARE(patchCentres(read.picture), patchCentres(toolkits));
        // 100 % cyan: no red, full green and blue.
        const QColor cyan = patchCentres(read.picture).first();
        QVERIFY2(cyan.red() < 8 && cyan.green() > 247 && cyan.blue() > 247,
                 qPrintable(cyan.name()));

        const QImage plain = patches(RgbPatches, 16);
        // A gamma chunk alone is no profile: such pictures were made on screens that
        // showed them as sRGB.
        QByteArray png = encode(plain, "PNG");
        QByteArray gama("gAMA");
        gama += QByteArray("\x00\x00\xB1\x8F", 4); // 1 / 2.2
        char length[4], crc[4];
        qToBigEndian<quint32>(4, length);
        qToBigEndian(crc32(gama), crc);
        png.insert(8 + 25, QByteArray(length, 4) + gama + QByteArray(crc, 4)); // after IHDR
        const QList<std::pair<const char *, QByteArray>> files{
            {"plain.png", encode(plain, "PNG")},
            {"gamma.png", png},
            {"plain.tiff", encode(plain, "TIFF")},
            {"plain.jpg", encode(plain, "JPEG")}};
        for (const auto &[name, file] : files) {
            const QString path = m_dir->filePath(QLatin1String(name));
            QVERIFY(writeBytes(path, file));
            const PictureService::Read rgb = PictureService::readPicture(path);
            QCOMPARE(rgb.failure, PictureService::Failure::None);
            QBuffer original;
            original.setData(file);
            QCOMPARE(patchCentres(rgb.picture), patchCentres(QImageReader(&original).read()));
        }
    }

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    ColourProfilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_colour_profiles.moc"
