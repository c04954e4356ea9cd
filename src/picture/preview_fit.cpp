/*
 * Turns pixel counts into millimetre text and decides how a picture sits in the preview area: at
 * its pixel size when both sides fit within 0.9 of the area, otherwise shrunk with the zoom in the
 * caption, and centred either way.
 */
#include "picture/preview_fit.h"

#include "base/number_rules.h"
#include "base/units.h"

namespace PreviewFit {

QString trueSizeText(int pixels)
{
    return NumberRules::formatPattern(pixels / 1000.0 * Units::MmPer1000Pixels,
                                      QStringLiteral("##0.0"));
}

Fit fit(int w, int h, int areaWidth, int areaHeight)
{
    Fit result;
    result.caption = QStringLiteral("実寸表示");
    result.width = float(w);
    result.height = float(h);

    const float widthLimit = float(areaWidth * 0.9);
    const float heightLimit = float(areaHeight * 0.9);
    if (float(w) > widthLimit || float(h) > heightLimit) {
        // A square picture takes the height branch.
        result.zoom = w > h ? float(areaWidth * 0.9 / w) : float(areaHeight * 0.9 / h);
        result.scaled = true;
        result.caption = NumberRules::formatPattern(result.zoom, QStringLiteral("##0.##")) +
                         QStringLiteral(" 倍表示");
        result.width = float(w * double(result.zoom));
        result.height = float(h * double(result.zoom));
    }
    result.left = float((areaWidth - double(result.width)) / 2);
    result.top = float((areaHeight - double(result.height)) / 2);
    return result;
}

} // namespace PreviewFit
