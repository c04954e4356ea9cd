#include "base/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

// The file opened for reading when it is a regular file, with its size; -1 otherwise.
int openRegular(const QString &path, qint64 *size)
{
    if (path.isEmpty())
        return -1;
    const QByteArray name = QFile::encodeName(path);
    // Checked before opening, so a device is never opened, and again on the opened
    // file: the name may have been swapped in between. O_NONBLOCK keeps a pipe that
    // slipped through that gap from blocking the open.
    struct stat before
    {
    };
    if (::stat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return -1;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return -1;
    }
    *size = opened.st_size;
    return fd;
}

std::optional<QByteArray> read(const QString &path, qint64 limit, bool whole)
{
    if (limit < 0)
        return std::nullopt;
    qint64 size = 0;
    const int fd = openRegular(path, &size);
    if (fd < 0)
        return std::nullopt;
    if (whole && size > limit) {
        ::close(fd);
        return std::nullopt;
    }
    // A whole read takes one byte more than allowed, to see a file that grew past it.
    const qint64 cap = whole ? limit + 1 : limit;
    QByteArray data;
    data.resize(qsizetype(std::min<qint64>(cap, size)));
    qsizetype filled = 0;
    bool failed = false;
    for (;;) {
        if (filled == data.size()) {
            if (filled >= cap)
                break;
            data.resize(qsizetype(std::min<qint64>(cap, filled + 64 * 1024)));
        }
        const ssize_t got = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    if (failed || filled > limit)
        return std::nullopt;
    data.truncate(filled);
    return data;
}

} // namespace

std::optional<QByteArray> readPrefix(const QString &path, qint64 limit)
{
    return read(path, limit, false);
}

std::optional<QByteArray> readWhole(const QString &path, qint64 maxBytes)
{
    return read(path, maxBytes, true);
}

OpenFile::OpenFile(const QString &path)
{
    m_fd = openRegular(path, &m_size);
}

OpenFile::~OpenFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool OpenFile::readAt(qint64 offset, char *into, qint64 length) const
{
    if (m_fd < 0 || offset < 0 || length < 0)
        return false;
    qint64 filled = 0;
    while (filled < length) {
        const ssize_t got =
            ::pread(m_fd, into + filled, size_t(length - filled), off_t(offset + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        filled += got;
    }
    return true;
}

} // namespace RegularFile
