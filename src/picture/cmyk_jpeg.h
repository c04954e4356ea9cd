#pragma once

#include <QByteArray>
#include <QImage>

// CMYK JPEG files with a CMYK profile, as print shops and layout programs export them.
// The toolkit reads CMYK with a fixed formula of its own; these are read with their
// profile instead.
namespace CmykJpeg {

// The file's CMYK profile when it holds CMYK pixels and carries one; empty otherwise.
// Told from its header segments, without decoding.
QByteArray profileOf(QByteArrayView jpeg);

struct Result
{
    QImage picture; // sRGB, as stored (not yet turned upright)
    bool memoryShort = false;
};

// Decodes the file's pixels through the profile, reduced by divisor (1, 2, 4 or 8)
// while decoding. An empty picture when the data turns out damaged.
Result read(QByteArrayView jpeg, const QByteArray &profile, int divisor = 1);

} // namespace CmykJpeg
