#pragma once

#include "picture/picture_limits.h"

#include <QImage>
#include <QString>
#include <optional>
#include <utility>

// Reading and writing picture files. The format is told by the content, never by the
// name: the hand-over and last-picture files all end in ".sys".
namespace PictureService {

enum class Failure
{
    None,
    Unreadable, // missing, a folder, no picture it reads, damaged or cut off
    TooLarge,   // beyond the limits, or the memory for it cannot be had
};

struct Read
{
    QImage picture;
    Failure failure = Failure::None;
};

// Reads a picture file upright: a photo's stored orientation (EXIF, HEIF rotation)
// is applied, so its size and pixels are those people see. An empty path gives an
// empty picture. HEIC/HEIF and AVIF files are read when the toolkit cannot read
// them. Pictures come in at 4 bytes a pixel or less. With iconSize > 0, icon and
// cursor files come in at that size (the image of the file nearest to it, scaled
// when none matches).
Read readPicture(const QString &path, int iconSize = 0);
// The same, from a file's bytes already read.
Read readPictureData(const QByteArray &data, int iconSize = 0);

// A first look at a large JPEG photo or Windows bitmap: the upright size of the full
// picture and the size of a reduced read whose short side is at least shortSide, from
// the header alone, and the photo's bytes, read once. A bitmap is not read whole here:
// its reduced read takes a few rows, and the full read reads the file. A HEIC/HEIF or
// AVIF photo is looked at when it carries a thumbnail of its shape, which is decoded
// then. Nothing for other files and smaller pictures, and for a file the full read
// would refuse before decoding (cut off, beyond the limits).
struct LargePhoto
{
    LargePhoto(QByteArray data, QSize fullSize, QSize reducedSize, QByteArray format = "jpeg",
               QImage preview = QImage())
        : data(std::move(data)), fullSize(fullSize), reducedSize(reducedSize),
          format(std::move(format)), preview(std::move(preview))
    {
    }

    QByteArray data; // empty for a bitmap
    QSize fullSize;
    QSize reducedSize; // as stored, before any turn
    QByteArray format; // as QImageReader names it; "heif" for HEIF and AVIF
    QImage preview;    // made as the file was looked at: a HEIF's thumbnail, a bitmap's rows
};
constexpr qint64 PreviewFromPixels = 4'000'000;
// HEVC and AV1 decode several times slower than JPEG: smaller HEIF photos gain too.
constexpr qint64 HeifPreviewFromPixels = 1'000'000;
std::optional<LargePhoto> lookAtLargePhoto(const QString &path, int shortSide = 256);
// The photo upright, decoded reduced in the frequency domain (a fraction of the full
// read's time); a bitmap's or HEIF's preview.
QImage reducedPicture(const LargePhoto &photo);
// The thumbnail the camera stored in the photo, upright, when it shows the photo's
// shape and the photo's own data decodes; empty otherwise. Shown while the full read
// runs, it puts a phone's photo on screen in a millisecond.
QImage embeddedThumbnail(const LargePhoto &photo);

// readPicture() for callers that do not tell failures apart: nothing on failure.
std::optional<QImage> loadPicture(const QString &path, int iconSize = 0);

// Writes the picture as a Windows bitmap that loads back at the same pixel size.
// Transparent parts are laid on white, the colour they were seen on. The file is
// replaced only once the new one is complete; error (when given) says why it was not.
bool savePicture(const QImage &picture, const QString &path, QString *error = nullptr);

// The name patterns ("*.png") of every format this program reads here.
QStringList readablePatterns();

} // namespace PictureService
