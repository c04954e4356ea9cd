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

int horizontalCorrectionSense(int paperIndex)
{
    const bool ownSheet = paperIndex == PaperCatalogue::A4 || paperIndex == PaperCatalogue::B5 ||
                          paperIndex == PaperCatalogue::Postcard;
    return ownSheet ? -1 : 1;
}

double scaleFactor(const QString &percent)
{
    if (!NumberRules::isNumberText(percent))
        return 1;
    const double value = textToNumber(percent);
    return value >= 50 && value <= 200 ? value / 100 : 1;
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
// its true size times the magnification; the printer's scale applies to the place and the
// size alike, about the paper's corner.
void placeCopies(Description &job, const LayoutTexts &layout, const JobChoice &choice)
{
    const double magnification = textToNumber(layout.magnification);
    const double across = scaleFactor(layout.scaleAcross);
    const double down = scaleFactor(layout.scaleDown);
    const QRectF picture(single(textToNumber(layout.pictureLeft) * across + double(job.offsetH)),
                         single(textToNumber(layout.pictureTop) * down + double(job.offsetV)),
                         textToNumber(layout.trueWidth) * magnification * across,
                         textToNumber(layout.trueHeight) * magnification * down);
    for (int copy = 1; copy <= choice.copies; ++copy)
        job.pages.append(picture);
}

// The paper's own size: the size labels may still hold A4's from a job of 角型２号 on A4.
QSizeF filePaperMm(const LayoutTexts &layout)
{
    if (!layout.paperRecord.isEmpty())
        return {textToNumber(PaperCatalogue::widthColumn(layout.paperRecord)),
                textToNumber(PaperCatalogue::heightColumn(layout.paperRecord))};
    return {textToNumber(layout.paperWidth), textToNumber(layout.paperHeight)};
}

// A file has no printer margins and no feed: its page is the paper as the window shows it,
// and the picture lies at its position on the paper moved by the corrections, so the
// file measures like the layout.
Description composeFile(const LayoutTexts &layout, const JobChoice &choice)
{
    Description job;
    const QSizeF paper = filePaperMm(layout);
    job.paperSteps.append({PaperUserDefined, mmToTwips(paper.width()), mmToTwips(paper.height())});
    job.offsetV = single(textToNumber(layout.adjustV));
    job.offsetH =
        single(horizontalCorrectionSense(layout.paperIndex) * textToNumber(layout.adjustH));
    placeCopies(job, layout, choice);
    return job;
}

// The layout's numbers a printer job is made from, in mm.
struct Measures
{
    bool landscape = false;
    double adjV = 0; // the paper's corrections
    double adjH = 0; // with the paper's sense: a larger one moves the picture this way
    double flap = 0;
    // The flap lies along the paper's height in portrait and along its width in landscape.
    double flapV = 0;
    double flapH = 0;
    double paperW = 0; // the size labels
    double paperH = 0;
};

Measures measuresOf(const LayoutTexts &layout)
{
    Measures m;
    m.landscape = PaperCatalogue::isLandscape(layout.paperRecord);
    m.adjV = textToNumber(layout.adjustV);
    m.adjH = horizontalCorrectionSense(layout.paperIndex) * textToNumber(layout.adjustH);
    m.flap = textToNumber(layout.flap);
    m.paperW = textToNumber(layout.paperWidth);
    m.paperH = textToNumber(layout.paperHeight);
    m.flapV = m.landscape ? 0 : m.flap;
    m.flapH = m.landscape ? m.flap : 0;
    return m;
}

// The picture's shift on the sheet, single precision as the job keeps it.
struct Offsets
{
    float v = 0;
    float h = 0;
};

// A row from PrinterPaper on is a paper of the printer's own list; no row is NoSetting.
int paperModeOf(const JobChoice &choice)
{
    return choice.modeRow < 0 ? NoSetting : qMin(choice.modeRow, int(PrinterPaper));
}

// From the paper's corner to the printable area's, flap included.
Offsets fromPrintableCorner(const Measures &m)
{
    return {single(m.adjV - PrintableTop + m.flapV), single(m.adjH - PrintableLeft + m.flapH)};
}

// 角型２号 does not fit the user-defined page: it is printed as on A4.
void printKaku2AsA4(Description &job, Measures &m)
{
    m.paperW = A4ShortSide;
    m.paperH = A4LongSide;
    job.paperWidthLabel = NumberRules::doubleToText(m.paperW);
    job.paperHeightLabel = NumberRules::doubleToText(m.paperH);
}

// Auto-1: a page of its own, the paper with PageMargin all round, on the A4 sheet.
void addAuto1Page(Description &job, Offsets &offsets, const Measures &m)
{
    constexpr double Around = 2 * PageMargin;
    PaperStep page{PaperUserDefined, mmToTwips(Around + m.paperW),
                   mmToTwips(Around + m.paperH + m.flap)};
    offsets.h = single(double(offsets.h) + PageMargin - SizedPageBackH);
    if (m.landscape) {
        page.heightTwips = mmToTwips(Around + m.paperW + m.flap);
        page.widthTwips = mmToTwips(Around + m.paperH);
        offsets.v = single(double(offsets.v) + Around - A4ShortSide + m.paperH);
        offsets.h = single(double(offsets.h) - PageMargin);
    }
    job.paperSteps.append(page);
}

// Auto-1 and Auto-2: the paper laid on the A4 sheet.
Offsets onA4Sheet(Description &job, Measures &m, int paperIndex, int mode, double a4PrintableWidth)
{
    job.paperSteps.append({PaperA4, 0, 0});
    if (paperIndex == PaperCatalogue::Kaku2)
        printKaku2AsA4(job, m);
    Offsets offsets = fromPrintableCorner(m);
    if (mode == Auto1) {
        addAuto1Page(job, offsets, m);
    } else if (m.landscape) {
        offsets.v = single(double(offsets.v) - (A4ShortSide - m.paperH) / 2);
    } else {
        // Centres the paper across the printable width of the A4 sheet.
        offsets.h = single(double(offsets.h) + (a4PrintableWidth - m.paperW) / 2 + SheetMargin);
    }
    offsets.v = single(double(offsets.v) - SheetMargin);
    return offsets;
}

// A paper of the printer's own list, the row's paper number; the flap does not count.
Offsets onPrinterPaper(Description &job, const Measures &m, int printerPaper)
{
    job.paperSteps.append({printerPaper, 0, 0});
    Offsets offsets{single(m.adjV - PrintableTop), single(m.adjH - PrintableLeft)};
    offsets.h = single(double(offsets.h) + PageMargin - SizedPageBackH);
    if (m.landscape) {
        // The turn below adds back A4ShortSide - paperH: the page ends up PageMargin
        // up and to the left, whatever the corrections.
        offsets.v = single(m.paperH - (A4ShortSide + PageMargin));
        offsets.h = single(-PageMargin);
    }
    return offsets;
}

// A4, B5 and the postcard go out on their own paper: its number, if the layout's paper is one.
std::optional<int> ownPaperNumber(const LayoutTexts &layout, const JobChoice &choice, int mode)
{
    if (layout.paperIndex == PaperCatalogue::Postcard && mode == PrinterPaper &&
        choice.rowIsPostcard)
        return choice.printerPaper;
    if (layout.paperIndex == PaperCatalogue::Postcard && choice.postcardPaper != 0)
        return choice.postcardPaper;
    if (layout.paperIndex == PaperCatalogue::A4)
        return PaperA4;
    if (layout.paperIndex == PaperCatalogue::B5)
        return PaperB5;
    return std::nullopt;
}

// A paper after the sixteen goes out on the printer's own paper of its size, as A4 does
// on A4, whatever the automatic mode: the offsets count from the sheet's corner, taken
// as SheetMargin outside the printable area; a landscape paper is the portrait sheet
// turned, and the flap does not count.
Description onOwnSizedPaper(const LayoutTexts &layout, const Measures &m)
{
    Description job;
    const QSizeF paper = filePaperMm(layout);
    const QSizeF sheet = m.landscape ? paper.transposed() : paper;
    job.paperSteps.append(
        {PaperOfSize, mmToTwips(sheet.width()), mmToTwips(sheet.height()), layout.paperMedia});
    if (m.landscape)
        job.orientation = Orientation::Landscape;
    job.offsetV = single(m.adjV - SheetMargin);
    job.offsetH = single(m.adjH - SheetMargin);
    return job;
}

} // namespace

