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

// The layout's values with what the job derives from them.
struct Numbers : LayoutValues
{
    bool landscape = false;
    QSizeF paper; // the paper's own size
    // The horizontal correction with the paper's sense: a larger one moves the picture
    // this way.
    double sensedAdjustH = 0;
    // The flap lies along the paper's height in portrait and along its width in landscape.
    double flapV = 0;
    double flapH = 0;
};

Numbers numbersOf(const LayoutValues &values)
{
    Numbers n;
    static_cast<LayoutValues &>(n) = values;
    n.landscape = PaperCatalogue::isLandscape(values.paperRecord);
    // Before any paper is chosen there is no record: the size labels' size.
    n.paper = values.paperRecord.isEmpty() ? QSizeF(values.paperWidth, values.paperHeight)
                                           : values.paperSize;
    n.sensedAdjustH = horizontalCorrectionSense(values.paperIndex) * values.adjustH;
    n.flapV = n.landscape ? 0 : values.flap;
    n.flapH = n.landscape ? values.flap : 0;
    // Of the sixteen, the postcard and the envelopes show the stamp's corner.
    n.stampCorner = values.paperIndex < PaperCatalogue::Count
                        ? values.paperIndex >= PaperCatalogue::Postcard
                        : values.stampCorner;
    return n;
}

// One rectangle per copy: the picture at its paper position moved by the job's offsets, at
// its true size times the magnification; the printer's scale applies to the place and the
// size alike, about the paper's corner.
void placeCopies(Description &job, const Numbers &n, const JobChoice &choice)
{
    const QRectF picture(single(n.position.x() * n.scaleAcross + double(job.offsetH)),
                         single(n.position.y() * n.scaleDown + double(job.offsetV)),
                         n.trueSize.width() * n.magnification * n.scaleAcross,
                         n.trueSize.height() * n.magnification * n.scaleDown);
    for (int copy = 1; copy <= choice.copies; ++copy)
        job.pages.append(picture);
}

