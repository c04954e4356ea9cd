#pragma once

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

// The one way this program writes a file in its data folder: the new content goes into
// a file without a name (or, where the file system has none, a temporary name beside
// the old one), which is renamed over the old file only once complete. A crash or a
// full disk while writing leaves the old file whole and, with unnamed files, nothing
// else behind. A link or a pipe in the file's place is replaced, never written
// through. The new file is not forced to disk before the rename: the program writes
// these files as it exits, where waiting for the disk would double the time it takes,
// and the rename still swaps the files in one step.
namespace FileReplace {

// On failure, error (when given) says why, in the system's words.
bool write(const QString &path, const std::function<bool(QIODevice &)> &writer,
           QString *error = nullptr);

// Whether fileName is a temporary name write() gives while it replaces name.
bool isTemporaryName(const QString &fileName, const QString &name);

// Removes the temporary files of the given names that a run killed while saving left in
// folder, when last changed before olderThan. Returns how many were removed.
int removeLeftovers(const QString &folder, const QStringList &names, const QDateTime &olderThan);

} // namespace FileReplace
