/*
 * Finds dark, solid, round blobs. darkMask marks pixels well below the mean of a square
 * neighbourhood on ground lit brightly enough, using an integral image for the means. find gathers
 * 8-connected marked pixels with a stack, clearing each as it goes, and keeps components off the
 * border whose area and second moments match a filled ellipse, sorted by area, largest first.
 */
#include "calibration/solid_blobs.h"

#include <algorithm>
#include <cmath>

namespace SolidBlobs {

namespace {

// Fewer pixels than this give moments too coarse to judge the shape.
constexpr int MinimumArea = 12;
// A filled ellipse's area is 4 pi sqrt(det C) for its covariance C; a triangle, a ring
// or a letter misses it by far more than blur and pixels do.
constexpr double MinimumFill = 0.85;
constexpr double MaximumFill = 1.15;
// Largest allowed ratio of the ellipse's axes; a circle tilted by θ shows 1/cos θ, so 2.5 allows
// about 66°.
constexpr double MaximumElongation = 2.5;

std::vector<uint8_t> darkMask(const GrayImage &image)
{
    const int w = image.width();
    const int h = image.height();
    // Integral image of the brightness, for the neighbourhood means.
    std::vector<uint64_t> sums(size_t(w + 1) * size_t(h + 1), 0);
    for (int y = 0; y < h; ++y) {
        uint64_t line = 0;
        const uint8_t *in = image.row(y);
        for (int x = 0; x < w; ++x) {
            line += in[x];
            sums[size_t(y + 1) * (w + 1) + x + 1] = sums[size_t(y) * (w + 1) + x + 1] + line;
        }
    }
    // Wider than the largest disc the coarse picture shows.
    const int half = std::max(6, std::max(w, h) / 30);
    // Paper lit at least this bright: the dark ground around it is no "light ground".
    std::vector<int> histogram(256, 0);
    // Every second pixel each way, a quarter of the picture, is enough for the brightness
    // histogram.
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2)
            ++histogram[image.at(x, y)];
    int total = 0;
    for (int v : histogram)
        total += v;
    int bright = 255;
    // Walks down from 255 until about the brightest 2% of the sampled pixels are counted; `bright`
    // ends near the level where they begin.
    for (int seen = 0; bright > 0 && seen < total / 50; --bright)
        seen += histogram[bright];
    // E.g. bright 240 gives 72: neighbourhoods darker than that count as the ground around the
    // paper.
    const double ground = 0.3 * bright;

    std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const int y0 = std::max(0, y - half), y1 = std::min(h, y + half + 1);
        const uint8_t *in = image.row(y);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - half), x1 = std::min(w, x + half + 1);
            const uint64_t sum = sums[size_t(y1) * (w + 1) + x1] - sums[size_t(y0) * (w + 1) + x1] -
                                 sums[size_t(y1) * (w + 1) + x0] + sums[size_t(y0) * (w + 1) + x0];
            const double mean = double(sum) / double((y1 - y0) * (x1 - x0));
            // E.g. a neighbourhood mean of 200 marks pixels below 140.
            mask[size_t(y) * w + x] = mean > ground && in[x] < 0.7 * mean;
        }
    }
    return mask;
}

} // namespace

std::vector<Blob> find(const GrayImage &image)
{
    const int w = image.width();
    const int h = image.height();
    if (w < 3 || h < 3)
        return {};
    std::vector<uint8_t> mask = darkMask(image);
    std::vector<Blob> blobs;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (!mask[start])
            continue;
        // Cleared at once, so each pixel joins only one component and is pushed once.
        mask[start] = 0;
        stack.assign(1, start);
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
        bool border = false;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % w, y = i / w;
            n += 1, sx += x, sy += y;
            sxx += double(x) * x, sxy += double(x) * y, syy += double(y) * y;
            // A component touching the picture's border may be cut off, so it is dropped below.
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                border = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (x + dx < 0 || x + dx >= w || y + dy < 0 || y + dy >= h)
                        continue;
                    const int j = i + dy * w + dx;
                    if (mask[j]) {
                        mask[j] = 0;
                        stack.push_back(j);
                    }
                }
        }
        if (border || n < MinimumArea)
            continue;
        const double mx = sx / n, my = sy / n;
        // A pixel is a unit square: its own spread adds 1/12 to each variance.
        const double cxx = sxx / n - mx * mx + 1.0 / 12;
        const double cyy = syy / n - my * my + 1.0 / 12;
        const double cxy = sxy / n - mx * my;
        // The covariance's two eigenvalues are mean ± spread.
        const double mean = (cxx + cyy) / 2;
        const double spread = std::sqrt(std::max(0.0, (cxx - cyy) * (cxx - cyy) / 4 + cxy * cxy));
        const double large = mean + spread, small = mean - spread;
        if (small <= 0)
            continue;
        // For a filled disc of radius r each variance is r²/4, so 4π·r²/4 = πr², the area itself,
        // and fill is 1.
        const double fill = n / (4 * M_PI * std::sqrt(large * small));
        if (fill < MinimumFill || fill > MaximumFill ||
            std::sqrt(large / small) > MaximumElongation)
            continue;
        // A uniform ellipse's semi-axis is twice the root of its variance: a disc of radius r
        // gives 2·(r/2) = r.
        blobs.push_back({QPointF(mx, my), n, 2 * std::sqrt(large), 2 * std::sqrt(small)});
    }
    std::sort(blobs.begin(), blobs.end(),
              [](const Blob &a, const Blob &b) { return a.area > b.area; });
    return blobs;
}

} // namespace SolidBlobs
