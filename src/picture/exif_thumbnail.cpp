/*
 * Pulls the JPEG thumbnail out of a photo's EXIF block. thumbnailIn skips past IFD0 to reach IFD1
 * and collects the thumbnail's offset and length tags there. It copies those bytes only when they
 * lie inside the block and begin with a JPEG start marker. Any failed read gives an empty array.
 */
#include "picture/exif_thumbnail.h"

#include "picture/exif_tiff.h"
#include "picture/jpeg_segments.h"

#include <optional>

namespace ExifThumbnail {

namespace {

constexpr quint16 ThumbnailOffsetTag = 0x0201; // JPEGInterchangeFormat
constexpr quint16 ThumbnailLengthTag = 0x0202; // JPEGInterchangeFormatLength

// The second directory (IFD1) describes the thumbnail.
QByteArray thumbnailIn(QByteArrayView tiffBytes)
{
    ExifTiff tiff(tiffBytes);
    if (!tiff.readOrder())
        return {};
    const std::optional<quint32> first = tiff.read32(4);
    if (!first)
        return {};
    const std::optional<quint32> firstCount = tiff.read16(*first);
    if (!firstCount)
        return {};
    // The link to IFD1 follows IFD0's last entry: with IFD0 at 8 and 10 entries it is read at 8 +
    // 2 + 10 × 12 = 130.
    const std::optional<quint32> second =
        tiff.read32(qint64(*first) + 2 + *firstCount * ExifTiff::EntryBytes);
    // An offset of 0 ends the directory chain, so the photo has no IFD1 and hence no thumbnail.
    if (!second || *second == 0)
        return {};
    const std::optional<quint32> count = tiff.read16(*second);
    if (!count)
        return {};
    std::optional<quint32> offset, length;
    for (quint32 i = 0; i < *count; ++i) {
        const qint64 entry = qint64(*second) + 2 + qint64(i) * ExifTiff::EntryBytes;
        const std::optional<quint32> tag = tiff.read16(entry);
        if (!tag)
            return {};
        // When a tag appears twice, the later entry's value overwrites the earlier one.
        if (*tag == ThumbnailOffsetTag)
            offset = tiff.entryValue(entry);
        else if (*tag == ThumbnailLengthTag)
            length = tiff.entryValue(entry);
    }
    // The sum is taken in 64 bits so that an offset near the 32-bit limit cannot wrap past the
    // bounds check.
    if (!offset || !length || *length < 4 || qint64(*offset) + *length > tiffBytes.size())
        return {};
    const QByteArrayView thumbnail = tiffBytes.sliced(*offset, *length);
    if (!thumbnail.startsWith("\xFF\xD8"))
        return {};
    return thumbnail.toByteArray();
}

} // namespace

QByteArray find(const QByteArray &jpeg)
{
    QByteArray thumbnail;
    JpegSegments::visitHeader(jpeg, [&thumbnail](const JpegSegments::Segment &segment) {
        if (segment.marker != 0xE1 || !segment.payload.startsWith(QByteArrayView("Exif\0\0", 6)))
            return false;
        thumbnail = thumbnailIn(segment.payload.sliced(6));
        return true;
    });
    return thumbnail;
}

} // namespace ExifThumbnail
