#pragma once

#include <QImage>
#include <QString>
#include <optional>

// Reading and writing picture files. The format is told by the content, never by the
// name: the hand-over and last-picture files all end in ".sys".
namespace PictureService {

// Pictures beyond these are refused before they are decoded: a small file can
// declare a picture far larger than memory.
constexpr int MaxSide = 20000;
constexpr qint64 MaxPixels = 100'000'000; // 400 MB at four bytes a pixel
constexpr qint64 MaxFileBytes = qint64(1) << 30;

// Loads a picture file. An empty path gives an empty picture. A missing file, a
// folder, content that is no readable picture, a damaged or cut-off picture and one
// beyond the limits give nothing. With iconSize > 0, icon and cursor files come in
// at that size (the image of the file nearest to it, scaled when none matches).
std::optional<QImage> loadPicture(const QString &path, int iconSize = 0);

// Writes the picture as a Windows bitmap that loads back at the same pixel size.
// Transparent parts are laid on white, the colour they were seen on. The file is
// replaced only once the new one is complete.
bool savePicture(const QImage &picture, const QString &path);

// The name patterns ("*.png") of every format this program reads here.
QStringList readablePatterns();

} // namespace PictureService
