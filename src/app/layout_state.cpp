/*
 * Turns the layout's number texts into figures: the placed picture's preview size, the print-size
 * label and a preview position turned back into paper millimetres. Each reads its texts with
 * textToNumber and computes in double.
 */
#include "app/layout_state.h"

#include "base/number_rules.h"

namespace LayoutRules {

using NumberRules::textToNumber;

PlacedSize sizeRule(const QString &trueWidthText, const QString &trueHeightText, float paperScale,
                    const QString &magnificationText)
{
    const double m = textToNumber(magnificationText);
    PlacedSize size;
    // For a width of "100", a paper scale of 0.5 and a magnification of "1.5": 100 × 0.5 × 1.5 =
    // 75 in double, then kept as a float.
    size.width = float(textToNumber(trueWidthText) * double(paperScale) * m);
    size.height = float(textToNumber(trueHeightText) * double(paperScale) * m);
    return size;
}

QString printSizeText(const QString &trueSizeText, const QString &magnificationText)
{
    // Paper scale takes no part here. A true size of "40" at magnification "1.5" gives 60 before
    // formatting.
    return NumberRules::formatPattern(textToNumber(trueSizeText) * textToNumber(magnificationText),
                                      QStringLiteral("##0.0"));
}

float previewToPaper(float previewMm, float paperScale)
{
    // This undoes the paper scale that sizeRule multiplies by: 30 preview mm at scale 0.5 is 60
    // paper mm.
    return float(double(previewMm) / double(paperScale));
}

} // namespace LayoutRules
