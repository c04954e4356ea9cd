/*
 * Fits a plane-to-plane perspective map from point pairs. Both point sets are normalised, the
 * least-squares normal equations are solved for eight unknowns, and the normalisations are then
 * undone. The result is a row-major 3 x 3 matrix, which map() applies in homogeneous coordinates,
 * inverted() inverts by its adjugate and localScale() probes with two small steps.
 */
#include "calibration/homography.h"

#include <cmath>

namespace {

// Moves points to their centroid and scales them to a mean distance of sqrt(2): without
// it, pixel coordinates in the thousands make the equations badly conditioned.
struct Normalizer
{
    double cx = 0, cy = 0, s = 1;

    explicit Normalizer(const QList<QPointF> &points)
    {
        for (const QPointF &p : points)
            cx += p.x(), cy += p.y();
        // With no points this would divide by zero; fit() builds a normaliser only from four or
        // more points.
        cx /= double(points.size());
        cy /= double(points.size());
        double mean = 0;
        for (const QPointF &p : points)
            mean += std::hypot(p.x() - cx, p.y() - cy);
        mean /= double(points.size());
        // When every point lies at one place, the mean is 0 and the scale stays 1.
        s = mean > 0 ? std::sqrt(2.0) / mean : 1;
    }
    QPointF apply(QPointF p) const { return {(p.x() - cx) * s, (p.y() - cy) * s}; }
};

// Solves the n x n system a x = b by Gaussian elimination with partial pivoting.
template <int N>
std::optional<std::array<double, N>> solve(std::array<std::array<double, N + 1>, N> a)
{
    for (int col = 0; col < N; ++col) {
        int pivot = col;
        for (int r = col + 1; r < N; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col]))
                pivot = r;
        // A near-zero pivot, even after picking the largest, means the columns are dependent and
        // there is no single solution.
        if (std::abs(a[pivot][col]) < 1e-12)
            return std::nullopt;
        std::swap(a[col], a[pivot]);
        for (int r = col + 1; r < N; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c <= N; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    std::array<double, N> x{};
    for (int r = N - 1; r >= 0; --r) {
        double v = a[r][N];
        for (int c = r + 1; c < N; ++c)
            v -= a[r][c] * x[c];
        x[r] = v / a[r][r];
    }
    return x;
}

} // namespace

std::optional<Homography> Homography::fit(const QList<QPointF> &from, const QList<QPointF> &to)
{
    if (from.size() < 4 || from.size() != to.size())
        return std::nullopt;
    const Normalizer nf(from);
    const Normalizer nt(to);
    // With h33 = 1, each pair gives two linear equations in the other eight entries;
    // the normal equations of all of them are solved directly.
    std::array<std::array<double, 9>, 8> normal{};
    for (qsizetype i = 0; i < from.size(); ++i) {
        const QPointF p = nf.apply(from[i]);
        const QPointF q = nt.apply(to[i]);
        const double x = p.x(), y = p.y(), u = q.x(), v = q.y();
        // From u = (h0 x + h1 y + h2) / (h6 x + h7 y + 1), multiplying out gives h0 x + h1 y + h2
        // - h6 u x - h7 u y = u, and likewise for v with h3 to h5. The ninth entry is the
        // right-hand side.
        const std::array<std::array<double, 9>, 2> rows{{
            {x, y, 1, 0, 0, 0, -u * x, -u * y, u},
            {0, 0, 0, x, y, 1, -v * x, -v * y, v},
        }};
        for (const auto &row : rows)
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 9; ++c)
                    normal[r][c] += row[r] * row[c];
    }
    const auto h = solve<8>(normal);
    if (!h)
        return std::nullopt;
    // Undo the normalizations: H = Tto^-1 * Hn * Tfrom.
    const std::array<double, 9> hn{(*h)[0], (*h)[1], (*h)[2], (*h)[3], (*h)[4],
                                   (*h)[5], (*h)[6], (*h)[7], 1};
    // tf takes a from point to its normalised form; ti undoes the to normaliser by scaling by 1/s
    // and adding the centroid back.
    const std::array<double, 9> tf{nf.s, 0, -nf.s * nf.cx, 0, nf.s, -nf.s * nf.cy, 0, 0, 1};
    const std::array<double, 9> ti{1 / nt.s, 0, nt.cx, 0, 1 / nt.s, nt.cy, 0, 0, 1};
    const auto multiply = [](const std::array<double, 9> &a, const std::array<double, 9> &b) {
        std::array<double, 9> m{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k)
                    m[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
        return m;
    };
    Homography result;
    result.m_h = multiply(ti, multiply(hn, tf));
    for (double v : result.m_h)
        if (!std::isfinite(v))
            return std::nullopt;
    return result;
}

QPointF Homography::map(QPointF p) const
{
    const auto &h = m_h;
    const double w = h[6] * p.x() + h[7] * p.y() + h[8];
    return {(h[0] * p.x() + h[1] * p.y() + h[2]) / w, (h[3] * p.x() + h[4] * p.y() + h[5]) / w};
}

std::optional<Homography> Homography::inverted() const
{
    const auto &m = m_h;
    // Cofactor expansion along the first row; the entries below are the adjugate divided by it.
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (std::abs(det) < 1e-300 || !std::isfinite(det))
        return std::nullopt;
    Homography inverse;
    auto &i = inverse.m_h;
    i[0] = (m[4] * m[8] - m[5] * m[7]) / det;
    i[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    i[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    i[3] = (m[5] * m[6] - m[3] * m[8]) / det;
    i[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    i[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    i[6] = (m[3] * m[7] - m[4] * m[6]) / det;
    i[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    i[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    return inverse;
}

double Homography::localScale(QPointF p) const
{
    const double d = 0.5;
    const QPointF o = map(p);
    const QPointF ex = map(p + QPointF(d, 0)) - o;
    const QPointF ey = map(p + QPointF(0, d)) - o;
    // The cross product of the images of two half-unit steps is the area of the mapped square. For
    // example, a map scaling by 2 gives (1,0) and (0,1), an area of 1 with root 1, and 1 / 0.5
    // gives 2.
    return std::sqrt(std::abs(ex.x() * ey.y() - ex.y() * ey.x())) / d;
}
