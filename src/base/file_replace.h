#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

// Writes a file beside the old one and renames it over it, so a crash or a full disk
// while writing leaves the old file whole. The new file is not forced to disk before
// the rename: the program writes these files as it exits, where waiting for the disk
// would double the time it takes, and the rename still swaps the files in one step.
namespace FileReplace {

bool write(const QString &path, const std::function<bool(QIODevice &)> &writer);

} // namespace FileReplace
