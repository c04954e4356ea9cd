#pragma once

// Reading the raster a printer that takes no PDF receives: Apple raster ("UNIRAST", what
// CUPS sends as image/urf) and PWG raster ("RaS2", image/pwg-raster). For each page: its
// size in pixels, its resolution, and the box of its dark pixels in mm from the page's
// top-left corner, so a test measures where the picture landed in the very dots the
// printer got. A damaged file gives nothing rather than a crash: the reader keeps only one
// line of pixels at a time and checks every count against what is left of the file.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

namespace RasterProbe {

struct Page
{
    QSize pixels;
    QSize dpi;
    int bitsPerPixel = 0;
    int channels = 0; // 1 grey, 3 RGB, 4 CMYK
    // Pixels darker than mid-grey, mm from the page's top-left corner; none on a blank page.
    std::optional<QRectF> darkBoxMm;

    QSizeF sizeMm() const
    {
        return QSizeF(dpi.width() > 0 ? pixels.width() * 25.4 / dpi.width() : 0,
                      dpi.height() > 0 ? pixels.height() * 25.4 / dpi.height() : 0);
    }
};

struct Document
{
    enum class Kind
    {
        AppleRaster,
        PwgRaster
    };
    Kind kind = Kind::AppleRaster;
    QList<Page> pages;
};

namespace detail {

// Past these a header is taken as damaged: a page of 2 m at 2400 dpi, a line of 64 MiB.
constexpr quint32 MaxSide = 200000;
constexpr qint64 MaxLineBytes = 64 * 1024 * 1024;
constexpr qint64 MaxFileBytes = qint64(1) << 31;

class Reader
{
  public:
    explicit Reader(const QByteArray &data) : m_data(data) {}

    bool has(qint64 bytes) const { return bytes >= 0 && m_pos + bytes <= m_data.size(); }
    bool atEnd() const { return m_pos >= m_data.size(); }
    qint64 pos() const { return m_pos; }
    bool skip(qint64 bytes)
    {
        if (!has(bytes))
            return false;
        m_pos += bytes;
        return true;
    }
    std::optional<quint8> byte()
    {
        if (!has(1))
            return std::nullopt;
        return quint8(m_data[m_pos++]);
    }
    std::optional<const uchar *> bytes(qint64 count)
    {
        if (!has(count))
            return std::nullopt;
        const auto *out = reinterpret_cast<const uchar *>(m_data.constData() + m_pos);
        m_pos += count;
        return out;
    }
    // Big-endian, as both formats write every number.
    static quint32 be32(const uchar *p)
    {
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
    }

  private:
    const QByteArray &m_data;
    qint64 m_pos = 0;
};

// How dark a pixel is, 0 white to 255 full ink, for the colour spaces these printers take.
struct Colours
{
    int channels = 1;
    bool inkIsHigh = false; // K and CMYK count ink up from 0; grey and RGB count light

