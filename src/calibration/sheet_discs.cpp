#include "calibration/sheet_discs.h"

#include "calibration/homography.h"
#include "calibration/solid_blobs.h"
#include "print/calibration_chart.h"

#include <algorithm>
#include <cmath>

namespace SheetDiscs {

namespace {

using SolidBlobs::Blob;

// The discs' areas, each against the area the sheet's layout gives it where it lies, may
// differ by this much (blur and the threshold): the larger disc is 1.89 times the others.
constexpr double AlikeWithin = 1.35;

double cross(QPointF a, QPointF b, QPointF c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

struct Corners
{
    std::array<Blob, 4> blobs; // in the sheet's order, the larger disc first
    double spread = 0;         // largest over smallest area against the layout's
};

// Which of the four is the larger disc: the one for which every disc's area matches
// what the layout predicts at its place, perspective included. Nothing when they are
// not a convex quadrilateral or no choice fits.
std::optional<Corners> asSheetCorners(std::array<Blob, 4> four, const QList<QPointF> &layout)
{
    QPointF middle;
    for (const Blob &b : four)
        middle += b.centre / 4;
    const auto angle = [&](const Blob &b) {
        return std::atan2(b.centre.y() - middle.y(), b.centre.x() - middle.x());
    };
    // Clockwise on screen (y down).
    std::sort(four.begin(), four.end(),
              [&](const Blob &a, const Blob &b) { return angle(a) < angle(b); });
    for (int i = 0; i < 4; ++i)
        if (cross(four[i].centre, four[(i + 1) % 4].centre, four[(i + 2) % 4].centre) <= 0)
            return std::nullopt;
    std::optional<Corners> best;
    for (int first = 0; first < 4; ++first) {
        Corners c;
        QList<QPointF> seen;
        for (int i = 0; i < 4; ++i) {
            c.blobs[i] = four[(first + i) % 4];
            seen << c.blobs[i].centre;
        }
        const std::optional<Homography> h = Homography::fit(layout, seen);
        if (!h)
            continue;
        double low = 1e300, high = 0;
        for (int i = 0; i < 4; ++i) {
            const double radius =
                i == 0 ? CalibrationChart::OrientationDiscRadius : CalibrationChart::DiscRadius;
            const double scale = h->localScale(layout[i]);
            const double ratio = c.blobs[i].area / (M_PI * radius * radius * scale * scale);
            low = std::min(low, ratio), high = std::max(high, ratio);
        }
        // Discs far too large or small for their spacing are something else.
        if (low < 0.4 || high > 2.5)
            continue;
        c.spread = high / low;
        if (!best || c.spread < best->spread)
            best = c;
    }
    if (!best || best->spread > AlikeWithin)
        return std::nullopt;
    return best;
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
    std::optional<Corners> best;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (int c = b + 1; c < n; ++c)
                for (int d = c + 1; d < n; ++d) {
                    const auto corners =
                        asSheetCorners({blobs[a], blobs[b], blobs[c], blobs[d]}, layout);
                    if (corners && (!best || corners->spread < best->spread))
                        best = corners;
                }
    if (!best)
        return std::nullopt;

    Found found;
    const auto toFull = [factor](QPointF p) {
        return p * factor + QPointF(1, 1) * ((factor - 1) / 2.0);
    };
    const auto &q = best->blobs;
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
