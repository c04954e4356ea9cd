#include "picture/jpeg_segments.h"

#include <QtEndian>
#include <cstring>

namespace JpegSegments {

namespace {

bool standsAlone(unsigned char marker)
{
    // TEM and the restart markers carry no length.
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

bool isFrameHeader(unsigned char marker)
{
    // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

const unsigned char *bytesOf(QByteArrayView data)
{
    return reinterpret_cast<const unsigned char *>(data.data());
}

// The next marker at or after at that ends entropy-coded data: an 0xFF followed by
// neither a stuffed zero nor a restart marker. Walked with memchr, which skips the
// long runs without 0xFF at memory speed.
qsizetype nextMarkerInScan(QByteArrayView jpeg, qsizetype at)
{
    const unsigned char *bytes = bytesOf(jpeg);
    const qsizetype size = jpeg.size();
    while (at < size) {
        const void *found = std::memchr(bytes + at, 0xFF, size_t(size - at));
        if (!found)
            return -1;
        qsizetype ff = static_cast<const unsigned char *>(found) - bytes;
        // Fill bytes: a run of 0xFF before a marker.
        qsizetype next = ff + 1;
        while (next < size && bytes[next] == 0xFF)
            ++next;
        if (next >= size)
            return -1;
        const unsigned char marker = bytes[next];
        if (marker != 0x00 && !(marker >= 0xD0 && marker <= 0xD7))
            return next - 1;
        at = next + 1;
    }
    return -1;
}

} // namespace

bool visitHeader(QByteArrayView jpeg, const std::function<bool(const Segment &)> &visit)
{
    if (!jpeg.startsWith("\xFF\xD8"))
        return false;
    const unsigned char *bytes = bytesOf(jpeg);
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (bytes[at] != 0xFF)
            return false;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) { // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return true; // the header is over
        if (marker == 0xD8)
            return false;
        if (standsAlone(marker)) {
            at += 2;
            continue;
        }
        const qsizetype length = qFromBigEndian<quint16>(bytes + at + 2);
        if (length < 2 || at + 2 + length > jpeg.size())
            return false;
        if (visit(Segment{marker, jpeg.sliced(at + 4, length - 2)}))
            return true;
        at += 2 + length;
    }
    return false;
}

std::optional<qsizetype> imageEnd(QByteArrayView jpeg)
{
    if (!jpeg.startsWith("\xFF\xD8"))
        return std::nullopt;
    const unsigned char *bytes = bytesOf(jpeg);
    const qsizetype size = jpeg.size();
    bool scanned = false;
    qsizetype at = 2;
    while (at + 2 <= size) {
        if (bytes[at] != 0xFF)
            return std::nullopt;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD9) {
            if (!scanned)
                return std::nullopt;
            return at + 2;
        }
        if (marker == 0xD8)
            return std::nullopt;
        if (standsAlone(marker)) {
            at += 2;
            continue;
        }
        if (at + 4 > size)
            return std::nullopt;
        const qsizetype length = qFromBigEndian<quint16>(bytes + at + 2);
        if (length < 2 || at + 2 + length > size)
            return std::nullopt;
        at += 2 + length;
        if (marker == 0xDA) {
            // An ordinary photo ends in the marker: a file cut inside a scan cannot (the
            // coded data never holds it), so the walk through all of a large photo's
            // coded data is spared.
            if (!scanned && jpeg.endsWith("\xFF\xD9"))
                return size;
            scanned = true;
            at = nextMarkerInScan(jpeg, at);
            if (at < 0)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

bool hasComponents(QByteArrayView jpeg, int count)
{
    bool found = false;
    visitHeader(jpeg, [&](const Segment &segment) {
        if (!isFrameHeader(segment.marker))
            return false;
        // Precision, height, width, then the number of components.
        found = segment.payload.size() >= 6 && int(uchar(segment.payload[5])) == count;
        return true;
    });
    return found;
}

} // namespace JpegSegments
