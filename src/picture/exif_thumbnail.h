#pragma once

#include <QByteArray>

// The JPEG thumbnail a camera or phone stores in a photo's EXIF block, found among the
// segments before the photo's own scan. Reading one takes a fraction of a millisecond
// where even a reduced decode of the photo must walk all of its compressed data.
namespace ExifThumbnail {

// The thumbnail's bytes, or nothing when the photo carries none or its EXIF block
// does not hold together.
QByteArray find(const QByteArray &jpeg);

} // namespace ExifThumbnail
