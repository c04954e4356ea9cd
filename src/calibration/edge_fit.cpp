/*
 * Fits a line to (along, across) points by ordinary least squares. It then drops the points whose
 * residual exceeds a median-based limit and refits, for at most four rounds or until the kept set
 * stops changing. A dropped point can come back, since each round measures every point against the
 * new line. A last fit over the kept set gives the line, its count and its root-mean-square
 * residual.
 */
#include "calibration/edge_fit.h"

#include <algorithm>
#include <cmath>

namespace EdgeFit {

namespace {

std::optional<Line> leastSquares(const std::vector<QPointF> &points, const std::vector<bool> &use)
{
    double n = 0, sa = 0, sc = 0, saa = 0, sac = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!use[i])
            continue;
        const double a = points[i].x(), c = points[i].y();
        n += 1, sa += a, sc += c, saa += a * a, sac += a * c;
    }
    // det is zero when all kept points share one along value, so an edge running straight across
    // has no fit in this form.
    const double det = n * saa - sa * sa;
    if (n < 2 || std::abs(det) < 1e-12)
        return std::nullopt;
    Line line;
    line.slope = (n * sac - sa * sc) / det;
    line.offset = (sc - line.slope * sa) / n;
    line.kept = int(n);
    return line;
}

} // namespace

std::optional<Line> fit(const std::vector<QPointF> &points, int minimumKept)
{
    std::vector<bool> use(points.size(), true);
    std::optional<Line> line;
    for (int round = 0; round < 4; ++round) {
        line = leastSquares(points, use);
        if (!line)
            return std::nullopt;
        // Points further than 3 robust deviations (and a hundredth of a unit) go.
        std::vector<double> residuals;
        for (size_t i = 0; i < points.size(); ++i)
            residuals.push_back(std::abs(points[i].y() - line->at(points[i].x())));
        std::vector<double> sorted = residuals;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        // 1.4826 times the median absolute residual estimates a standard deviation. For example, a
        // median of 0.2 gives a limit of 0.89, while an exact fit's median of 0 still keeps points
        // within 0.01.
        const double limit = std::max(0.01, 3 * 1.4826 * sorted[sorted.size() / 2]);
        bool changed = false;
        for (size_t i = 0; i < points.size(); ++i) {
            const bool keep = residuals[i] <= limit;
            changed |= keep != use[i];
            use[i] = keep;
        }
        if (!changed)
            break;
    }
    line = leastSquares(points, use);
    if (!line || line->kept < minimumKept)
        return std::nullopt;
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (use[i]) {
            const double r = points[i].y() - line->at(points[i].x());
            sum += r * r;
        }
    line->rms = std::sqrt(sum / line->kept);
    return line;
}

} // namespace EdgeFit
