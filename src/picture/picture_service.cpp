#include "picture/picture_service.h"

#include "base/file_replace.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace PictureService {

namespace {

bool withinLimits(QSize size)
{
    if (!size.isValid())
        return true; // not told before decoding; the allocation limit still holds
    return size.width() <= MaxSide && size.height() <= MaxSide &&
           qint64(size.width()) * size.height() <= MaxPixels;
}

// libjpeg decodes a cut-off file with a warning and fills the missing rows with grey;
// such a file must be refused like any other damaged one. The last scan of a whole
// file is followed by the end-of-image marker.
bool jpegIsComplete(const QByteArray &data)
{
    const qsizetype lastScan = data.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    if (lastScan < 0)
        return false;
    return data.indexOf(QByteArrayView("\xFF\xD9", 2), lastScan + 2) >= 0;
}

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

} // namespace

std::optional<QImage> loadPicture(const QString &path, int iconSize)
{
    if (path.isEmpty())
        return QImage();
    const QFileInfo info(path);
    // Only plain files: a folder, a pipe or a device is no picture (and a pipe would
    // block the window).
    if (!info.isFile() || info.size() > MaxFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    file.close();
    if (data.isEmpty())
        return std::nullopt;

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader::setAllocationLimit(int((MaxPixels * 4 >> 20) + 64));
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return std::nullopt;
    const QByteArray format = reader.format();
    if (!withinLimits(reader.size()))
        return std::nullopt;
    if (format == "jpeg" && !jpegIsComplete(data))
        return std::nullopt;

    QImage image;
    if (iconSize > 0 && (format == "ico" || format == "cur"))
        image = readIconAt(reader, iconSize);
    else
        image = reader.read();
    if (image.isNull() || !withinLimits(image.size()))
        return std::nullopt;
    return image;
}

bool savePicture(const QImage &picture, const QString &path)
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
    return FileReplace::write(path, [&flat](QIODevice &file) { return flat.save(&file, "BMP"); });
}

QStringList readablePatterns()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.removeDuplicates();
    return patterns;
}

} // namespace PictureService
