#pragma once

#include <QPointF>
#include <optional>
#include <vector>

// A straight edge through points found along it, outliers (dust, a shadow, a corner of
// something lying beside the paper) left out.
namespace EdgeFit {

// across = offset + slope * along
struct Line
{
    double offset = 0;
    double slope = 0;
    double rms = 0; // of the points kept, in the points' unit
    int kept = 0;

    double at(double along) const { return offset + slope * along; }
};

// Points as (along, across). Nothing when fewer than `minimumKept` points stay.
std::optional<Line> fit(const std::vector<QPointF> &points, int minimumKept);

} // namespace EdgeFit
