#pragma once

#include <QByteArrayView>
#include <QtEndian>
#include <optional>

// The TIFF structure inside a photo's EXIF block: a byte order, then directories of
// 12-byte entries (tag, type, count, value or offset). Offsets count from its first
// byte; every read is checked against the block's end.
class ExifTiff
{
  public:
    static constexpr int EntryBytes = 12;

    explicit ExifTiff(QByteArrayView bytes) : m_bytes(bytes) {}

    bool readOrder()
    {
        if (m_bytes.startsWith(QByteArrayView("II*\0", 4)))
            m_little = true;
        else if (m_bytes.startsWith(QByteArrayView("MM\0*", 4)))
            m_little = false;
        else
            return false;
        return true;
    }

    // Nothing when the value lies outside the block.
    std::optional<quint32> read16(qint64 at) const
    {
        if (at < 0 || at + 2 > m_bytes.size())
            return std::nullopt;
        const uchar *p = reinterpret_cast<const uchar *>(m_bytes.data()) + at;
        return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }

    std::optional<quint32> read32(qint64 at) const
    {
        if (at < 0 || at + 4 > m_bytes.size())
            return std::nullopt;
        const uchar *p = reinterpret_cast<const uchar *>(m_bytes.data()) + at;
        return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }

    // An integer held in the entry itself: SHORT, LONG, or SLONG when not negative.
    // Cameras differ in the type they pick for one and the same tag.
    std::optional<quint32> entryValue(qint64 entry) const
    {
        const std::optional<quint32> type = read16(entry + 2);
        if (type == 3u)
            return read16(entry + 8);
        if (type == 4u)
            return read32(entry + 8);
        if (type == 9u) {
            const std::optional<quint32> value = read32(entry + 8);
            if (value && qint32(*value) >= 0)
                return value;
        }
        return std::nullopt;
    }

    // The offset of the first entry with this tag in the directory at dir.
    std::optional<qint64> findEntry(qint64 dir, quint16 tag) const
    {
        const std::optional<quint32> count = read16(dir);
        if (!count)
            return std::nullopt;
        for (quint32 i = 0; i < *count; ++i) {
            const qint64 entry = dir + 2 + qint64(i) * EntryBytes;
            const std::optional<quint32> found = read16(entry);
            if (!found)
                return std::nullopt;
            if (*found == tag)
                return entry;
        }
        return std::nullopt;
    }

  private:
    QByteArrayView m_bytes;
    bool m_little = true;
};