// A file has no printer margins and no feed: its page is the paper as the window shows it,
// and the picture lies at its position on the paper moved by the corrections, so the
// file measures like the layout.
Description composeFile(const Numbers &n, const JobChoice &choice)
{
    Description job;
    job.paperSteps.append(
        {PaperUserDefined, mmToTwips(n.paper.width()), mmToTwips(n.paper.height())});
    job.offsetV = single(n.adjustV);
    job.offsetH = single(n.sensedAdjustH);
    placeCopies(job, n, choice);
    return job;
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
Offsets fromPrintableCorner(const Numbers &m)
{
    return {single(m.adjustV - PrintableTop + m.flapV),
            single(m.sensedAdjustH - PrintableLeft + m.flapH)};
}

// 角型２号 does not fit the user-defined page: it is printed as on A4.
void printKaku2AsA4(Description &job, Numbers &m)
{
    m.paperWidth = A4ShortSide;
    m.paperHeight = A4LongSide;
    job.paperWidthLabel = NumberRules::doubleToText(m.paperWidth);
    job.paperHeightLabel = NumberRules::doubleToText(m.paperHeight);
}

// Auto-1: a page of its own, the paper with PageMargin all round, on the A4 sheet.
void addAuto1Page(Description &job, Offsets &offsets, const Numbers &m)
{
    constexpr double Around = 2 * PageMargin;
    PaperStep page{PaperUserDefined, mmToTwips(Around + m.paperWidth),
                   mmToTwips(Around + m.paperHeight + m.flap)};
    offsets.h = single(double(offsets.h) + PageMargin - SizedPageBackH);
    if (m.landscape) {
        page.heightTwips = mmToTwips(Around + m.paperWidth + m.flap);
        page.widthTwips = mmToTwips(Around + m.paperHeight);
        offsets.v = single(double(offsets.v) + Around - A4ShortSide + m.paperHeight);
        offsets.h = single(double(offsets.h) - PageMargin);
    }
    job.paperSteps.append(page);
}

// Auto-1 and Auto-2: the paper laid on the A4 sheet.
Offsets onA4Sheet(Description &job, Numbers &m, int paperIndex, int mode, double a4PrintableWidth)
{
    job.paperSteps.append({PaperA4, 0, 0});
    if (paperIndex == PaperCatalogue::Kaku2)
        printKaku2AsA4(job, m);
    Offsets offsets = fromPrintableCorner(m);
    if (mode == Auto1) {
        addAuto1Page(job, offsets, m);
    } else if (m.landscape) {
        offsets.v = single(double(offsets.v) - (A4ShortSide - m.paperHeight) / 2);
    } else {
        // Centres the paper across the printable width of the A4 sheet.
        offsets.h = single(double(offsets.h) + (a4PrintableWidth - m.paperWidth) / 2 + SheetMargin);
    }
    offsets.v = single(double(offsets.v) - SheetMargin);
    return offsets;
}

// A paper of the printer's own list, the row's paper number; the flap does not count.
Offsets onPrinterPaper(Description &job, const Numbers &m, int printerPaper)
{
    job.paperSteps.append({printerPaper, 0, 0});
    Offsets offsets{single(m.adjustV - PrintableTop), single(m.sensedAdjustH - PrintableLeft)};
    offsets.h = single(double(offsets.h) + PageMargin - SizedPageBackH);
    if (m.landscape) {
        // The turn below adds back A4ShortSide - paperH: the page ends up PageMargin
        // up and to the left, whatever the corrections.
        offsets.v = single(m.paperHeight - (A4ShortSide + PageMargin));
        offsets.h = single(-PageMargin);
    }
    return offsets;
}

// A4, B5 and the postcard go out on their own paper: its number, if the layout's paper is one.
std::optional<int> ownPaperNumber(const Numbers &n, const JobChoice &choice, int mode)
{
    if (n.paperIndex == PaperCatalogue::Postcard && mode == PrinterPaper && choice.rowIsPostcard)
        return choice.printerPaper;
    if (n.paperIndex == PaperCatalogue::Postcard && choice.postcardPaper != 0)
        return choice.postcardPaper;
    if (n.paperIndex == PaperCatalogue::A4)
        return PaperA4;
    if (n.paperIndex == PaperCatalogue::B5)
        return PaperB5;
    return std::nullopt;
}

// A paper after the sixteen goes out on the printer's own paper of its size, as A4 does
// on A4, whatever the automatic mode: the offsets count from the sheet's corner, taken
// as SheetMargin outside the printable area; a landscape paper is the portrait sheet
// turned, and the flap does not count.
Description onOwnSizedPaper(const Numbers &m)
{
    Description job;
    const QSizeF sheet = m.landscape ? m.paper.transposed() : m.paper;
    job.paperSteps.append(
        {PaperOfSize, mmToTwips(sheet.width()), mmToTwips(sheet.height()), m.paperMedia});
    if (m.landscape)
        job.orientation = Orientation::Landscape;
    job.offsetV = single(m.adjustV - SheetMargin);
    job.offsetH = single(m.sensedAdjustH - SheetMargin);
    return job;
}

Description composeNumbers(const Numbers &numbers, const JobChoice &choice)
{
    if (choice.toFile)
        return composeFile(numbers, choice);
    Description job;
    job.upsideDown = numbers.upsideDown;
    Numbers m = numbers;
    const int mode = paperModeOf(choice);

    if (m.paperIndex >= PaperCatalogue::Count && mode != PrinterPaper) {
        job = onOwnSizedPaper(m);
        job.upsideDown = m.upsideDown;
        placeCopies(job, m, choice);
        return job;
    }

    Offsets offsets;
    if (mode == Auto1 || mode == Auto2)
        offsets = onA4Sheet(job, m, m.paperIndex, mode, choice.a4PrintableWidth);
    else if (mode == NoSetting)
        offsets = fromPrintableCorner(m);
    else
        offsets = onPrinterPaper(job, m, choice.printerPaper);

    if (m.landscape) {
        job.orientation = Orientation::Landscape;
        offsets.v = single(double(offsets.v) + A4ShortSide - m.paperHeight);
    }

    // On its own paper the offsets count from the sheet.
    if (const std::optional<int> ownPaper = ownPaperNumber(m, choice, mode)) {
        job.paperSteps.append({*ownPaper, 0, 0});
        const double auto2Extra = mode == Auto2 ? Auto2ExtraH : 0;
        offsets = {single(m.adjustV - SheetMargin + m.flap),
                   single(-SheetMargin + m.sensedAdjustH - auto2Extra)};
    }

    job.offsetV = offsets.v;
    job.offsetH = offsets.h;
    placeCopies(job, numbers, choice);
    return job;
}

} // namespace

Description compose(const LayoutValues &layout, const JobChoice &choice)
{
    return composeNumbers(numbersOf(layout), choice);
}

Description composeCalibration(const LayoutValues &layout, const JobChoice &choice,
                               const QString &paperName)
{
    JobChoice one = choice;
    one.copies = 1;
    const Numbers numbers = numbersOf(layout);
    Description job = composeNumbers(numbers, one);

    // Which way each correction moves the print here: the same job with both one more.
    Numbers nudged = numbers;
    nudged.adjustV += 1;
    nudged.sensedAdjustH += horizontalCorrectionSense(numbers.paperIndex);
    const Description moved = composeNumbers(nudged, one);
    const auto sense = [](float before, float after) {
        const double step = double(after) - double(before);
        return step > 0.5 ? 1 : step < -0.5 ? -1 : 0;
    };

    CalibrationChart::Chart chart;
    // 角型２号 printed as on A4 has A4's size.
    chart.paperMm = choice.toFile         ? numbers.paper
                    : job.paperWidthLabel ? QSizeF(A4ShortSide, A4LongSide)
                                          : QSizeF(numbers.paperWidth, numbers.paperHeight);
    chart.paperName = paperName;
    chart.adjustV = NumberRules::doubleToText(numbers.adjustV);
    chart.adjustH = NumberRules::doubleToText(numbers.adjustH);
    chart.stampCorner = numbers.stampCorner;
    chart.verticalSense = sense(job.offsetV, moved.offsetV);
    chart.horizontalSense = sense(job.offsetH, moved.offsetH);
    job.chart = chart;
    // The chart is scaled with the printer's size error like a picture, about its corner.
    const QSizeF scaled(chart.paperMm.width() * numbers.scaleAcross,
                        chart.paperMm.height() * numbers.scaleDown);
    job.pages = {QRectF(QPointF(job.offsetH, job.offsetV), scaled)};
    return job;
}

} // namespace PrintJob