Description compose(const LayoutTexts &layout, const JobChoice &choice)
{
    if (choice.toFile)
        return composeFile(layout, choice);
    Description job;
    job.upsideDown = layout.upsideDown;
    Measures m = measuresOf(layout);
    const int mode = paperModeOf(choice);

    if (layout.paperIndex >= PaperCatalogue::Count && mode != PrinterPaper) {
        job = onOwnSizedPaper(layout, m);
        job.upsideDown = layout.upsideDown;
        placeCopies(job, layout, choice);
        return job;
    }

    Offsets offsets;
    if (mode == Auto1 || mode == Auto2)
        offsets = onA4Sheet(job, m, layout.paperIndex, mode, choice.a4PrintableWidth);
    else if (mode == NoSetting)
        offsets = fromPrintableCorner(m);
    else
        offsets = onPrinterPaper(job, m, choice.printerPaper);

    if (m.landscape) {
        job.orientation = Orientation::Landscape;
        offsets.v = single(double(offsets.v) + A4ShortSide - m.paperH);
    }

    // On its own paper the offsets count from the sheet.
    if (const std::optional<int> ownPaper = ownPaperNumber(layout, choice, mode)) {
        job.paperSteps.append({*ownPaper, 0, 0});
        const double auto2Extra = mode == Auto2 ? Auto2ExtraH : 0;
        offsets = {single(m.adjV - SheetMargin + m.flap),
                   single(-SheetMargin + m.adjH - auto2Extra)};
    }

    job.offsetV = offsets.v;
    job.offsetH = offsets.h;
    placeCopies(job, layout, choice);
    return job;
}

Description composeCalibration(const LayoutTexts &layout, const JobChoice &choice,
                               const QString &paperName)
{
    JobChoice one = choice;
    one.copies = 1;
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
    chart.stampCorner = layout.paperIndex < PaperCatalogue::Count
                            ? layout.paperIndex >= PaperCatalogue::Postcard
                            : layout.stampCorner;
    chart.verticalSense = sense(job.offsetV, moved.offsetV);
    chart.horizontalSense = sense(job.offsetH, moved.offsetH);
    job.chart = chart;
    // The chart is scaled with the printer's size error like a picture, about its corner.
    const QSizeF scaled(chart.paperMm.width() * scaleFactor(layout.scaleAcross),
                        chart.paperMm.height() * scaleFactor(layout.scaleDown));
    job.pages = {QRectF(QPointF(job.offsetH, job.offsetV), scaled)};
    return job;
}

} // namespace PrintJob
