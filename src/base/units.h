#pragma once

#include <QRect>
#include <cmath>

// Conversions between the units of the screen and of the paper. One logical pixel
// is 15 twips (96 per inch); a screen millimetre is 96 / 25.4 logical pixels.
namespace Units {

constexpr double TwipsPerPixel = 15.0;
constexpr double PixelsPerMm = 96.0 / 25.4;

// The program's own rounded constants, used with exactly these values.
constexpr double MmPer1000Twips = 17.639;
constexpr double MmPer1000Pixels = 264.584;
constexpr double TwipsPerMm = 56.6928714;

constexpr double twipsToPixels(double twips)
{
    return twips / TwipsPerPixel;
}
constexpr double pixelsToTwips(double pixels)
{
    return pixels * TwipsPerPixel;
}
constexpr double mmToPixels(double mm)
{
    return mm * PixelsPerMm;
}
constexpr double pixelsToMm(double pixels)
{
    return pixels / PixelsPerMm;
}
constexpr double twipsToScreenMm(double twips)
{
    return pixelsToMm(twipsToPixels(twips));
}

// Widgets stand at whole logical pixels.
inline int twipsToWholePixels(int twips)
{
    return int(std::lround(twipsToPixels(twips)));
}
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToWholePixels(left), twipsToWholePixels(top), twipsToWholePixels(width),
                 twipsToWholePixels(height));
}

// A pointer offset in twips as the drag arithmetic measures it.
constexpr double dragTwipsToMm(double twips)
{
    return twips / 1000.0 * MmPer1000Twips;
}

} // namespace Units
