#pragma once

#include "print/calibration_chart.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

// The print job as a plain description: which paper the printer gets, in which
// orientation, how far the picture is shifted, and where it is painted on each copy.
// Composing it touches no printer, so every rule can be checked headless.
namespace PrintJob {

// Paper modes: the first three rows of the print dialog's paper list; a row from 3
// on is a paper of the printer's own list.
enum PaperMode : int
{
    Auto1 = 0,
    Auto2 = 1,
    NoSetting = 2,
    PrinterPaper = 3
};

// Paper numbers the job writes itself; the others come from the printer's list.
constexpr int PaperA4 = 9;
constexpr int PaperB5 = 13;
constexpr int PaperUserDefined = 256;
// The printer's own paper of the size below (portrait), the one of the PWG name `media`
// first; a page of that size where the printer has none but takes sizes of the job's own.
constexpr int PaperOfSize = -2;

// The layout as the job takes it: the layout's numbers, each read once from its text where
// it entered the layout (Layout::printValues), and the paper it is on.
struct LayoutValues
{
    int paperIndex = 0;       // selection of the paper list
    QString paperRecord;      // its row text, as the catalogue holds it
    QString paperMedia;       // the PWG name of a paper after the sixteen, if it has one
    bool stampCorner = false; // a paper after the sixteen shows the stamp's corner
    // The paper's own size, mm, as its record gives it: the size labels may hold A4's for
    // 角型２号.
    QSizeF paperSize{0, 0};
    double paperWidth = 0;  // LabelSize(0), mm
    double paperHeight = 0; // LabelSize(1), mm
    double adjustV = 0;     // the paper's vertical correction, mm
    double adjustH = 0;     // its horizontal correction as typed, mm
    double flap = 0;        // its flap, mm
    QSizeF trueSize{0, 0};  // LabelPicsize(0) and (1): the picture's true size, mm
    double magnification = 1;
    QPointF position; // TextImg1Ichi(0) and (1): the picture's place, paper mm
    // The paper's printer feeds it the other way round: the sheet goes out half a turn.
    bool upsideDown = false;
    // The printer's size error made good, as factors across and down (scaleFactor of the
    // per cent texts), about the paper's top-left corner.
    double scaleAcross = 1;
    double scaleDown = 1;
};

// The print choice as the job takes it: numbers, with what the chosen printer says about
// it (PrintDevice::jobChoice).
struct JobChoice
{
    int modeRow = Auto1;   // row of the paper list
    int printerPaper = 0;  // a printer-paper row's paper number
    int postcardPaper = 0; // number of the printer's 100 x 148 mm paper, 0 for none
    int copies = 1;
    double a4PrintableWidth = 0; // mm, A4 portrait on the current printer; Auto-2 only
    // A file in place of a printer: its page is the paper itself, whatever the mode.
    bool toFile = false;
    // The chosen printer paper is itself a postcard (the ordinary one or its borderless
    // twin): はがき prints on the very row the user picked.
    bool rowIsPostcard = false;
};

// One paper setting in the order the job makes it. A later one replaces an earlier
// one; a setting the printer refuses leaves the one before in force.
struct PaperStep
{
    int number = 0;     // paper number; PaperUserDefined means the size below
    int widthTwips = 0; // user-defined page, whole twips
    int heightTwips = 0;
    QString media = QString(); // PaperOfSize: the PWG name the paper goes by
    bool operator==(const PaperStep &) const = default;
};

enum class Orientation
{
    Portrait = 1,
    Landscape = 2
};

struct Description
{
    QList<PaperStep> paperSteps; // empty: the printer's paper is left alone
    Orientation orientation = Orientation::Portrait;
    float offsetV = 0; // PrintOffsetV, mm, added to the picture's top
    float offsetH = 0; // PrintOffsetH, mm, added to the picture's left
    // One rectangle per copy, mm from the top-left corner of the printable area.
    QList<QRectF> pages;
    // Paper size labels rewritten by the job (row 13 in the automatic modes).
    std::optional<QString> paperWidthLabel;
    std::optional<QString> paperHeightLabel;
    // Half a turn of the whole sheet, for a printer that feeds this paper the other way.
    bool upsideDown = false;
    // Set for the calibration sheet: painted in place of the picture, one page covering
    // the whole paper at the place the picture's paper would take.
    std::optional<CalibrationChart::Chart> chart;

    // The paper setting that stands last, if any.
    std::optional<PaperStep> finalPaper() const;
};

// Which way a larger horizontal correction moves the picture on a paper: on A4, B5 and
// the postcard, which go out on the printer's own sheet of their size, to the left (-1);
// on every other paper to the right (+1). The printer, the PDF, the preview and the test
// sheet all follow it.
int horizontalCorrectionSense(int paperIndex);

// A scale text as a factor: "100" is 1; a text that is no number from 50 to 200 counts
// as 100, so a stray keystroke never prints a picture at a tenth of its size.
double scaleFactor(const QString &percent);

// Whole twips of a length in mm, half to even, with the program's own factor.
int mmToTwips(double mm);

// The paper number of a printer-paper row: its first three characters.
int rowPaperNumber(const QString &rowText);

// Copies: the copies text rounded half to even; 0 when it is no usable number.
int copiesFrom(const QString &copiesText);

// The job on a printer by the paper mode's rules, or, for a file, the paper itself as
// the page with the picture at its position plus the corrections from the page's corner.
Description compose(const LayoutValues &layout, const JobChoice &choice);

// One calibration sheet for the layout's paper in the dialog's mode: the same paper
// settings and offsets as a picture on that paper, the chart covering the paper.
Description composeCalibration(const LayoutValues &layout, const JobChoice &choice,
                               const QString &paperName);

} // namespace PrintJob
