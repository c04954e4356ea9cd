#include "picture/picture_completeness.h"

#include "picture/jpeg_segments.h"

#include <QtEndian>
#include <cstdlib>

namespace PictureCompleteness {

namespace {

quint16 le16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 le32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// A JPEG is whole when its own data is: the segments from its start up to the
// end-of-image marker that closes its last scan. Whatever follows that marker (a
// phone's motion-photo video, a camera's second picture, padding) is no part of it.
bool jpegIsWhole(const QByteArray &data)
{
    return JpegSegments::imageEnd(data).has_value();
}

// Chunks follow the signature back to back, each a length, a type, the data and a
// checksum; the last one is IEND.
bool pngIsWhole(const QByteArray &data)
{
    qint64 at = 8;
    while (at + 12 <= data.size()) {
        const qint64 length = qFromBigEndian<quint32>(data.constData() + at);
        if (QByteArrayView(data.constData() + at + 4, 4) == "IEND")
            return true;
        at += 12 + length;
    }
    return false;
}

// The pixel rows start at the offset the file header gives and take as many bytes as
// the size, the depth and the compression say; compressed rows declare their size.
bool bmpIsWhole(const QByteArray &data)
{
    if (data.size() < 26)
        return false;
    const qint64 pixelsAt = le32(data, 10);
    const quint32 headerSize = le32(data, 14);
    qint64 width = 0;
    qint64 height = 0;
    int depth = 0;
    quint32 compression = 0;
    quint32 declaredSize = 0;
    if (headerSize == 12) { // OS/2 1.x
        width = le16(data, 18);
        height = le16(data, 20);
        depth = le16(data, 24);
    } else {
        if (data.size() < 38)
            return false;
        width = qint32(le32(data, 18));
        height = std::llabs(qint32(le32(data, 22)));
        depth = le16(data, 28);
        compression = le32(data, 30);
        declaredSize = le32(data, 34);
    }
    // Beyond any picture the loader accepts; also keeps the products below in range.
    if (width > (1 << 24) || height > (1 << 24) || depth > 64)
        return false;
    enum : quint32
    {
        Rgb = 0,
        Rle8 = 1,
        Rle4 = 2,
        BitFields = 3,
        AlphaBitFields = 6
    };
    qint64 pixelBytes = 0;
    if (compression == Rgb || compression == BitFields || compression == AlphaBitFields) {
        if (width < 0)
            return false;
        pixelBytes = (width * depth + 31) / 32 * 4 * height;
    } else if (compression == Rle8 || compression == Rle4) {
        pixelBytes = declaredSize;
    } else {
        return true; // embedded JPEG or PNG: the decoder checks those itself
    }
    return pixelsAt + pixelBytes <= data.size();
}

// Blocks follow the screen descriptor (and its colour table) up to the trailer byte:
// extensions and images, each ending with an empty sub-block.
bool gifIsWhole(const QByteArray &data)
{
    auto colourTableBytes = [](quint8 flags) {
        return (flags & 0x80) ? 3 * (2 << (flags & 0x07)) : 0;
    };
    if (data.size() < 13)
        return false;
    qint64 at = 13 + colourTableBytes(quint8(data[10]));
    auto skipSubBlocks = [&data, &at] {
        while (at < data.size()) {
            const int size = quint8(data[at]);
            at += 1 + size;
            if (size == 0)
                return true;
        }
        return false;
    };
    while (at < data.size()) {
        switch (quint8(data[at])) {
        case 0x3B:
            return true;
        case 0x21: // extension: label, then sub-blocks
            at += 2;
            if (!skipSubBlocks())
                return false;
            break;
        case 0x2C: // image: descriptor, local colour table, code size, sub-blocks
            if (at + 10 > data.size())
                return false;
            at += 10 + colourTableBytes(quint8(data[at + 9])) + 1;
            if (!skipSubBlocks())
                return false;
            break;
        default:
            return false; // no block starts with this byte: the rest is damage
        }
    }
    return false;
}

} // namespace

bool isWhole(const QByteArray &data, const QByteArray &format)
{
    if (format == "jpeg" || format == "jpg")
        return jpegIsWhole(data);
    if (format == "png")
        return pngIsWhole(data);
    if (format == "bmp")
        return bmpIsWhole(data);
    if (format == "gif")
        return gifIsWhole(data);
    return true;
}

} // namespace PictureCompleteness
