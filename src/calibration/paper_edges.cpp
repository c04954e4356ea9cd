#include "calibration/paper_edges.h"

#include <algorithm>
#include <cmath>

namespace PaperEdges {

namespace {

// Mm inside the paper's expected edge where a line starts: the sheet's ink keeps 10 mm
// from the edges, so the line starts on bare paper however the print landed.
constexpr double Inside = 8;
// Mm outside the expected edge where it ends: far enough for a paper several mm larger,
// or a print of another paper's sheet, to show its edge.
constexpr double Outside = 50;
constexpr double CoarseStep = 0.25;
// Mm either side of the first fall that the fine reading covers.
constexpr double Window = 1.5;
constexpr double Plateau = 1.0;

float median(std::vector<float> values)
{
    if (values.empty())
        return -1;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace

Traced trace(const GrayImage &picture, const std::function<QPointF(QPointF)> &sheetToPicture,
             QSizeF paperMm, Side side, int lines, double pixelsPerMm)
{
    const bool vertical = side == Side::Left || side == Side::Right;
    const double length = vertical ? paperMm.height() : paperMm.width();
    const double expected = side == Side::Left || side == Side::Top
                                ? 0
                                : (vertical ? paperMm.width() : paperMm.height());
    const double outward = side == Side::Left || side == Side::Top ? -1 : 1;
    // Clear of the corners, where the other edge would cross the line.
    const double margin = std::min(25.0, length * 0.25);
    const double from = margin, to = length - margin;
    const double fineStep = std::min(0.05, 0.35 / std::max(pixelsPerMm, 1.0));

    Traced traced;
    traced.lines = lines;
    std::vector<double> widths;
    std::vector<float> values;
    for (int i = 0; i < lines; ++i) {
        const double along = from + (to - from) * (i + 0.5) / lines;
        const auto value = [&](double s) {
            const double across = expected + outward * s;
            return picture.sample(
                sheetToPicture(vertical ? QPointF(across, along) : QPointF(along, across)));
        };
        values.clear();
        for (double s = -Inside; s <= -Inside + 2; s += CoarseStep)
            values.push_back(value(s));
        const float paper = median(values);
        if (paper <= 0 || *std::min_element(values.begin(), values.end()) < 0)
            continue;
        // The first place where the line stays well below the paper for a millimetre.
        const float dark = 0.6f * paper;
        double fall = std::nan("");
        for (double s = -Inside + 2; s <= Outside; s += CoarseStep) {
            const float v = value(s);
            if (v < 0)
                break;
            if (v < dark && value(s + 0.5) < dark && value(s + 1) < dark) {
                const float after = value(s + 1);
                if (after >= 0)
                    fall = s;
                break;
            }
        }
        if (std::isnan(fall))
            continue;

        values.clear();
        for (double s = fall - Window - Plateau; s < fall - Window; s += fineStep)
            values.push_back(value(s));
        const float white = median(values);
        values.clear();
        for (double s = fall + Window; s < fall + Window + Plateau; s += fineStep)
            values.push_back(value(s));
        const float ground = median(values);
        if (white < 0 || ground < 0 || white - ground < 0.25f * white)
            continue;
        double area = 0;
        int between = 0;
        bool inside = true;
        const int steps = int(std::lround(2 * Window / fineStep));
        for (int k = 0; k < steps; ++k) {
            const float v = value(fall - Window + (k + 0.5) * fineStep);
            if (v < 0) {
                inside = false;
                break;
            }
            const double level = (v - ground) / (white - ground);
            area += level;
            between += level > 0.1 && level < 0.9;
        }
        if (!inside)
            continue;
        const double edge = fall - Window + area * fineStep;
        traced.points.emplace_back(along, expected + outward * edge);
        widths.push_back(between * fineStep);
    }
    if (!widths.empty()) {
        std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
        traced.medianWidthMm = widths[widths.size() / 2];
    }
    return traced;
}

} // namespace PaperEdges
