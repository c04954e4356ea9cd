#pragma once

#include <QByteArray>
#include <QImage>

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

} // namespace HeifReader
