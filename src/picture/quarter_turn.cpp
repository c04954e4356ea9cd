#include "picture/quarter_turn.h"

#include <QTransform>
#include <algorithm>

namespace QuarterTurn {

namespace {
constexpr int DefaultBand = 64;
}

QImage turnClockwise(const QImage &source, int bandColumns,
                     const std::function<void(int column)> &betweenBands)
{
    if (source.isNull())
        return QImage();
    // Premultiplied colour laid on black is the premultiplied colour itself, so the
    // alpha byte only has to be set.
    const QImage src = source.convertToFormat(
        source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const int w = src.width();
    const int h = src.height();
    QImage turned(h, w, QImage::Format_RGB32);
    if (src.isNull() || turned.isNull())
        return QImage();

    // Turning in narrow bands keeps the toolkit's turned copy small: a second
    // picture-sized buffer would cost as much again in fresh memory.
    const int band = std::min(bandColumns > 0 ? bandColumns : DefaultBand, w);
    QTransform quarter;
    quarter.rotate(90); // y points down: positive angles turn clockwise
    for (int first = 0; first < w; first += band) {
        if (betweenBands)
            betweenBands(first);
        const int columns = std::min(band, w - first);
        // A view of the band's columns, without copying them.
        const QImage part(src.constBits() + qsizetype(first) * 4, columns, h, src.bytesPerLine(),
                          src.format());
        const QImage rows = part.transformed(quarter); // h wide, `columns` high
        for (int y = 0; y < columns; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(rows.constScanLine(y));
            auto *out = reinterpret_cast<QRgb *>(turned.scanLine(first + y));
            for (int x = 0; x < h; ++x)
                out[x] = in[x] | 0xff000000u;
        }
    }
    return turned;
}

} // namespace QuarterTurn
