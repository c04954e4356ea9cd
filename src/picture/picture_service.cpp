#include "picture/picture_service.h"

#include "base/file_replace.h"
#include "base/regular_file.h"
#include "picture/bitmap_preview.h"
#include "picture/cmyk_jpeg.h"
#include "picture/colour_management.h"
#include "picture/exif_orientation.h"
#include "picture/exif_thumbnail.h"
#include "picture/heif_reader.h"
#include "picture/jpeg_segments.h"
#include "picture/picture_completeness.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace PictureService {

namespace {

// The decoders' own ceiling, in MB: the largest picture at 8 bytes a pixel (16-bit
// PNG and TIFF), which is brought down to 4 bytes once read.
constexpr int AllocationLimitMb = int((MaxPixels * 8) >> 20) + 64;

Read failed(Failure failure)
{
    return Read{QImage(), failure};
}

// Whether a picture of this size could not be held: tells a decoder that ran out of
// memory from one that met damaged data.
bool memoryShortFor(QSize size)
{
    if (!size.isValid() || size.isEmpty())
        return false;
    const QImage probe(size, QImage::Format_ARGB32);
    return probe.isNull();
}

// Applies a stored orientation the way the toolkit's own auto-transform does:
// mirror or flip first, then the quarter turn.
QImage upright(QImage image, QImageIOHandler::Transformations turn)
{
    if (turn == QImageIOHandler::TransformationNone || image.isNull())
        return image;
    if (turn == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    const bool mirror = turn.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = turn.testFlag(QImageIOHandler::TransformationFlip);
    if (mirror || flip)
        image = std::move(image).mirrored(mirror, flip);
    if (turn.testFlag(QImageIOHandler::TransformationRotate90) && !image.isNull())
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// A reader over bytes in memory, with the buffer it reads beside it. Without a format
// it decides from the content.
struct MemoryReader
{
    explicit MemoryReader(const QByteArray &bytes, const QByteArray &format = QByteArray())
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        if (format.isEmpty())
            reader.setDecideFormatFromContent(true);
        else
            reader.setFormat(format);
    }

    QBuffer buffer;
    QImageReader reader;
};

QImage readIconAt(QImageReader &reader, int iconSize)
{
    // Hostile files may claim thousands of entries; real icons hold a handful.
    const int count = std::clamp(reader.imageCount(), 1, 64);
    QImage best;
    auto distance = [iconSize](const QImage &image) {
        const int side = std::max(image.width(), image.height());
        // Larger images scale down better than smaller ones scale up.
        return side >= iconSize ? side - iconSize : 10000 + iconSize - side;
    };
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        if (!withinLimits(reader.size()))
            continue;
        const QImage image = reader.read();
        if (image.isNull())
            continue;
        if (best.isNull() || distance(image) < distance(best))
            best = image;
    }
    if (best.isNull() || (best.width() == iconSize && best.height() == iconSize))
        return best;
    return best.scaled(iconSize, iconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

Read readWithToolkit(QImageReader &reader, const QByteArray &data, int iconSize)
{
    const QByteArray format = reader.format();
    const QSize declared = reader.size();
    if (!withinLimits(declared))
        return failed(Failure::TooLarge);
    // A cut-off file is refused like any other damaged one.
    if (!PictureCompleteness::isWhole(data, format))
        return failed(Failure::Unreadable);

    if (iconSize > 0 && (format == "ico" || format == "cur")) {
        const QImage icon = readIconAt(reader, iconSize);
        return icon.isNull() ? failed(Failure::Unreadable) : Read{icon, Failure::None};
    }

    // Turned by us rather than by the reader, so that a turn that finds no memory
    // is told apart from a damaged file.
    reader.setAutoTransform(false);
    const bool jpeg = format == "jpeg";
    QImageIOHandler::Transformations turn = reader.transformation();
    if (jpeg)
        turn = ExifOrientation::upright(data, turn);
    QImage image;
    if (const QByteArray cmyk = jpeg ? CmykJpeg::profileOf(data) : QByteArray(); !cmyk.isEmpty()) {
        CmykJpeg::Result read = CmykJpeg::read(data, cmyk);
        if (read.memoryShort)
            return failed(Failure::TooLarge);
        image = std::move(read.picture);
    }
    // A profile lcms2 does not take leaves the toolkit's own reading.
    if (image.isNull())
        image = reader.read();
    if (image.isNull())
        return failed(memoryShortFor(declared) ? Failure::TooLarge : Failure::Unreadable);
    if (!withinLimits(image.size()))
        return failed(Failure::TooLarge);
    if (image.depth() > 32) {
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull())
            return failed(Failure::TooLarge);
    }
    if (!ColourManagement::toSrgb(image, data, format))
        return failed(Failure::TooLarge);
    image = upright(std::move(image), turn);
    if (image.isNull())
        return failed(Failure::TooLarge);
    return Read{image, Failure::None};
}

// Smaller than this, a thumbnail would show as a blur in the preview; larger, it
// takes long to decode.
constexpr int SmallestThumbnailSide = 100;
constexpr int LargestThumbnailSide = 2048;

// A thumbnail left from before a crop, or one padded with bars to a fixed shape, shows
// another picture: its shape must be the photo's, within 2 %. One an editor left stale
// at the same shape shows only until the full pixels replace it; nothing is printed,
// turned or saved from it.
bool sameShape(QSize thumbnail, QSize photo)
{
    const qint64 wide = qint64(thumbnail.width()) * photo.height();
    const qint64 tall = qint64(thumbnail.height()) * photo.width();
    return std::abs(wide - tall) * 50 <= std::max(wide, tall);
}

// The whole file, when it still begins with the bytes first read from it: it may have
// been replaced in between.
std::optional<QByteArray> readWholeStarting(const QString &path, const QByteArray &head)
{
    std::optional<QByteArray> read = RegularFile::readWhole(path, MaxFileBytes);
    if (!read || !read->startsWith(head))
        return std::nullopt;
    return read;
}

std::optional<LargePhoto> lookAtHeif(const QString &path)
{
    std::optional<QByteArray> data = RegularFile::readWhole(path, MaxFileBytes);
    if (!data || !HeifReader::isHeif(*data))
        return std::nullopt;
    HeifReader::Thumbnail thumbnail = HeifReader::thumbnail(*data, LargestThumbnailSide);
    const QSize full = thumbnail.fullSize;
    const QSize size = thumbnail.picture.size();
    if (thumbnail.picture.isNull() ||
        qint64(full.width()) * full.height() < HeifPreviewFromPixels ||
        std::max(size.width(), size.height()) < SmallestThumbnailSide ||
        size.width() >= full.width() || !sameShape(size, full))
        return std::nullopt;
    return LargePhoto{std::move(*data), full, size, "heif", std::move(thumbnail.picture)};
}

std::optional<LargePhoto> lookAtBitmap(const QString &path, const QByteArray &head, QSize stored,
                                       int shortSide)
{
    if (qint64(stored.width()) * stored.height() < PreviewFromPixels || !withinLimits(stored))
        return std::nullopt;
    const int divisor = std::min(stored.width(), stored.height()) / std::max(1, shortSide);
    if (divisor < 2)
        return std::nullopt; // a long narrow strip: no reduced read is worth it
    const QSize reduced(std::max(1, stored.width() / divisor),
                        std::max(1, stored.height() / divisor));
    // A few rows read here; the whole file is read on the worker.
    const RegularFile::OpenFile file(path);
    QImage sampled = BitmapPreview::sampled(file, head, reduced);
    if (sampled.isNull())
        return std::nullopt;
    return LargePhoto{QByteArray(), stored, reduced, "bmp", std::move(sampled)};
}

Read readHeif(const QByteArray &data)
{
    HeifReader::Result heif = HeifReader::read(data);
    switch (heif.outcome) {
    case HeifReader::Outcome::Read:
        return Read{std::move(heif.picture), Failure::None};
    case HeifReader::Outcome::TooLarge:
        return failed(Failure::TooLarge);
    case HeifReader::Outcome::Unreadable:
        break;
    }
    return failed(Failure::Unreadable);
}

} // namespace

Read readPicture(const QString &path, int iconSize)
{
    if (path.isEmpty())
        return Read{};
    const QFileInfo info(path);
    // Only plain files: a folder, a pipe or a device is no picture (and a pipe would
    // block the window).
    if (!info.isFile())
        return failed(Failure::Unreadable);
    if (info.size() > MaxFileBytes)
        return failed(Failure::TooLarge);
    // Checked again on the file opened: the name may have been swapped in between.
    const std::optional<QByteArray> read = RegularFile::readWhole(path, MaxFileBytes);
    if (!read || read->isEmpty())
        return failed(Failure::Unreadable);
    return readPictureData(*read, iconSize);
}

Read readPictureData(const QByteArray &data, int iconSize)
{
    if (data.isEmpty())
        return failed(Failure::Unreadable);
    QImageReader::setAllocationLimit(AllocationLimitMb);
    MemoryReader memory(data);
    if (memory.reader.canRead())
        return readWithToolkit(memory.reader, data, iconSize);
    if (HeifReader::isHeif(data))
        return readHeif(data);
    return failed(Failure::Unreadable);
}

std::optional<LargePhoto> lookAtLargePhoto(const QString &path, int shortSide)
{
    // The header decides, from the file's start: a picture that is no large photo is
    // then read whole only once, by readPicture().
    constexpr qint64 HeaderBytes = 256 * 1024;
    const std::optional<QByteArray> head = RegularFile::readPrefix(path, HeaderBytes);
    if (!head || head->isEmpty())
        return std::nullopt;
    // The ISO media file type box: HEIC, HEIF and AVIF, which the toolkit does not read.
    if (head->size() >= 12 && head->mid(4, 4) == "ftyp")
        return lookAtHeif(path);
    if (const QSize bitmap = BitmapPreview::sampledSize(*head); bitmap.isValid())
        return lookAtBitmap(path, *head, bitmap, shortSide);
    MemoryReader memory(*head);
    QImageReader &reader = memory.reader;
    if (!reader.canRead() || reader.format() != "jpeg")
        return std::nullopt;
    const QSize stored = reader.size();
    if (!stored.isValid() || qint64(stored.width()) * stored.height() < PreviewFromPixels ||
        !withinLimits(stored))
        return std::nullopt;
    // libjpeg scales by 1/2, 1/4 and 1/8 while decoding; asked for a whole fraction it
    // needs no second scaling.
    int divisor = 8;
    while (divisor > 1 && std::min(stored.width(), stored.height()) / divisor < shortSide)
        divisor /= 2;
    if (divisor == 1)
        return std::nullopt; // a long narrow strip: no reduced read is worth it
    const QSize reduced(std::max(1, stored.width() / divisor),
                        std::max(1, stored.height() / divisor));
    const bool turned = ExifOrientation::upright(*head, reader.transformation())
                            .testFlag(QImageIOHandler::TransformationRotate90);

    std::optional<QByteArray> read = readWholeStarting(path, *head);
    if (!read)
        return std::nullopt;
    const std::optional<qsizetype> end = JpegSegments::imageEnd(*read);
    if (!end)
        return std::nullopt; // cut off
    // A motion photo's video is no part of the picture: the window need not hold it
    // while the full read runs.
    read->truncate(*end);
    return LargePhoto{std::move(*read), turned ? stored.transposed() : stored, reduced};
}

QImage reducedPicture(const LargePhoto &photo)
{
    if (photo.format != "jpeg")
        return photo.preview;
    QImageReader::setAllocationLimit(AllocationLimitMb);
    MemoryReader memory(photo.data, "jpeg");
    QImageReader &reader = memory.reader;
    reader.setAutoTransform(false);
    const QImageIOHandler::Transformations turn =
        ExifOrientation::upright(photo.data, reader.transformation());
    QImage image;
    if (const QByteArray cmyk = CmykJpeg::profileOf(photo.data); !cmyk.isEmpty()) {
        const QSize stored = reader.size();
        int divisor = 1;
        while (divisor < 8 && stored.width() / (divisor * 2) >= photo.reducedSize.width())
            divisor *= 2;
        image = CmykJpeg::read(photo.data, cmyk, divisor).picture;
    }
    if (image.isNull()) {
        reader.setScaledSize(photo.reducedSize);
        image = reader.read();
    }
    if (!ColourManagement::toSrgb(image, photo.data, "jpeg"))
        return {};
    return upright(std::move(image), turn);
}

QImage embeddedThumbnail(const LargePhoto &photo)
{
    // Smaller than this, a thumbnail would show as a blur in the preview.
    if (photo.format != "jpeg")
        return photo.format == "heif" ? photo.preview : QImage();
    const QByteArray bytes = ExifThumbnail::find(photo.data);
    if (bytes.isEmpty())
        return {};
    MemoryReader thumbnailMemory(bytes, "jpeg");
    QImageReader &thumbnailReader = thumbnailMemory.reader;
    thumbnailReader.setAutoTransform(false);
    const QSize size = thumbnailReader.size();
    if (!size.isValid() || std::max(size.width(), size.height()) < SmallestThumbnailSide ||
        size.width() > LargestThumbnailSide || size.height() > LargestThumbnailSide ||
        !sameShape(size, photo.reducedSize))
        return {};
    QImage thumbnail = thumbnailReader.read();
    if (thumbnail.isNull())
        return {};

    // The photo's own data must decode too, or the thumbnail would show a picture that
    // the full read then refuses: its first rows tell, in under a millisecond.
    MemoryReader memory(photo.data, "jpeg");
    QImageReader &reader = memory.reader;
    reader.setAutoTransform(false);
    const QImageIOHandler::Transformations turn =
        ExifOrientation::upright(photo.data, reader.transformation());
    reader.setClipRect(QRect(0, 0, 16, 16));
    if (reader.read().isNull())
        return {};
    return upright(std::move(thumbnail), turn);
}

std::optional<QImage> loadPicture(const QString &path, int iconSize)
{
    Read read = readPicture(path, iconSize);
    if (read.failure != Failure::None)
        return std::nullopt;
    return std::move(read.picture);
}

bool savePicture(const QImage &picture, const QString &path, QString *error)
{
    if (picture.isNull())
        return false;
    // Only a picture with transparent parts needs a canvas; an opaque one is written as
    // it is, which spares a copy as large as the picture (96 MB at 6000 x 4000).
    QImage flat = picture;
    if (picture.hasAlphaChannel()) {
        flat = QImage(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    return FileReplace::write(
        path, [&flat](QIODevice &file) { return flat.save(&file, "BMP"); }, error);
}

QStringList readablePatterns()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    // Other names of JPEG files, and the phone formats read through libheif.
    for (const char *extra : {"*.jpe", "*.jfif", "*.heic", "*.heif", "*.avif"})
        patterns << QLatin1String(extra);
    patterns.removeDuplicates();
    return patterns;
}

} // namespace PictureService
