#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// Pure forms of the layout rules that several steps share.
namespace LayoutRules {

// Size of the placed picture on the preview: true size × paper scale × magnification,
// multiplied left to right in double precision and kept in single precision. The true
// size and the magnification are the numbers of their texts as shown.
struct PlacedSize
{
    float width = 0;
    float height = 0;
};
PlacedSize sizeRule(double trueWidth, double trueHeight, float paperScale, double magnification);

// Print size label text: true size × magnification in "##0.0".
QString printSizeText(double trueSize, double magnification);

// Paper position (paper mm) of a preview position (preview mm).
float previewToPaper(float previewMm, float paperScale);

// Magnifications below the list's "0.2" put a phone photo on a postcard; the list's
// "2.0" stays the largest.
constexpr double MinMagnification = 0.01;
constexpr double MaxMagnification = 2.0;

// A typed magnification: a number text within the bounds, at most two decimals
// counted ("0.125" reads as 0.13). Nothing for any other text.
std::optional<double> readMagnification(const QString &text);

// The largest magnification, in hundredths, at which a picture of the given true size
// fits inside the paper with marginMm left free on every side; within the bounds.
double fitMagnification(QSizeF paperMm, QSizeF trueSizeMm, double marginMm);

// The magnification list's items, "0.2" to "2.0".
QStringList magnificationItems();
// The item a start selects before the saved layout is restored: "1.0".
constexpr int DefaultMagnificationItem = 8;

// The list item (0 to 18, "0.2" to "2.0") showing this magnification, or nothing.
std::optional<int> magnificationItem(double magnification);
// The list item nearest to a magnification: what older readers of the settings get.
int nearestMagnificationItem(double magnification);

} // namespace LayoutRules
