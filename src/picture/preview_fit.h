#pragma once

#include <QString>

// Measuring a picture and fitting it into the square preview area.
namespace PreviewFit {

// True size of a side of a picture in millimetres, as the size labels show it
// ("##0.0"): a thousand pixels are 264.584 mm.
QString trueSizeText(int pixels);

struct Fit
{
    bool scaled = false; // false: shown at its pixel size
    float zoom = 1;      // shown size / pixel size
    QString caption;     // "実寸表示" or the zoom and " 倍表示"
    float left = 0;      // shown rectangle in the area's inner pixels
    float top = 0;
    float width = 0;
    float height = 0;
};

// A picture w x h pixels in an area of areaWidth x areaHeight inner pixels. It is
// too large when a side exceeds 0.9 of the area's (compared in single precision);
// then its longer side is made 0.9 of the area's and the rest follows. It is never
// enlarged. The shown picture is centred, fractions kept.
Fit fit(int w, int h, int areaWidth, int areaHeight);

} // namespace PreviewFit
