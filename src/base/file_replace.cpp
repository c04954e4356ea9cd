#include "base/file_replace.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

namespace FileReplace {

bool write(const QString &path, const std::function<bool(QIODevice &)> &writer)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    const QString temporary = file.fileName();
    // Readable as the old file was, not only by its owner as a temporary file is.
    file.setPermissions(QFile::exists(path) ? QFile::permissions(path)
                                            : QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther);
    const bool written = writer(file) && file.flush();
    file.close();
    // rename(2) replaces an existing file in one step; QFile::rename would refuse.
    if (!written || std::rename(QFile::encodeName(temporary).constData(),
                                QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace FileReplace
