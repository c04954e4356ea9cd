#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reading the files of the data folder, which other programs and people may have
// replaced by anything: only a regular file (a link to one is followed) is opened and
// read. A pipe, a device, a socket or a folder reads as missing, and opening never
// waits for a writer that will not come.
namespace RegularFile {

// The first `limit` bytes of the file.
std::optional<QByteArray> readPrefix(const QString &path, qint64 limit);

// The whole file, or nothing when it is larger than maxBytes.
std::optional<QByteArray> readWhole(const QString &path, qint64 maxBytes);

} // namespace RegularFile
