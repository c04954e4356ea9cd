/*
 * Holds a byte-per-pixel brightness grid in one row-major vector, which is built from a QImage,
 * shrunk by block averaging and read between pixels by bilinear interpolation. row() hands the
 * copying and averaging loops direct pointers into that vector.
 */
#include "calibration/gray_image.h"

#include <cmath>

GrayImage::GrayImage(int width, int height)
    : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height))
{
}

GrayImage GrayImage::fromImage(const QImage &picture)
{
    if (picture.isNull())
        return {};
    if (picture.format() == QImage::Format_Grayscale8) {
        GrayImage gray(picture.width(), picture.height());
        // Scan lines may be padded, so each row is copied on its own rather than the whole buffer
        // at once.
        for (int y = 0; y < picture.height(); ++y)
            std::copy_n(picture.constScanLine(y), picture.width(), gray.row(y));
        return gray;
    }
    const QImage rgb =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return {};
    GrayImage gray(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uint8_t *out = gray.row(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = in[x];
            // The weights 77, 150 and 29 sum to 256, so the shift by 8 divides by it and white
            // (255, 255, 255) stays 255.
            out[x] = uint8_t((qRed(p) * 77 + qGreen(p) * 150 + qBlue(p) * 29) >> 8);
        }
    }
    return gray;
}

GrayImage GrayImage::reduced(int factor) const
{
    if (factor <= 1)
        return *this;
    // Integer division drops the remainder: a 1001 x 700 picture reduced by 4 becomes 250 x 175.
    GrayImage small(m_width / factor, m_height / factor);
    std::vector<uint32_t> sums(size_t(small.m_width));
    const uint32_t count = uint32_t(factor * factor);
    for (int y = 0; y < small.m_height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < factor; ++dy) {
            const uint8_t *in = row(y * factor + dy);
            for (int x = 0; x < small.m_width; ++x)
                for (int dx = 0; dx < factor; ++dx)
                    sums[x] += in[x * factor + dx];
        }
        uint8_t *out = small.row(y);
        for (int x = 0; x < small.m_width; ++x)
            out[x] = uint8_t((sums[x] + count / 2) / count);
    }
    return small;
}

float GrayImage::sample(QPointF point) const
{
    const double x = point.x();
    const double y = point.y();
    if (!(x >= 0 && y >= 0 && x <= m_width - 1 && y <= m_height - 1))
        return -1;
    // Clamping the cell's corner to width - 2 lets a point on the last column or row still
    // interpolate inside the grid, with fx or fy reaching 1.
    const int x0 = std::min(int(x), m_width - 2);
    const int y0 = std::min(int(y), m_height - 2);
    // A picture one pixel wide or high has no two-by-two cell, so the nearest stored pixel is
    // returned as it is.
    if (x0 < 0 || y0 < 0)
        return float(m_pixels[size_t(std::max(y0, 0)) * m_width + std::max(x0, 0)]);
    const float fx = float(x - x0);
    const float fy = float(y - y0);
    const uint8_t *r0 = row(y0) + x0;
    const uint8_t *r1 = r0 + m_width;
    const float top = r0[0] + (r0[1] - r0[0]) * fx;
    const float bottom = r1[0] + (r1[1] - r1[0]) * fx;
    return top + (bottom - top) * fy;
}
