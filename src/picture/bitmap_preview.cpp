/*
 * Reads a bitmap's header into a Layout and accepts only uncompressed 24- or 32-bit files with one
 * of three info header sizes. The Layout either reports the stored size or drives a reduced
 * picture. sampled() checks that the open file still begins with the given header bytes and
 * reaches the end of the last row. It then reads one stored row per output line and picks one
 * pixel per output column, so the cost follows the reduced size, not the file's.
 */
#include "picture/bitmap_preview.h"

#include "base/regular_file.h"

#include <QtEndian>

#include <cstdlib>
#include <limits>
#include <optional>

namespace BitmapPreview {

namespace {

constexpr int FileHeaderBytes = 14;
constexpr quint32 Uncompressed = 0; // BI_RGB

quint32 le32(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

quint16 le16(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

struct Layout
{
    QSize size;
    bool topDown = false;
    int bytesPerPixel = 0;
    qint64 pixelsAt = 0;
    qint64 rowBytes = 0;
};

// The layout of an uncompressed 24- or 32-bit bitmap with a Windows info header (what
// this program and Windows programs write); nothing for any other file.
std::optional<Layout> layoutOf(const QByteArray &data)
{
    // 54 bytes hold the file header and the smallest info header, so every field read below lies
    // inside data.
    if (data.size() < FileHeaderBytes + 40 || !data.startsWith("BM"))
        return std::nullopt;
    const quint32 headerSize = le32(data, 14);
    // BITMAPINFOHEADER, V4 and V5.
    if (headerSize != 40 && headerSize != 108 && headerSize != 124)
        return std::nullopt;
    const qint32 width = qint32(le32(data, 18));
    const qint32 height = qint32(le32(data, 22));
    const int depth = le16(data, 28);
    // Heights are signed: a negative one means rows stored top-down, and the smallest value is
    // refused because its absolute value overflows.
    if (le16(data, 26) != 1 || le32(data, 30) != Uncompressed || (depth != 24 && depth != 32) ||
        width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min() ||
        width > 65535 || std::abs(height) > 65535)
        return std::nullopt;
    Layout layout;
    layout.size = QSize(width, std::abs(height));
    layout.topDown = height < 0;
    layout.bytesPerPixel = depth / 8;
    layout.pixelsAt = le32(data, 10);
    // Rows are padded to four bytes: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12 bytes, 9 of
    // them pixels.
    layout.rowBytes = (qint64(width) * depth + 31) / 32 * 4;
    return layout;
}

} // namespace

QSize sampledSize(const QByteArray &head)
{
    const std::optional<Layout> layout = layoutOf(head);
    return layout ? layout->size : QSize();
}

QImage sampled(const RegularFile::OpenFile &file, const QByteArray &head, QSize reducedSize)
{
    const std::optional<Layout> layout = layoutOf(head);
    if (!layout || reducedSize.isEmpty() || reducedSize.width() > layout->size.width() ||
        reducedSize.height() > layout->size.height())
        return {};
    // The file as it is now must still be the one whose header was read, and reach the
    // end of its last row.
    QByteArray start(head.size(), Qt::Uninitialized);
    const qint64 end = layout->pixelsAt + layout->rowBytes * layout->size.height();
    if (layout->pixelsAt < FileHeaderBytes + 40 || end > file.size() ||
        !file.readAt(0, start.data(), start.size()) || start != head)
        return {};
    QImage picture(reducedSize, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    const QSize full = layout->size;
    QByteArray row(qsizetype(layout->rowBytes), Qt::Uninitialized);
    const auto *line = reinterpret_cast<const uchar *>(row.constData());
    for (int y = 0; y < reducedSize.height(); ++y) {
        // The middle row of each block: 4000 rows reduced to 100 take rows 20, 60, and so on up to
        // 3980.
        const int sourceY = int((2 * qint64(y) + 1) * full.height() / (2 * reducedSize.height()));
        // Bottom-up files store the picture's last row first.
        const int stored = layout->topDown ? sourceY : full.height() - 1 - sourceY;
        if (!file.readAt(layout->pixelsAt + stored * layout->rowBytes, row.data(), row.size()))
            return {};
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < reducedSize.width(); ++x) {
            const qint64 sourceX = (2 * qint64(x) + 1) * full.width() / (2 * reducedSize.width());
            const uchar *bgr = line + sourceX * layout->bytesPerPixel;
            // Pixels are stored blue, green, red, and a 32-bit pixel's fourth byte is skipped.
            out[x] = qRgb(bgr[2], bgr[1], bgr[0]);
        }
    }
    return picture;
}

} // namespace BitmapPreview
