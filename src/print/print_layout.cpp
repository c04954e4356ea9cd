/*
 * Turns the layout's text fields and the print dialog's choice into a job Description: the papers
 * to set in order, the orientation, the vertical and horizontal offsets in mm, and one picture
 * rectangle per copy. compose first picks offsets by mode, which is one of the two automatic
 * modes, no setting, or a paper row from the dialog. It then adds a landscape shift, and a paper
 * of its own size (postcard, A4, B5) overrides all of that. composeCalibration runs compose twice,
 * once with both corrections raised by one, to learn which way each correction moves the print,
 * then lays a chart the size of the paper.
 */
#include "print/print_layout.h"

#include "base/number_rules.h"
#include "base/units.h"

#include <cmath>

using NumberRules::textToNumber;

namespace PrintJob {

namespace {

// The offsets are single-precision values fed by double-precision formulas.
float single(double value)
{
    return float(value);
}

} // namespace

std::optional<PaperStep> Description::finalPaper() const
{
    // No steps means no paper is set. Otherwise the last step wins, since compose may append A4
    // and then a user-defined page or the paper's own size.
    if (paperSteps.isEmpty())
        return std::nullopt;
    return paperSteps.last();
}

int mmToTwips(double mm)
{
    return int(std::nearbyint(mm * Units::TwipsPerMm)); // the default mode rounds half to even
}

int rowPaperNumber(const QString &rowText)
{
    // Only the first three characters count, as in the "005 A4" rows that List::rows writes. A row
    // that does not start with a whole number gives 0.
    return NumberRules::textToWhole(rowText.left(3)).value_or(0);
}

int copiesFrom(const QString &copiesText)
{
    // Missing, unreadable or negative counts give 0, and compose then lays no pages at all.
    return qMax(0, NumberRules::textToWhole(copiesText).value_or(0));
}

Description compose(const LayoutTexts &layout, const DialogChoice &choice)
{
    Description job;
    // The paper record marks landscape with 横 anywhere in its text.
    const bool landscape = layout.paperRecord.contains(u'横');
    // A negative row means no setting. Rows past PrinterPaper are clamped to it.
    const int mode = choice.modeRow < 0 ? NoSetting : qMin(choice.modeRow, int(PrinterPaper));
    const double adjV = textToNumber(layout.adjustV);
    const double adjH = textToNumber(layout.adjustH);
    const double flap = textToNumber(layout.flap);
    double paperW = textToNumber(layout.paperWidth);
    double paperH = textToNumber(layout.paperHeight);
    // The flap lies along the paper's height in portrait and along its width in landscape.
    const double flapV = landscape ? 0 : flap;
    const double flapH = landscape ? flap : 0;

    float offsetV = 0;
    float offsetH = 0;

    if (mode == Auto1 || mode == Auto2) {
        job.paperSteps.append({PaperA4, 0, 0});
        if (layout.paperIndex == IndexKaku2) {
            // 角型２号 does not fit the user-defined page: it is printed as on A4.
            job.paperWidthLabel = QStringLiteral("210");
            job.paperHeightLabel = QStringLiteral("297");
            paperW = 210;
            paperH = 297;
        }
        // Both automatic modes start from the same base corrections as no setting, -2 and -5.5 mm,
        // plus the flap on its own axis.
        offsetV = single(adjV - 2 + flapV);
        offsetH = single(adjH - 5.5 + flapH);
        if (mode == Auto1) {
            // Example: portrait Auto1 on a 100 × 148 paper with no flap gives a page of
            // mmToTwips(110) by mmToTwips(158), and offsetH gains 3.
            PaperStep page{PaperUserDefined, mmToTwips(10 + paperW), mmToTwips(10 + paperH + flap)};
            offsetH = single(double(offsetH) + 5 - 2);
            if (landscape) {
                page.heightTwips = mmToTwips(10 + paperW + flap);
                page.widthTwips = mmToTwips(10 + paperH);
                // The later landscape step adds 210 - paperH back, so only the +10 is left. With
                // paperH 148, this step subtracts 62 and that step adds 62.
                offsetV = single(double(offsetV) + 10 - 210 + paperH);
                offsetH = single(double(offsetH) - 5);
            }
            job.paperSteps.append(page);
        } else if (landscape) {
            // With paperH 148 the offset drops by 31 mm here, before the landscape step adds 62.
            offsetV = single(double(offsetV) - (210 - paperH) / 2);
        } else {
            // Centres the paper across the printable width of the A4 sheet.
            offsetH = single(double(offsetH) + (choice.a4PrintableWidth - paperW) / 2 + 3);
        }
        offsetV = single(double(offsetV) - 3);
    } else if (mode == NoSetting) {
        offsetV = single(adjV - 2 + flapV);
        offsetH = single(adjH - 5.5 + flapH);
    } else {
        // A paper chosen from the dialog row sets that row's paper number, and the flap is left
        // out of the offsets.
        job.paperSteps.append({rowPaperNumber(choice.modeRowText), 0, 0});
        offsetV = single(adjV - 2);
        offsetH = single(adjH - 5.5);
        offsetH = single(double(offsetH) + 5 - 2);
        if (landscape) {
            // In landscape both offsets are replaced outright and the adjustments are dropped.
            // paperH 148 gives -67 here, then -5 once the landscape step adds 62.
            offsetV = single(paperH - 215);
            offsetH = -5;
        }
    }

    if (landscape) {
        job.orientation = Orientation::Landscape;
        // Every landscape job gets this shift, whichever branch set the offsets.
        offsetV = single(double(offsetV) + 210 - paperH);
    }

    // A4, B5 and the postcard on its own paper: the offsets count from the sheet, and
    // the horizontal correction runs the other way.
    const int postcard = NumberRules::textToWhole(choice.postcardTag).value_or(0);
    const double auto2Extra = mode == Auto2 ? 2 : 0;
    std::optional<int> ownPaper;
    // A postcard counts only when postcardTag reads as a non-zero number. The own paper is
    // appended last, so finalPaper reports it, and its offsets replace everything computed above,
    // the landscape shift included.
    if (layout.paperIndex == IndexPostcard && postcard != 0)
        ownPaper = postcard;
    else if (layout.paperIndex == IndexA4)
        ownPaper = PaperA4;
    else if (layout.paperIndex == IndexB5)
        ownPaper = PaperB5;
    if (ownPaper) {
        job.paperSteps.append({*ownPaper, 0, 0});
        offsetV = single(adjV - 3 + flap);
        // The horizontal adjustment is subtracted here, and Auto2 moves the print a further 2 mm.
        offsetH = single(-3 - adjH - auto2Extra);
    }

    job.offsetV = offsetV;
    job.offsetH = offsetH;

    const double magnification = textToNumber(layout.magnification);
    // The origin is shifted by the offsets, while the size, the true size times magnification, is
    // not narrowed to float. Every copy gets this same rectangle.
    const QRectF picture(single(textToNumber(layout.pictureLeft) + double(offsetH)),
                         single(textToNumber(layout.pictureTop) + double(offsetV)),
                         textToNumber(layout.trueWidth) * magnification,
                         textToNumber(layout.trueHeight) * magnification);
    const int copies = copiesFrom(choice.copies);
    for (int copy = 1; copy <= copies; ++copy)
        job.pages.append(picture);
    return job;
}

Description composeCalibration(const LayoutTexts &layout, const DialogChoice &choice,
                               const QString &paperName)
{
    // Copies is forced to one, so each run lays exactly one page.
    DialogChoice one = choice;
    one.copies = QStringLiteral("1");
    Description job = compose(layout, one);

    // Which way each correction moves the print here: the same job with both one more.
    LayoutTexts nudged = layout;
    nudged.adjustV = NumberRules::doubleToText(textToNumber(layout.adjustV) + 1);
    nudged.adjustH = NumberRules::doubleToText(textToNumber(layout.adjustH) + 1);
    const Description moved = compose(nudged, one);
    const auto sense = [](float before, float after) {
        const double step = double(after) - double(before);
        // With both corrections raised by 1, each step is about ±1. Within ±0.5 mm the correction
        // does not move that offset, and the result is 0. For example, an own paper's horizontal
        // sense is -1, because -3 - adjH falls.
        return step > 0.5 ? 1 : step < -0.5 ? -1 : 0;
    };

    CalibrationChart::Chart chart;
    // When an automatic mode printed the Kaku2 paper as A4, the chart is 210 × 297 mm. Otherwise
    // it is the layout's own paper size.
    chart.paperMm = QSizeF(textToNumber(job.paperWidthLabel.value_or(layout.paperWidth)),
                           textToNumber(job.paperHeightLabel.value_or(layout.paperHeight)));
    chart.paperName = paperName;
    chart.adjustV = NumberRules::doubleToText(textToNumber(layout.adjustV));
    chart.adjustH = NumberRules::doubleToText(textToNumber(layout.adjustH));
    chart.verticalSense = sense(job.offsetV, moved.offsetV);
    chart.horizontalSense = sense(job.offsetH, moved.offsetH);
    job.chart = chart;
    // The one page is the whole paper placed at the offsets, and it replaces the picture
    // rectangle.
    job.pages = {QRectF(QPointF(job.offsetH, job.offsetV), chart.paperMm)};
    return job;
}

} // namespace PrintJob
