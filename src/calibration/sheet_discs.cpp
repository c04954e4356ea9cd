#include "calibration/sheet_discs.h"

#include "calibration/solid_blobs.h"
#include "print/calibration_chart.h"

#include <algorithm>
#include <cmath>

namespace SheetDiscs {

namespace {

using SolidBlobs::Blob;

// The larger disc's area against the others' (2.75^2 / 2^2 = 1.89 seen straight):
// perspective changes a disc's area by less than a third.
constexpr double LargerAtLeast = 1.35;
constexpr double AlikeWithin = 1.5;

double cross(QPointF a, QPointF b, QPointF c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// The four blobs clockwise on screen (y down), the larger first; nothing when they are
// not a convex quadrilateral of one larger disc and three alike.
std::optional<std::array<Blob, 4>> asSheetCorners(std::array<Blob, 4> four)
{
    std::sort(four.begin(), four.end(),
              [](const Blob &a, const Blob &b) { return a.area > b.area; });
    if (four[0].area < LargerAtLeast * four[1].area || four[1].area > AlikeWithin * four[3].area)
        return std::nullopt;
    QPointF middle;
    for (const Blob &b : four)
        middle += b.centre / 4;
    const auto angle = [&](const Blob &b) {
        return std::atan2(b.centre.y() - middle.y(), b.centre.x() - middle.x());
    };
    const double start = angle(four[0]);
    std::sort(four.begin() + 1, four.end(), [&](const Blob &a, const Blob &b) {
        const auto turn = [&](const Blob &x) {
            double t = angle(x) - start;
            return t < 0 ? t + 2 * M_PI : t;
        };
        return turn(a) < turn(b);
    });
    for (int i = 0; i < 4; ++i)
        if (cross(four[i].centre, four[(i + 1) % 4].centre, four[(i + 2) % 4].centre) <= 0)
            return std::nullopt;
    return four;
}

// The disc's centre at full resolution: the centroid of its darkness against the paper
// around it, which counts each edge pixel by how much of it is ink.
std::optional<QPointF> refine(const GrayImage &full, QPointF centre, double radius, double margin)
{
    for (int round = 0; round < 3; ++round) {
        const double outer = radius + margin;
        const int x0 = std::max(0, int(std::floor(centre.x() - outer)));
        const int x1 = std::min(full.width() - 1, int(std::ceil(centre.x() + outer)));
        const int y0 = std::max(0, int(std::floor(centre.y() - outer)));
        const int y1 = std::min(full.height() - 1, int(std::ceil(centre.y() + outer)));
        double white = 0, black = 0;
        int whites = 0, blacks = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double d = std::hypot(x - centre.x(), y - centre.y());
                if (d > radius + margin / 2 && d <= outer)
                    white += full.at(x, y), ++whites;
                else if (d < radius / 2)
                    black += full.at(x, y), ++blacks;
            }
        if (whites == 0 || blacks == 0)
            return std::nullopt;
        white /= whites;
        black /= blacks;
        if (white - black < 20)
            return std::nullopt;
        double sw = 0, sx = 0, sy = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (std::hypot(x - centre.x(), y - centre.y()) > outer)
                    continue;
                const double w = std::clamp((white - full.at(x, y)) / (white - black), 0.0, 1.0);
                sw += w, sx += w * x, sy += w * y;
            }
        if (sw <= 0)
            return std::nullopt;
        centre = QPointF(sx / sw, sy / sw);
    }
    return centre;
}

} // namespace

std::optional<Found> find(const GrayImage &full, const GrayImage &coarse, int factor,
                          QSizeF paperMm, Outcome *outcome)
{
    const std::vector<Blob> blobs = SolidBlobs::find(coarse);
    *outcome = blobs.size() < 3 ? Outcome::NoneSeen : Outcome::Incomplete;
    if (blobs.size() < 4)
        return std::nullopt;
    // Discs are the largest solid shapes on the sheet; a few more are looked at in case
    // something round lies beside it.
    const int n = int(std::min<size_t>(blobs.size(), 7));
    const QList<QPointF> layout = CalibrationChart::discCentres(paperMm);
    if (layout.size() != 4)
        return std::nullopt;
    const double layoutArea = (layout[1].x() - layout[0].x()) * (layout[3].y() - layout[0].y());
    std::optional<std::array<Blob, 4>> best;
    double bestArea = 0;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (int c = b + 1; c < n; ++c)
                for (int d = c + 1; d < n; ++d) {
                    const auto corners = asSheetCorners({blobs[a], blobs[b], blobs[c], blobs[d]});
                    if (!corners)
                        continue;
                    // The discs' size must suit their spacing (loosely: another paper's
                    // sheet is told later, by its edges).
                    const auto &q = *corners;
                    const double quad = std::abs(cross(q[0].centre, q[1].centre, q[2].centre) +
                                                 cross(q[0].centre, q[2].centre, q[3].centre)) /
                                        2;
                    const double bySpacing = std::sqrt(quad / layoutArea);
                    const double bySize =
                        std::sqrt((q[1].area + q[2].area + q[3].area) / 3 / M_PI) /
                        CalibrationChart::DiscRadius;
                    if (bySize < 0.5 * bySpacing || bySize > 2 * bySpacing)
                        continue;
                    const double area = q[0].area + q[1].area + q[2].area + q[3].area;
                    if (area > bestArea)
                        best = corners, bestArea = area;
                }
    if (!best)
        return std::nullopt;

    Found found;
    const auto toFull = [factor](QPointF p) {
        return p * factor + QPointF(1, 1) * ((factor - 1) / 2.0);
    };
    const auto &q = *best;
    double smallRadius = 0;
    for (int i = 1; i < 4; ++i)
        smallRadius += std::sqrt(q[i].area / M_PI) * factor / 3;
    const double pixelsPerMm = smallRadius / CalibrationChart::DiscRadius;
    // Other ink keeps 1.25 mm from the discs.
    const double margin = 0.7 * pixelsPerMm + 1;
    for (int i = 0; i < 4; ++i) {
        const double radius = q[i].major * factor;
        const std::optional<QPointF> centre = refine(full, toFull(q[i].centre), radius, margin);
        if (!centre)
            return std::nullopt;
        found.centres[i] = *centre;
    }
    found.radiusPx = smallRadius;
    const QPointF across = found.centres[1] - found.centres[0];
    const double degrees = std::atan2(across.y(), across.x()) * 180 / M_PI;
    found.quarterTurns = (int(std::lround(degrees / 90)) + 4) % 4;
    *outcome = Outcome::Found;
    return found;
}

} // namespace SheetDiscs
