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

// A regular file held open for reads at given places: a look at a few parts of a large
// file without reading all of it.
class OpenFile
{
  public:
    explicit OpenFile(const QString &path);
    ~OpenFile();
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    qint64 size() const { return m_size; }
    // Exactly length bytes from offset on; false when the file ends before.
    bool readAt(qint64 offset, char *into, qint64 length) const;

  private:
    int m_fd = -1;
    qint64 m_size = 0;
};

} // namespace RegularFile
