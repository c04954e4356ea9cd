// The thumbnail a camera stores in a photo: found in the EXIF block, and shown only
// when it is upright, of the photo's shape, and the photo itself decodes.
#include "picture/exif_thumbnail.h"
#include "picture/picture_service.h"
#include "picture_files.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QTest>

using namespace PictureFiles;

namespace {

// The photo as the window receives it from the first look at a file.
PictureService::LargePhoto largePhoto(const QByteArray &data, QSize stored)
{
    return PictureService::LargePhoto{data, stored, stored / 4};
}

} // namespace

class ExifThumbnailTest : public QObject
{
    Q_OBJECT

  private slots:
    void found_data()
    {
        const QImage photo = filled(64, 48, Qt::blue);
        const QByteArray thumbnail = encode(filled(32, 24, Qt::red), "JPEG");
        const QByteArray whole = jpegWithExifThumbnail(photo, thumbnail);
        // The second directory's length entry claims more than the block holds.
        QByteArray tooLong = whole;
        const qsizetype lengthValue = tooLong.indexOf(QByteArray("\x02\x02\x04\0\x01\0\0\0", 8));
        QVERIFY(lengthValue > 0);
        tooLong[lengthValue + 9] = '\x7f';
        // The thumbnail's first bytes are no JPEG's.
        QByteArray notJpeg = whole;
        notJpeg[notJpeg.indexOf(thumbnail)] = 'X';

        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("expected");
        // clang-format off
        QTest::newRow("little-endian")           << whole << thumbnail;
        QTest::newRow("big-endian")              << jpegWithExifThumbnail(photo, thumbnail, 1, true) << thumbnail;
        QTest::newRow("no EXIF block")           << encode(photo, "JPEG") << QByteArray();
        QTest::newRow("no second directory")     << jpegWithOrientation(photo, 6) << QByteArray();
        QTest::newRow("length past the block")   << tooLong << QByteArray();
        QTest::newRow("no JPEG at the offset")   << notJpeg << QByteArray();
        QTest::newRow("cut inside the block")    << whole.left(60) << QByteArray();
        QTest::newRow("no JPEG at all")          << encode(photo, "PNG") << QByteArray();
        // clang-format on
    }

    void found()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, expected);
        QCOMPARE(ExifThumbnail::find(file), expected);
    }

    // The thumbnail is stored as the sensor saw it, like the photo: both turn alike.
    void uprightLikeThePhoto_data()
    {
        QTest::addColumn<int>("orientation");
        for (int orientation : {1, 3, 6, 8})
            QTest::addRow("orientation %d", orientation) << orientation;
    }

    void uprightLikeThePhoto()
    {
        QFETCH(int, orientation);
        const QByteArray file = jpegWithExifThumbnail(
            quarters(800, 600), encode(quarters(160, 120), "JPEG"), quint16(orientation));
        const QImage thumbnail = PictureService::embeddedThumbnail(largePhoto(file, {800, 600}));
        QVERIFY(!thumbnail.isNull());
        QBuffer buffer;
        buffer.setData(file);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true); // the toolkit turns the photo by its tag
        const QImage photo = reader.read();
        QVERIFY(!photo.isNull());
        QCOMPARE(thumbnail.size(), photo.size() / 5);
        QCOMPARE(quarterColours(thumbnail), quarterColours(photo));
    }

    void notShown_data()
    {
        const QImage photo = quarters(900, 600);
        const QByteArray fits = encode(quarters(150, 100), "JPEG");
        // A photo without its quantisation tables: its header reads, its pixels do not.
        QByteArray undecodable = jpegWithExifThumbnail(photo, fits);
        qsizetype at = 4 + qFromBigEndian<quint16>(undecodable.constData() + 4);
        while (undecodable.mid(at, 2) != QByteArray("\xFF\xDA", 2)) {
            const qsizetype length = 2 + qFromBigEndian<quint16>(undecodable.constData() + at + 2);
            if (undecodable.mid(at, 2) == QByteArray("\xFF\xDB", 2))
                undecodable.remove(at, length);
            else
                at += length;
        }
        QBuffer header(&undecodable);
        QVERIFY(QImageReader(&header, "jpeg").size() == photo.size());

        QTest::addColumn<QByteArray>("file");
        // clang-format off
        QTest::newRow("bars to fill 4:3")     << jpegWithExifThumbnail(photo, encode(quarters(160, 120), "JPEG"));
        QTest::newRow("too small to see")     << jpegWithExifThumbnail(photo, encode(quarters(60, 40), "JPEG"));
        QTest::newRow("photo does not decode") << undecodable;
        QTest::newRow("no thumbnail")         << encode(photo, "JPEG");
        // clang-format on
    }

    void notShown()
    {
        QFETCH(QByteArray, file);
        QVERIFY(PictureService::embeddedThumbnail(largePhoto(file, {900, 600})).isNull());
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    ExifThumbnailTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exif_thumbnail.moc"
