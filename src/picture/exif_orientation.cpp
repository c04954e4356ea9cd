/*
 * Reads the Orientation value from a JPEG photo's EXIF block and turns it into the toolkit's
 * transformation. of walks the header segments and hands the TIFF bytes after the six-byte
 * signature to orientationIn, which looks the tag up in IFD0. Any read past the block's end yields
 * 0. upright uses this only when the toolkit reports nothing.
 */
#include "picture/exif_orientation.h"

#include "picture/exif_tiff.h"
#include "picture/jpeg_segments.h"

namespace ExifOrientation {

namespace {

constexpr quint16 OrientationTag = 0x0112;

// The first directory (IFD0) describes the photo itself.
int orientationIn(QByteArrayView tiffBytes)
{
    ExifTiff tiff(tiffBytes);
    if (!tiff.readOrder())
        return 0;
    // The four bytes after the byte-order mark give IFD0's offset, counted from the TIFF header's
    // first byte.
    const std::optional<quint32> first = tiff.read32(4);
    if (!first)
        return 0;
    const std::optional<qint64> entry = tiff.findEntry(*first, OrientationTag);
    if (!entry)
        return 0;
    const std::optional<quint32> value = tiff.entryValue(*entry);
    return value && *value >= 1 && *value <= 8 ? int(*value) : 0;
}

} // namespace

int of(QByteArrayView jpeg)
{
    int orientation = 0;
    JpegSegments::visitHeader(jpeg, [&orientation](const JpegSegments::Segment &segment) {
        // Only an APP1 segment whose payload starts with the EXIF signature is read; the visitor
        // returns false for every other segment.
        if (segment.marker != 0xE1 || !segment.payload.startsWith(QByteArrayView("Exif\0\0", 6)))
            return false;
        orientation = orientationIn(segment.payload.sliced(6));
        return true;
    });
    return orientation;
}

QImageIOHandler::Transformations transformationOf(int orientation)
{
    // With the numbering used here, 6 gives TransformationRotate90, while 1, 0 and anything out of
    // range give TransformationNone.
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

QImageIOHandler::Transformations upright(QByteArrayView jpeg,
                                         QImageIOHandler::Transformations toolkits)
{
    if (toolkits != QImageIOHandler::TransformationNone)
        return toolkits;
    return transformationOf(of(jpeg));
}

} // namespace ExifOrientation
