#pragma once

// Picture files made by the picture tests: written with the toolkit where it can,
// by hand where it cannot (GIF, several icons in one file, a lying PNG header).
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QtEndian>

namespace PictureFiles {

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QImage filled(int w, int h, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// One colour but the black top-left pixel, which tells a turned picture from the original.
inline QImage markedFill(int w, int h, QColor colour)
{
    QImage image = filled(w, h, colour);
    image.setPixelColor(0, 0, Qt::black);
    return image;
}

// Opaque pixels of random colours, the same for the same seed: every pixel tells where it
// came from.
inline QImage noise(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

// 2 x 1 pixels: red, then transparent (a GIF89a with a transparent colour index).
inline QByteArray redAndTransparentGif()
{
    static const unsigned char bytes[] = {
        'G',  'I',  'F',  '8',  '9', 'a',  2, 0, 1, 0, 0x80, 0, 0, // screen, 2-colour table
        0xFF, 0,    0,    0,    0,   0xFF,                         // red, blue
        0x21, 0xF9, 4,    1,    0,   0,    1, 0,                   // index 1 is transparent
        0x2C, 0,    0,    0,    0,   2,    0, 1, 0, 0,             // image 2 x 1
        2,    2,    0x44, 0x0A, 0,                                 // LZW: clear, 0, 1, end
        0x3B};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// A GIF of w x h pixels striped in four colours, written without compression: every
// pixel is its own 3-bit code, with a clear code before the table would widen them.
inline QByteArray stripedGif(int w, int h)
{
    QByteArray gif("GIF89a");
    const char screen[] = {char(w & 0xFF),
                           char(w >> 8),
                           char(h & 0xFF),
                           char(h >> 8),
                           char(0x81),
                           0,
                           0}; // a 4-colour table
    gif += QByteArray(screen, sizeof screen);
    gif += QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 12);
    const char image[] = {0x2C,         0, 0, 0, 0, char(w & 0xFF), char(w >> 8), char(h & 0xFF),
                          char(h >> 8), 0};
    gif += QByteArray(image, sizeof image);
    gif += char(2); // code size: codes start 3 bits wide; 4 is clear, 5 the end
    QByteArray codes;
    quint32 bits = 0;
    int bitCount = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            codes += char(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    for (int i = 0; i < w * h; ++i) {
        if (i % 2 == 0)
            put(4); // the first code after a clear adds nothing, the second fills slot 6
        put((i / w) % 4);
    }
    put(5);
    if (bitCount > 0)
        codes += char(bits & 0xFF);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += char(0);
    gif += char(0x3B);
    return gif;
}

// The same bitmap stored top row first (a negative height). The rows stay where they
// are, so the picture comes out upside down.
inline QByteArray topDown(QByteArray bmp)
{
    const qint32 height = qFromLittleEndian<qint32>(bmp.constData() + 22);
    qToLittleEndian<qint32>(-height, bmp.data() + 22);
    return bmp;
}

// Several icon files of one image each, joined into one icon file.
inline QByteArray joinIcons(const QList<QImage> &images)
{
    QList<QByteArray> singles;
    for (const QImage &image : images)
        singles << encode(image, "ICO");
    QByteArray header(6, '\0');
    header[2] = 1;
    header[4] = char(singles.size());
    QByteArray entries;
    QByteArray data;
    const int dataStart = 6 + 16 * int(singles.size());
    for (const QByteArray &single : singles) {
        QByteArray entry = single.mid(6, 16);
        const quint32 size = qFromLittleEndian<quint32>(entry.constData() + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry.constData() + 12);
        qToLittleEndian<quint32>(quint32(dataStart + data.size()), entry.data() + 12);
        entries += entry;
        data += single.mid(offset, size);
    }
    return header + entries + data;
}

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG that declares w x h pixels and holds no picture data: a few dozen bytes.
inline QByteArray pngHeaderOnly(quint32 w, quint32 h)
{
    QByteArray ihdr("IHDR");
    char numbers[8];
    qToBigEndian(w, numbers);
    qToBigEndian(h, numbers + 4);
    ihdr += QByteArray(numbers, 8);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    char length[4], crc[4];
    qToBigEndian<quint32>(13, length);
    qToBigEndian(crc32(ihdr), crc);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(length, 4) + ihdr + QByteArray(crc, 4);
}

// A PNG whose header declares w x h pixels and whose picture data is an empty
// chunk: the size can be told, the pixels cannot be read.
inline QByteArray pngDeclaring(quint32 w, quint32 h)
{
    auto chunk = [](const QByteArray &typeAndData) {
        char length[4], crc[4];
        qToBigEndian<quint32>(quint32(typeAndData.size() - 4), length);
        qToBigEndian(crc32(typeAndData), crc);
        return QByteArray(length, 4) + typeAndData + QByteArray(crc, 4);
    };
    return pngHeaderOnly(w, h) + chunk("IDAT") + chunk("IEND");
}

// The integer types cameras store EXIF values as: phones write the Orientation tag as
// a SHORT, some cameras as a LONG or a signed SLONG.
enum class ExifType : quint16
{
    Short = 3,
    Long = 4,
    SLong = 9,
};

// A JPEG carrying an EXIF block with the given Orientation tag (1 to 8), as cameras
// and phones write it: the pixels are stored as the sensor saw them.
inline QByteArray jpegWithOrientation(const QImage &stored, quint16 orientation,
                                      ExifType type = ExifType::Short, bool bigEndian = false)
{
    QByteArray tiff = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    auto put = [&](quint32 v, int bytes) {
        char b[4];
        if (bytes == 2)
            bigEndian ? qToBigEndian(quint16(v), b) : qToLittleEndian(quint16(v), b);
        else
            bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        tiff += QByteArray(b, bytes);
    };
    put(8, 4); // the first directory, at 8
    put(1, 2); // one entry: Orientation, of this type, count 1
    put(0x0112, 2);
    put(quint16(type), 2);
    put(1, 4);
    if (type == ExifType::Short) { // a SHORT sits in the first half of the value field
        put(orientation, 2);
        put(0, 2);
    } else {
        put(orientation, 4);
    }
    put(0, 4); // no further directory
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    char length[2];
    qToBigEndian<quint16>(quint16(exif.size() + 2), length);
    const QByteArray app1 = QByteArray("\xFF\xE1", 2) + QByteArray(length, 2) + exif;
    const QByteArray jpeg = encode(stored, "JPEG");
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// What a phone appends to a motion photo: a video, whose bytes may well hold what
// looks like JPEG scan and end markers.
inline QByteArray motionVideo()
{
    return QByteArray("\0\0\0\x18"
                      "ftypmp42",
                      12) +
           QByteArray("\xFF\xDA\0\0", 4) + QByteArray(64, 'v') +
           QByteArray("\xFF\xD9\xFF\xDA\0\x0C", 6) + QByteArray(32, '\0');
}

// A JPEG whose first segment carries a whole small JPEG, as a camera's thumbnail: its
// scan and end-of-image markers come before the photo's own.
inline QByteArray jpegWithThumbnail(const QImage &photo)
{
    const QByteArray thumbnail = encode(filled(16, 16, Qt::red), "JPEG");
    char length[2];
    qToBigEndian<quint16>(quint16(thumbnail.size() + 2), length);
    const QByteArray app1 = QByteArray("\xFF\xE1", 2) + QByteArray(length, 2) + thumbnail;
    const QByteArray jpeg = encode(photo, "JPEG");
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// A JPEG as a camera writes it: an EXIF block whose first directory holds the
// Orientation tag and whose second points to a JPEG thumbnail inside the block.
inline QByteArray jpegWithExifThumbnail(const QImage &stored, const QByteArray &thumbnail,
                                        quint16 orientation = 1, bool bigEndian = false,
                                        ExifType orientationType = ExifType::Short)
{
    QByteArray tiff;
    auto put16 = [&](quint16 v) {
        char b[2];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        tiff += QByteArray(b, 2);
    };
    auto put32 = [&](quint32 v) {
        char b[4];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        tiff += QByteArray(b, 4);
    };
    auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        put16(tag);
        put16(type);
        put32(1);
        if (type == 3) { // a SHORT sits in the first half of the value field
            put16(quint16(value));
            put16(0);
        } else {
            put32(value);
        }
    };
    tiff += bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    put32(8);
    put16(1); // the first directory, at 8
    entry(0x0112, quint16(orientationType), orientation);
    put32(26); // the second directory, at 26
    put16(2);
    entry(0x0201, 4, 56); // the thumbnail right after the second directory
    entry(0x0202, 4, quint32(thumbnail.size()));
    put32(0);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff + thumbnail;
    char length[2];
    qToBigEndian<quint16>(quint16(exif.size() + 2), length);
    const QByteArray app1 = QByteArray("\xFF\xE1", 2) + QByteArray(length, 2) + exif;
    const QByteArray jpeg = encode(stored, "JPEG");
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// Four solid quarters (red, green / blue, white) that tell every turn and mirror apart.
inline QImage quarters(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h / 2, QColor(255, 0, 0));
    painter.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(0, 255, 0));
    painter.fillRect(0, h / 2, w / 2, h - h / 2, QColor(0, 0, 255));
    painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(255, 255, 255));
    painter.end();
    return image;
}

// The colours at the centres of a picture's quarters: top-left, top-right,
// bottom-left, bottom-right, each snapped to full or no red, green and blue so that
// lossy formats compare exactly.
inline QList<QRgb> quarterColours(const QImage &image)
{
    QList<QRgb> colours;
    const int w = image.width();
    const int h = image.height();
    for (QPoint at : {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4),
                      QPoint(3 * w / 4, 3 * h / 4)}) {
        const QColor c = image.pixelColor(at);
        auto snap = [](int v) { return v >= 128 ? 255 : 0; };
        colours << qRgb(snap(c.red()), snap(c.green()), snap(c.blue()));
    }
    return colours;
}

} // namespace PictureFiles
