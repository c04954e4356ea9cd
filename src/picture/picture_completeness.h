#pragma once

#include <QByteArray>

// Decoders fill the missing end of a cut-off picture with grey, black or whatever the
// buffer held before, and report success: a picture still being written by another
// program, or truncated on its way, would be shown and saved as if whole. These checks
// read the file's own structure to tell whether it reaches its end.
namespace PictureCompleteness {

// False when data, a picture file of the given format (as QImageReader names it), ends
// before its structure says it should. Formats without such checks count as whole.
bool isWhole(const QByteArray &data, const QByteArray &format);

} // namespace PictureCompleteness
