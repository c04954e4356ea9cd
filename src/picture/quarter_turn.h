#pragma once

#include <QImage>
#include <functional>

namespace QuarterTurn {

// Turns a picture a quarter turn clockwise: the source pixel (x, y) goes to
// (H - 1 - y, x). Transparent parts come out laid on black and the result is opaque
// (Format_RGB32). The work goes in bands of source columns (64 unless told),
// left to right; before each band, betweenBands(first column of the band) runs, so
// that a caller can show progress. A null picture, or one too large to hold twice,
// gives a null result.
QImage turnClockwise(const QImage &source, int bandColumns = 0,
                     const std::function<void(int column)> &betweenBands = {});

} // namespace QuarterTurn
