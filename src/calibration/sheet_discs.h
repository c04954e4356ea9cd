#pragma once

#include "calibration/gray_image.h"

#include <QPointF>
#include <QSizeF>
#include <array>
#include <optional>

// The test sheet's four discs in a picture: one larger, the others alike, on the corners
// of a convex quadrilateral.
namespace SheetDiscs {

struct Found
{
    // Picture pixels, in the sheet's order: top-left (the larger disc), top-right,
    // bottom-right, bottom-left.
    std::array<QPointF, 4> centres;
    double radiusPx = 0;  // of the smaller discs, for the fine reading
    int quarterTurns = 0; // clockwise, of the sheet in the picture
};

enum class Outcome
{
    Found,
    NoneSeen,
    Incomplete,
};

// Looks on `coarse`, a copy of `full` reduced by `factor`; centres are read on `full`.
std::optional<Found> find(const GrayImage &full, const GrayImage &coarse, int factor,
                          QSizeF paperMm, Outcome *outcome);

} // namespace SheetDiscs
