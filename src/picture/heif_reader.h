#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// HEIC/HEIF (iPhone) and AVIF (many Android phones) photos, read through libheif:
// Qt has no reader for them on Linux.
namespace HeifReader {

// Whether the bytes begin like a HEIF or AVIF file.
bool isHeif(const QByteArray &data);

enum class Outcome
{
    Read,
    Unreadable,
    TooLarge, // beyond the picture limits, or the memory for it cannot be had
};

struct Result
{
    QImage picture; // upright, 3 bytes a pixel (4 with transparency)
    Outcome outcome = Outcome::Unreadable;
};

// Decodes the primary picture of the file with its stored rotation and mirroring
// applied.
Result read(const QByteArray &data);

struct Thumbnail
{
    QImage picture; // upright, as the primary picture is shown
    QSize fullSize; // the primary picture's size, upright
};

// The largest thumbnail the file carries for its primary picture whose sides are at
// most largestSide, turned and mirrored as the primary picture is; an empty picture
// when the file has none or it does not decode. Decoding one takes a fraction of the
// time the primary picture does.
Thumbnail thumbnail(const QByteArray &data, int largestSide);

} // namespace HeifReader
