#pragma once

#include <QList>
#include <QPointF>
#include <array>
#include <optional>

// A plane seen in perspective: maps points of one plane (the sheet, in mm) to another
// (the picture, in pixels).
class Homography
{
  public:
    // The least-squares map taking each `from` point to its `to` point (at least four, no
    // three on a line). Nothing when the points do not determine one.
    static std::optional<Homography> fit(const QList<QPointF> &from, const QList<QPointF> &to);

    QPointF map(QPointF point) const;
    std::optional<Homography> inverted() const;
    // How many units of the target one unit of the source spans around `point`: the
    // square root of the map's local area ratio.
    double localScale(QPointF point) const;

  private:
    std::array<double, 9> m_h{1, 0, 0, 0, 1, 0, 0, 0, 1};
};
