/*
 * Produces the next set of print corrections from the shift and scale a test sheet measured, each
 * rounded to the step its box shows.
 */
#include "calibration/sheet_corrections.h"

#include <cmath>

namespace SheetCorrections {

namespace {

// For example, rounded(0.04, 0.1) gives 0.
double rounded(double value, double unit)
{
    // No "-0" in a box.
    const double r = std::round(value / unit) * unit;
    return r == 0 ? 0 : r;
}

} // namespace

Corrections corrected(const Corrections &printedWith, const SheetReader::Measurement &measured,
                      int horizontalSense, int verticalSense)
{
    Corrections next = printedWith;
    // The print landed `shift` off: move it back by as much.
    if (horizontalSense != 0)
        next.horizontal =
            rounded(printedWith.horizontal - horizontalSense * measured.shiftMm.x(), 0.1);
    if (verticalSense != 0)
        next.vertical = rounded(printedWith.vertical - verticalSense * measured.shiftMm.y(), 0.1);
    // A scale of 0 or below counts as not measured and keeps the old percentage. For example, 100
    // % with a measured 1.02 gives 98.04.
    if (measured.scaleX > 0)
        next.scaleXPercent = rounded(printedWith.scaleXPercent / measured.scaleX, 0.01);
    if (measured.scaleY > 0)
        next.scaleYPercent = rounded(printedWith.scaleYPercent / measured.scaleY, 0.01);
    return next;
}

} // namespace SheetCorrections
