#pragma once

// Where the ink is on a rendered page: the bounding box of its dark pixels.
#include <QImage>
#include <QRectF>
#include <optional>

namespace InkBox {

// The box of the pixels darker than mid-grey, mm from the image's top-left corner;
// nothing on a blank page.
inline std::optional<QRectF> of(const QImage &page, double dotsPerMm)
{
    // A grey page is read as it is: a copy in colour of a printer's page is large.
    const QImage image = page.format() == QImage::Format_Grayscale8
                             ? page
                             : page.convertToFormat(QImage::Format_RGB32);
    const bool grey = image.format() == QImage::Format_Grayscale8;
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int level = grey ? row[x] : qGray(reinterpret_cast<const QRgb *>(row)[x]);
            if (level < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    if (right < 0)
        return std::nullopt;
    return QRectF(left / dotsPerMm, top / dotsPerMm, (right + 1 - left) / dotsPerMm,
                  (bottom + 1 - top) / dotsPerMm);
}

} // namespace InkBox
