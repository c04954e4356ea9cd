#pragma once

#include <QByteArrayView>
#include <functional>
#include <optional>

// The structure of a JPEG file: marker segments (each a marker and a length), scans of
// entropy-coded data, and the end-of-image marker. Every reader of a photo's own
// blocks (EXIF, colour profile, frame header) walks it the same way.
namespace JpegSegments {

struct Segment
{
    unsigned char marker = 0; // the byte after 0xFF: 0xE1 for APP1, 0xC0 for a frame...
    QByteArrayView payload;   // the bytes after the length
};

// Calls visit for each segment before the first scan, in file order, until visit
// returns true (found) or the segments end. False when the data is no JPEG or its
// segments do not hold together before the one visit stopped at.
bool visitHeader(QByteArrayView jpeg, const std::function<bool(const Segment &)> &visit);

// The offset just past the end-of-image marker that ends the first picture's last
// scan, walked from the start: what follows it (a phone's motion-photo video, padding,
// a second picture) is no part of it. A file that ends in that marker, its header
// whole, ends there. Nothing when the picture is cut off before it or its structure is
// broken.
std::optional<qsizetype> imageEnd(QByteArrayView jpeg);

// Whether a frame header (SOFn) says the picture has this many colour components.
bool hasComponents(QByteArrayView jpeg, int count);

} // namespace JpegSegments