    int darkness(const uchar *pixel) const
    {
        if (channels == 1)
            return inkIsHigh ? pixel[0] : 255 - pixel[0];
        if (channels == 4) // CMYK: the darkest ink, plus black
            return qMin(255, qMax(qMax(int(pixel[0]), int(pixel[1])), int(pixel[2])) + pixel[3]);
        const int grey = (pixel[0] * 11 + pixel[1] * 16 + pixel[2] * 5) / 32;
        return inkIsHigh ? grey : 255 - grey;
    }
};

// One page's pixel data, line by line, in the compression both formats share: a line
// repeat count, then runs of one pixel repeated (0-127: n+1 times) or of literal pixels
// (129-255: 257-n of them); 128 clears the rest of the line to white.
inline bool readPixels(Reader &in, Page &page, const Colours &colours)
{
    const int bytesPerPixel = page.bitsPerPixel / 8;
    const qint64 width = page.pixels.width();
    const qint64 lineBytes = width * bytesPerPixel;
    if (lineBytes <= 0 || lineBytes > MaxLineBytes)
        return false;
    QByteArray line(lineBytes, '\0');
    auto *out = reinterpret_cast<uchar *>(line.data());
    const uchar white = colours.inkIsHigh ? 0x00 : 0xff;
    int left = page.pixels.width(), top = page.pixels.height(), right = -1, bottom = -1;

    int y = 0;
    while (y < page.pixels.height()) {
        const std::optional<quint8> repeat = in.byte();
        if (!repeat)
            return false;
        qint64 x = 0;
        while (x < width) {
            const std::optional<quint8> code = in.byte();
            if (!code)
                return false;
            if (*code == 128) {
                memset(out + x * bytesPerPixel, white, size_t((width - x) * bytesPerPixel));
                x = width;
            } else if (*code < 128) {
                const qint64 count = qMin<qint64>(*code + 1, width - x);
                const std::optional<const uchar *> pixel = in.bytes(bytesPerPixel);
                if (!pixel)
                    return false;
                for (qint64 i = 0; i < count; ++i, ++x)
                    memcpy(out + x * bytesPerPixel, *pixel, size_t(bytesPerPixel));
            } else {
                const qint64 count = 257 - *code;
                if (count > width - x)
                    return false;
                const std::optional<const uchar *> pixels = in.bytes(count * bytesPerPixel);
                if (!pixels)
                    return false;
                memcpy(out + x * bytesPerPixel, *pixels, size_t(count * bytesPerPixel));
                x += count;
            }
        }
        int lineLeft = -1, lineRight = -1;
        for (qint64 i = 0; i < width; ++i) {
            if (colours.darkness(out + i * bytesPerPixel) >= 128) {
                if (lineLeft < 0)
                    lineLeft = int(i);
                lineRight = int(i);
            }
        }
        const int lines = qMin(int(*repeat) + 1, page.pixels.height() - y);
        if (lineLeft >= 0) {
            left = qMin(left, lineLeft);
            right = qMax(right, lineRight);
            top = qMin(top, y);
            bottom = qMax(bottom, y + lines - 1);
        }
        y += lines;
    }
    if (right >= 0) {
        const double xPerMm = page.dpi.width() / 25.4;
        const double yPerMm = page.dpi.height() / 25.4;
        page.darkBoxMm = QRectF(left / xPerMm, top / yPerMm, (right + 1 - left) / xPerMm,
                                (bottom + 1 - top) / yPerMm);
    }
    return true;
}

inline bool sane(const Page &page)
{
    return page.pixels.width() > 0 && page.pixels.height() > 0 &&
           quint32(page.pixels.width()) <= MaxSide && quint32(page.pixels.height()) <= MaxSide &&
           page.dpi.width() > 0 && page.dpi.height() > 0 && page.dpi.width() <= 10000 &&
           page.dpi.height() <= 10000 && page.bitsPerPixel % 8 == 0 &&
           page.bitsPerPixel / 8 == page.channels;
}

// Apple raster: "UNIRAST\0", the page count, then per page a 32-byte header and its pixels.
inline std::optional<Document> readApple(Reader &in)
{
    const std::optional<const uchar *> count = in.bytes(4);
    if (!count)
        return std::nullopt;
    const quint32 pages = Reader::be32(*count);
    Document doc{Document::Kind::AppleRaster, {}};
    // A stream (what CUPS writes) counts 0 pages: they run to the end of the file. Each
    // page takes at least its header: a count past the file is a damaged one.
    for (quint32 i = 0; pages == 0 ? !in.atEnd() : i < pages; ++i) {
        const std::optional<const uchar *> header = in.bytes(32);
        if (!header)
            return std::nullopt;
        const uchar *h = *header;
        Page page;
        page.bitsPerPixel = h[0];
        // 0 sGray, 1 sRGB, 2 CIELab, 3 AdobeRGB, 4 grey, 5 RGB, 6 CMYK.
        static const int channels[] = {1, 3, 3, 3, 1, 3, 4};
        if (h[1] > 6 || h[1] == 2)
            return std::nullopt;
        page.channels = channels[h[1]];
        page.pixels = QSize(int(qMin(Reader::be32(h + 12), MaxSide + 1)),
                            int(qMin(Reader::be32(h + 16), MaxSide + 1)));
        const int dpi = int(qMin<quint32>(Reader::be32(h + 20), 100000));
        page.dpi = QSize(dpi, dpi);
        if (!sane(page) || !readPixels(in, page, {page.channels, page.channels == 4}))
            return std::nullopt;
        doc.pages.append(page);
    }
    return doc;
}

// PWG raster: "RaS2", then per page a 1796-byte header (CUPS' page header, big-endian) and
// its pixels, to the end of the file.
inline std::optional<Document> readPwg(Reader &in)
{
    Document doc{Document::Kind::PwgRaster, {}};
    while (!in.atEnd()) {
        const std::optional<const uchar *> header = in.bytes(1796);
        if (!header)
            return std::nullopt;
        const uchar *h = *header;
        Page page;
        page.dpi = QSize(int(qMin<quint32>(Reader::be32(h + 276), 100000)),
                         int(qMin<quint32>(Reader::be32(h + 280), 100000)));
        page.pixels = QSize(int(qMin(Reader::be32(h + 372), MaxSide + 1)),
                            int(qMin(Reader::be32(h + 376), MaxSide + 1)));
        const quint32 bitsPerColor = Reader::be32(h + 384);
        page.bitsPerPixel = int(qMin<quint32>(Reader::be32(h + 388), 64));
        const quint32 order = Reader::be32(h + 396);
        const quint32 space = Reader::be32(h + 400);
        // 0 W, 1 RGB, 3 K, 6 CMYK, 18 sGray, 19 sRGB, 20 AdobeRGB: chunked 8-bit only.
        bool inkIsHigh = false;
        switch (space) {
        case 0:
        case 18:
            page.channels = 1;
            break;
        case 3:
            page.channels = 1;
            inkIsHigh = true;
            break;
        case 1:
        case 19:
        case 20:
            page.channels = 3;
            break;
        case 6:
            page.channels = 4;
            inkIsHigh = true;
            break;
        default:
            return std::nullopt;
        }
        if (bitsPerColor != 8 || order != 0 ||
            Reader::be32(h + 392) != quint32(page.pixels.width()) * quint32(page.bitsPerPixel / 8))
            return std::nullopt;
        if (!sane(page) || !readPixels(in, page, {page.channels, inkIsHigh}))
            return std::nullopt;
        doc.pages.append(page);
    }
    return doc;
}

} // namespace detail

// The raster in `data`, or nothing when it is neither format or is damaged.
inline std::optional<Document> read(const QByteArray &data)
{
    detail::Reader in(data);
    if (data.startsWith(QByteArray("UNIRAST\0", 8)) && in.skip(8))
        return detail::readApple(in);
    if (data.startsWith("RaS2") && in.skip(4))
        return detail::readPwg(in);
    return std::nullopt;
}

inline std::optional<Document> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > detail::MaxFileBytes)
        return std::nullopt;
    return read(file.readAll());
}

} // namespace RasterProbe
