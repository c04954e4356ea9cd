#include "print/print_job.h"

#include "base/number_rules.h"
#include "base/units.h"
#include "paper/paper_catalogue.h"

#include <cmath>

using NumberRules::textToNumber;

namespace PrintJob {

namespace {

// Margins of the layout, in mm. A position on the paper counts from the paper's
// corner, the printer's from the corner of its printable area: these carry one to the
// other.
constexpr double PrintableTop = 2;    // the printable area starts this far below the edge
constexpr double PrintableLeft = 5.5; // and this far in from the left
// Auto-1's page of its own is the paper with this much all round, so the printer's
// margins fall outside the paper.
constexpr double PageMargin = 5;
// On a page whose size the printer is told (Auto-1, a printer paper) the picture moves
// right by PageMargin and back by this; the two stay separate steps so the sums round
// as they always have.
constexpr double SizedPageBackH = 2;
// The automatic modes place the paper this far inside the A4 sheet's printable area; A4,
// B5 and the postcard on their own paper have this margin on each side.
constexpr double SheetMargin = 3;
// Auto-2 feeds A4, B5 and the postcard a little further left.
constexpr double Auto2ExtraH = 2;
// Landscape pages turn about the A4 sheet's short side.
constexpr double A4ShortSide = 210;
constexpr double A4LongSide = 297;

// The offsets are single-precision values fed by double-precision formulas.
float single(double value)
{
    return float(value);
}

} // namespace

std::optional<PaperStep> Description::finalPaper() const
{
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
    return NumberRules::textToWhole(rowText.left(3)).value_or(0);
}

int copiesFrom(const QString &copiesText)
{
    return qMax(0, NumberRules::textToWhole(copiesText).value_or(0));
}

namespace {

// One rectangle per copy: the picture at its paper position moved by the job's offsets, at
// its true size times the magnification.
void placeCopies(Description &job, const LayoutTexts &layout, const DialogChoice &choice)
{
    const double magnification = textToNumber(layout.magnification);
    const QRectF picture(single(textToNumber(layout.pictureLeft) + double(job.offsetH)),
                         single(textToNumber(layout.pictureTop) + double(job.offsetV)),
                         textToNumber(layout.trueWidth) * magnification,
                         textToNumber(layout.trueHeight) * magnification);
    const int copies = copiesFrom(choice.copies);
    for (int copy = 1; copy <= copies; ++copy)
        job.pages.append(picture);
}

// The paper's own size: the size labels may still hold A4's from a job of 角型２号 on A4.
QSizeF filePaperMm(const LayoutTexts &layout)
{
    if (layout.paperIndex >= 0 && layout.paperIndex < PaperCatalogue::Count) {
        const QString record = PaperCatalogue::records().at(layout.paperIndex);
        return {textToNumber(PaperCatalogue::widthColumn(record)),
                textToNumber(PaperCatalogue::heightColumn(record))};
    }
    return {textToNumber(layout.paperWidth), textToNumber(layout.paperHeight)};
}

// A file has no printer margins and no feed: its page is the paper as the window shows it,
// and the picture lies at its position on the paper moved by the corrections, so the
// file measures like the layout.
Description composeFile(const LayoutTexts &layout, const DialogChoice &choice)
{
    Description job;
    const QSizeF paper = filePaperMm(layout);
    job.paperSteps.append({PaperUserDefined, mmToTwips(paper.width()), mmToTwips(paper.height())});
    job.offsetV = single(textToNumber(layout.adjustV));
    job.offsetH = single(textToNumber(layout.adjustH));
    placeCopies(job, layout, choice);
    return job;
}

} // namespace

Description compose(const LayoutTexts &layout, const DialogChoice &choice)
{
    if (choice.toFile)
        return composeFile(layout, choice);
    Description job;
    job.upsideDown = layout.upsideDown;
    const bool landscape = PaperCatalogue::isLandscape(layout.paperRecord);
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
        if (layout.paperIndex == PaperCatalogue::Kaku2) {
            // 角型２号 does not fit the user-defined page: it is printed as on A4.
            paperW = A4ShortSide;
            paperH = A4LongSide;
            job.paperWidthLabel = NumberRules::doubleToText(paperW);
            job.paperHeightLabel = NumberRules::doubleToText(paperH);
        }
        offsetV = single(adjV - PrintableTop + flapV);
        offsetH = single(adjH - PrintableLeft + flapH);
        if (mode == Auto1) {
            constexpr double Around = 2 * PageMargin;
            PaperStep page{PaperUserDefined, mmToTwips(Around + paperW),
                           mmToTwips(Around + paperH + flap)};
            offsetH = single(double(offsetH) + PageMargin - SizedPageBackH);
            if (landscape) {
                page.heightTwips = mmToTwips(Around + paperW + flap);
                page.widthTwips = mmToTwips(Around + paperH);
                offsetV = single(double(offsetV) + Around - A4ShortSide + paperH);
                offsetH = single(double(offsetH) - PageMargin);
            }
            job.paperSteps.append(page);
        } else if (landscape) {
            offsetV = single(double(offsetV) - (A4ShortSide - paperH) / 2);
        } else {
            // Centres the paper across the printable width of the A4 sheet.
            offsetH =
                single(double(offsetH) + (choice.a4PrintableWidth - paperW) / 2 + SheetMargin);
        }
        offsetV = single(double(offsetV) - SheetMargin);
    } else if (mode == NoSetting) {
        offsetV = single(adjV - PrintableTop + flapV);
        offsetH = single(adjH - PrintableLeft + flapH);
    } else {
        job.paperSteps.append({rowPaperNumber(choice.modeRowText), 0, 0});
        offsetV = single(adjV - PrintableTop);
        offsetH = single(adjH - PrintableLeft);
        offsetH = single(double(offsetH) + PageMargin - SizedPageBackH);
        if (landscape) {
            // The turn below adds back A4ShortSide - paperH: the page ends up PageMargin
            // up and to the left, whatever the corrections.
            offsetV = single(paperH - (A4ShortSide + PageMargin));
            offsetH = single(-PageMargin);
        }
    }

