#pragma once

#include "calibration/sheet_reader.h"

// Turns what a test sheet showed into the corrections that put the next print in place.
namespace SheetCorrections {

struct Corrections
{
    double vertical = 0;   // mm, as the correction boxes hold them
    double horizontal = 0; // mm
    double scaleXPercent = 100;
    double scaleYPercent = 100;
    bool operator==(const Corrections &) const = default;
};

// `printedWith` are the corrections the sheet was printed with; a sense is +1 when a
// larger correction moves the print right (down) on this paper, -1 when it moves it left
// (up), 0 when the paper uses none (that correction stays). Shifts come out to 0.1 mm,
// scales to 0.01 %.
Corrections corrected(const Corrections &printedWith, const SheetReader::Measurement &measured,
                      int horizontalSense, int verticalSense);

} // namespace SheetCorrections
