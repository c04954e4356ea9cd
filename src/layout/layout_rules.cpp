/*
 * Turns the layout's numbers into preview sizes, print-size texts and paper positions, and reads,
 * fits and maps magnifications; list item k stands for (k + 2) tenths.
 */
#include "layout/layout_rules.h"

#include "base/number_rules.h"

#include <algorithm>
#include <cmath>

namespace LayoutRules {

using NumberRules::textToNumber;

// A true width of 100 mm at paper scale 0.5 and magnification 1.5 gives 75 screen mm.
PlacedSize sizeRule(double trueWidth, double trueHeight, float paperScale, double magnification)
{
    PlacedSize size;
    size.width = float(trueWidth * double(paperScale) * magnification);
    size.height = float(trueHeight * double(paperScale) * magnification);
    return size;
}

QString printSizeText(double trueSize, double magnification)
{
    return NumberRules::formatPattern(trueSize * magnification, QStringLiteral("##0.0"));
}

// Divides by the scale: 30 preview mm at scale 0.5 is 60 paper mm.
float previewToPaper(float previewMm, float paperScale)
{
    return float(double(previewMm) / double(paperScale));
}

} // namespace LayoutRules

namespace LayoutRules {

namespace {

constexpr int ListItems = 19; // "0.2" to "2.0" in steps of 0.1

double hundredths(double value)
{
    return std::round(value * 100) / 100;
}

} // namespace

std::optional<double> readMagnification(const QString &text)
{
    if (!NumberRules::isNumberText(text.trimmed()))
        return std::nullopt;
    const double m = hundredths(textToNumber(text));
    if (!(m >= MinMagnification && m <= MaxMagnification))
        return std::nullopt;
    return m;
}

// A paper of 100 × 148 mm with a 5 mm margin and a picture of 200 × 300 mm gives min(90/200,
// 138/300) = 0.45; a picture with no size gives 1.0.
double fitMagnification(QSizeF paperMm, QSizeF trueSizeMm, double marginMm)
{
    if (trueSizeMm.width() <= 0 || trueSizeMm.height() <= 0)
        return 1.0;
    const double m = std::min((paperMm.width() - 2 * marginMm) / trueSizeMm.width(),
                              (paperMm.height() - 2 * marginMm) / trueSizeMm.height());
    // Rounded down, so that the printed size stays inside the margins; the tiny
    // allowance keeps an exact 0.29 from becoming 0.28.
    const double down = std::floor(m * 100 + 1e-9) / 100;
    return std::clamp(down, MinMagnification, MaxMagnification);
}

QStringList magnificationItems()
{
    QStringList items;
    // A single-precision counter: its accumulated error stops it just above 2.1.
    for (float m = 0.2f; m <= 2.1f; m += 0.1f)
        items << NumberRules::formatPattern(m, QStringLiteral("0.0"));
    return items;
}

std::optional<int> magnificationItem(double magnification)
{
    const double tenths = magnification * 10;
    const long whole = std::lround(tenths);
    // 1.0 gives tenths 10 and item 8; 0.11 gives tenths 1.1, which is 0.1 off a whole tenth, so no
    // item.
    if (std::abs(tenths - double(whole)) > 1e-6 || whole < 2 || whole > 20)
        return std::nullopt;
    return int(whole - 2);
}

int nearestMagnificationItem(double magnification)
{
    // 0.11 rounds to 1 tenth and clamps to item 0; 1.04 rounds to 10 tenths, item 8.
    return std::clamp(int(std::lround(magnification * 10)) - 2, 0, ListItems - 1);
}

} // namespace LayoutRules
