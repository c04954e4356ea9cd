#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace RegularFile {
class OpenFile;
}

// A first look at a large Windows bitmap, such as the last picture the program saved (a
// 6000 x 4000 photo makes a 72 MB file): its rows lie uncompressed in the file, so a
// reduced picture reads a few of them instead of the whole file.
namespace BitmapPreview {

// The stored size of a bitmap whose rows the reduced read can take (uncompressed, 24 or
// 32 bits a pixel), from the start of the file; an invalid size for any other file.
QSize sampledSize(const QByteArray &head);

// The picture at the reduced size, each pixel taken from the middle of the block of the
// whole picture it stands for; empty when the file does not begin with head or does
// not hold every row.
QImage sampled(const RegularFile::OpenFile &file, const QByteArray &head, QSize reducedSize);

} // namespace BitmapPreview
