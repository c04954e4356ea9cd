#pragma once

#include <QString>
#include <optional>

// What tells one version of a file from another without reading it: the same inode,
// size and times mean nobody wrote or replaced the file in between. The change time
// is kept too, since a writer can set the modification time back but not that one.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    // Nothing for a missing file or anything that is not a plain file.
    static std::optional<FileStamp> of(const QString &path);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
