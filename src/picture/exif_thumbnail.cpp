#include "picture/exif_thumbnail.h"

#include <QtEndian>

#include <optional>

namespace ExifThumbnail {

namespace {

constexpr quint16 ThumbnailOffsetTag = 0x0201; // JPEGInterchangeFormat
constexpr quint16 ThumbnailLengthTag = 0x0202; // JPEGInterchangeFormatLength
constexpr int EntryBytes = 12;

// The TIFF structure inside the EXIF block: offsets count from its first byte.
class Tiff
{
  public:
    explicit Tiff(QByteArrayView bytes) : m_bytes(bytes) {}

    bool readOrder()
    {
        if (m_bytes.startsWith(QByteArrayView("II*\0", 4)))
            m_little = true;
        else if (m_bytes.startsWith(QByteArrayView("MM\0*", 4)))
            m_little = false;
        else
            return false;
        return true;
    }

    // Nothing when the value lies outside the block.
    std::optional<quint32> read16(qint64 at) const
    {
        if (at < 0 || at + 2 > m_bytes.size())
            return std::nullopt;
        const uchar *p = reinterpret_cast<const uchar *>(m_bytes.data()) + at;
        return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }

    std::optional<quint32> read32(qint64 at) const
    {
        if (at < 0 || at + 4 > m_bytes.size())
            return std::nullopt;
        const uchar *p = reinterpret_cast<const uchar *>(m_bytes.data()) + at;
        return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }

    // A SHORT or LONG value held in the entry itself.
    std::optional<quint32> entryValue(qint64 entry) const
    {
        const std::optional<quint32> type = read16(entry + 2);
        if (type == 3u)
            return read16(entry + 8);
        if (type == 4u)
            return read32(entry + 8);
        return std::nullopt;
    }

  private:
    QByteArrayView m_bytes;
    bool m_little = true;
};

// The second directory (IFD1) describes the thumbnail.
QByteArray thumbnailIn(QByteArrayView tiffBytes)
{
    Tiff tiff(tiffBytes);
    if (!tiff.readOrder())
        return {};
    const std::optional<quint32> first = tiff.read32(4);
    if (!first)
        return {};
    const std::optional<quint32> firstCount = tiff.read16(*first);
    if (!firstCount)
        return {};
    const std::optional<quint32> second =
        tiff.read32(qint64(*first) + 2 + *firstCount * EntryBytes);
    if (!second || *second == 0)
        return {};
    const std::optional<quint32> count = tiff.read16(*second);
    if (!count)
        return {};
    std::optional<quint32> offset, length;
    for (quint32 i = 0; i < *count; ++i) {
        const qint64 entry = qint64(*second) + 2 + qint64(i) * EntryBytes;
        const std::optional<quint32> tag = tiff.read16(entry);
        if (!tag)
            return {};
        if (*tag == ThumbnailOffsetTag)
            offset = tiff.entryValue(entry);
        else if (*tag == ThumbnailLengthTag)
            length = tiff.entryValue(entry);
    }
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
    if (!jpeg.startsWith("\xFF\xD8"))
        return {};
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (uchar(jpeg[at]) != 0xFF)
            return {};
        const uchar marker = uchar(jpeg[at + 1]);
        if (marker == 0xFF) { // fill byte before a marker
            ++at;
            continue;
        }
        // The scan, or a marker without a length: the segments that may hold EXIF are over.
        if (marker == 0xDA || marker == 0xD9 || marker == 0x01 ||
            (marker >= 0xD0 && marker <= 0xD7))
            return {};
        const qsizetype length =
            qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(jpeg.constData()) + at + 2);
        if (length < 2 || at + 2 + length > jpeg.size())
            return {};
        const QByteArrayView data = QByteArrayView(jpeg).sliced(at + 4, length - 2);
        if (marker == 0xE1 && data.startsWith(QByteArrayView("Exif\0\0", 6)))
            return thumbnailIn(data.sliced(6));
        at += 2 + length;
    }
    return {};
}

} // namespace ExifThumbnail