    if (landscape) {
        job.orientation = Orientation::Landscape;
        offsetV = single(double(offsetV) + A4ShortSide - paperH);
    }

    // A4, B5 and the postcard on its own paper: the offsets count from the sheet, and
    // the horizontal correction runs the other way.
    const int postcard = NumberRules::textToWhole(choice.postcardTag).value_or(0);
    const double auto2Extra = mode == Auto2 ? Auto2ExtraH : 0;
    std::optional<int> ownPaper;
    if (layout.paperIndex == PaperCatalogue::Postcard && mode == PrinterPaper &&
        choice.rowIsPostcard)
        ownPaper = rowPaperNumber(choice.modeRowText);
    else if (layout.paperIndex == PaperCatalogue::Postcard && postcard != 0)
        ownPaper = postcard;
    else if (layout.paperIndex == PaperCatalogue::A4)
        ownPaper = PaperA4;
    else if (layout.paperIndex == PaperCatalogue::B5)
        ownPaper = PaperB5;
    if (ownPaper) {
        job.paperSteps.append({*ownPaper, 0, 0});
        offsetV = single(adjV - SheetMargin + flap);
        offsetH = single(-SheetMargin - adjH - auto2Extra);
    }

    job.offsetV = offsetV;
    job.offsetH = offsetH;
    placeCopies(job, layout, choice);
    return job;
}

Description composeCalibration(const LayoutTexts &layout, const DialogChoice &choice,
                               const QString &paperName)
{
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
        return step > 0.5 ? 1 : step < -0.5 ? -1 : 0;
    };

    CalibrationChart::Chart chart;
    chart.paperMm = choice.toFile
                        ? filePaperMm(layout)
                        : QSizeF(textToNumber(job.paperWidthLabel.value_or(layout.paperWidth)),
                                 textToNumber(job.paperHeightLabel.value_or(layout.paperHeight)));
    chart.paperName = paperName;
    chart.adjustV = NumberRules::doubleToText(textToNumber(layout.adjustV));
    chart.adjustH = NumberRules::doubleToText(textToNumber(layout.adjustH));
    chart.stampCorner = layout.paperIndex >= PaperCatalogue::Postcard;
    chart.verticalSense = sense(job.offsetV, moved.offsetV);
    chart.horizontalSense = sense(job.offsetH, moved.offsetH);
    job.chart = chart;
    job.pages = {QRectF(QPointF(job.offsetH, job.offsetV), chart.paperMm)};
    return job;
}

} // namespace PrintJob
