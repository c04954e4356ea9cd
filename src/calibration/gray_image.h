#pragma once

#include <QImage>
#include <QPointF>
#include <cstdint>
#include <vector>

// A picture's brightness, one byte a pixel: what the sheet reader looks at. Sampling
// between pixels is bilinear, so that edges and centres come out finer than a pixel.
class GrayImage
{
  public:
    GrayImage() = default;
    GrayImage(int width, int height);

    // The picture's luminance; empty for an empty or unreadable picture.
    static GrayImage fromImage(const QImage &picture);
    // Each pixel the mean of a factor x factor block; the rest at the right and bottom
    // is left out.
    GrayImage reduced(int factor) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isEmpty() const { return m_pixels.empty(); }
    uint8_t at(int x, int y) const { return m_pixels[size_t(y) * m_width + x]; }
    uint8_t *row(int y) { return m_pixels.data() + size_t(y) * m_width; }
    const uint8_t *row(int y) const { return m_pixels.data() + size_t(y) * m_width; }

    // The brightness at a point in pixel coordinates (a pixel's centre at its index), or
    // a negative value outside the picture.
    float sample(QPointF point) const;

  private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};
