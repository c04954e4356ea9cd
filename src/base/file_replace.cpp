/*
 * Replaces a file by writing a complete new copy and renaming it over the old one. write() opens
 * an unnamed O_TMPFILE file in the target's folder, or, where that is unsupported, a new file
 * named with a random six-character suffix. It hands that file to the caller's writer, links an
 * unnamed file to such a suffixed name, and renames it over the target, unlinking the suffixed
 * name on any failure. isTemporaryName recognises exactly those suffixed names, so that
 * removeLeftovers can delete old ones that a killed run left behind.
 */
#include "base/file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileReplace {

namespace {

constexpr int SuffixLength = 6;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray temporaryName(const QByteArray &target)
{
    // sizeof Letters counts the terminating NUL, hence the - 1: each suffix character is drawn
    // from the 62 letters and digits.
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = target + '.';
    for (int i = 0; i < SuffixLength; ++i)
        name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
    return name;
}

// A descriptor open for writing a new file in the target's folder. Unnamed when the
// file system allows; otherwise named in `named`.
int openNewFile(const QByteArray &target, QByteArray *named)
{
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    // O_TMPFILE is given the folder, not a file name; the file has no name until it is linked.
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // Only the errors meaning the file system lacks unnamed files fall back to a named file; any
    // other failure returns -1 with its errno.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        *named = temporaryName(target);
        // O_EXCL with O_NOFOLLOW never opens an existing file or a link under the drawn name; a
        // clash draws a new name, up to 16 times.
        const int made =
            ::open(named->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (made >= 0 || errno != EEXIST)
            return made;
    }
    // After 16 clashes errno is still EEXIST from the last attempt, which write() reports.
    return -1;
}

// Gives the complete unnamed file a temporary name beside the target.
bool nameUnnamed(int fd, const QByteArray &target, QByteArray *named)
{
    // Linking the /proc/self/fd entry with AT_SYMLINK_FOLLOW gives the open unnamed file a name.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        *named = temporaryName(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, named->constData(), AT_SYMLINK_FOLLOW) ==
            0)
            return true;
        if (errno != EEXIST)
            break;
    }
    // A name that clashed belongs to another file, so it is cleared to keep write() from unlinking
    // it.
    named->clear();
    return false;
}

} // namespace

bool write(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *error)
{
    auto fail = [error](int code) {
        if (error)
            *error = systemError(code);
        return false;
    };
    if (error)
        error->clear();
    if (path.isEmpty())
        return fail(ENOENT);
    const QByteArray target = QFile::encodeName(path);

    // Readable as the old file was; a link or anything else in its place gives no
    // permissions of its own.
    mode_t mode = 0644;
    struct stat old
    {
    };
    // lstat does not follow links: a link at the path keeps the default 0644, and only a regular
    // file passes on its own permission bits.
    if (::lstat(target.constData(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            return fail(EISDIR);
        if (S_ISREG(old.st_mode))
            mode = old.st_mode & 07777;
    }

    QByteArray named;
    const int fd = openNewFile(target, &named);
    if (fd < 0)
        return fail(errno);
    ::fchmod(fd, mode);

    bool written = false;
    {
        QFile file;
        // DontCloseHandle leaves the descriptor open, because it must still be linked and then
        // closed with its result checked below.
        if (file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            // A writer returning false counts as a failure as much as a failed flush of QFile's
            // buffer.
            written = writer(file) && file.flush();
            // QFile's own message is kept, because later steps fill in the error only when it is
            // still empty.
            if (!written && file.error() != QFileDevice::NoError && error)
                *error = file.errorString();
            file.close();
        }
    }
    // A failed writer with no system reason is reported as EIO.
    int code = written ? 0 : EIO;
    // An empty name means the file is unnamed and must get a temporary name before it can be
    // renamed over the target.
    if (written && named.isEmpty() && !nameUnnamed(fd, target, &named)) {
        code = errno;
        written = false;
    }
    // close can report a write error of its own, so its result decides success too.
    if (::close(fd) != 0 && written) {
        code = errno;
        written = false;
    }
    // rename(2) replaces the name in one step, and a link in the way is the name.
    if (written && ::rename(named.constData(), target.constData()) != 0) {
        code = errno;
        written = false;
    }
    // Whatever name was made is removed, so a failure leaves only the old file.
    if (!written) {
        if (!named.isEmpty())
            ::unlink(named.constData());
        if (error && error->isEmpty())
            *error = systemError(code);
        return false;
    }
    return true;
}

bool isTemporaryName(const QString &fileName, const QString &name)
{
    // Only the exact shape name + "." + six ASCII letters or digits matches: "layout.ini.aB3x9Z"
    // for "layout.ini".
    if (fileName.size() != name.size() + 1 + SuffixLength || !fileName.startsWith(name) ||
        fileName[name.size()] != u'.')
        return false;
    for (qsizetype i = name.size() + 1; i < fileName.size(); ++i) {
        const QChar c = fileName[i];
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

int removeLeftovers(const QString &folder, const QStringList &names, const QDateTime &olderThan)
{
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        const QString fileName = entry.fileName();
        const bool ours = std::any_of(names.begin(), names.end(), [&fileName](const QString &name) {
            return isTemporaryName(fileName, name);
        });
        // Files changed at or after olderThan are kept, so that a save still running in another
        // instance is not removed.
        if (!ours || !entry.isFile() || entry.lastModified() >= olderThan)
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

} // namespace FileReplace
