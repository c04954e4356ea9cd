#pragma once

#include <QSize>
#include <QtGlobal>

namespace PictureService {

// Pictures beyond these are refused before they are decoded: a small file can
// declare a picture far larger than memory. They hold what cameras and phones make
// (108 MP photos, long panoramas); at four bytes a pixel the largest picture takes
// 1 GB.
constexpr int MaxSide = 65535;
constexpr qint64 MaxPixels = 256LL * 1024 * 1024;
constexpr qint64 MaxFileBytes = qint64(1) << 30;

// Whether a picture of this size may be decoded. A size not told before decoding
// passes: the decoder's allocation limit still holds.
inline bool withinLimits(QSize size)
{
    if (!size.isValid())
        return true;
    return size.width() <= MaxSide && size.height() <= MaxSide &&
           qint64(size.width()) * size.height() <= MaxPixels;
}

} // namespace PictureService
