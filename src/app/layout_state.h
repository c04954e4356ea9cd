#pragma once

#include <QSizeF>
#include <QString>

// Pure forms of the layout rules that several steps share.
namespace LayoutRules {

// Size of the placed picture on the preview: true size × paper scale × magnification,
// multiplied left to right in double precision and kept in single precision.
struct PlacedSize
{
    float width = 0;
    float height = 0;
};
PlacedSize sizeRule(const QString &trueWidthText, const QString &trueHeightText, float paperScale,
                    const QString &magnificationText);

// Print size label text: true size × magnification in "##0.0".
QString printSizeText(const QString &trueSizeText, const QString &magnificationText);

// Paper position (paper mm) of a preview position (preview mm).
float previewToPaper(float previewMm, float paperScale);

} // namespace LayoutRules
