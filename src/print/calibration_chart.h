#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

// The test sheet for the per-paper corrections: cross marks at a known distance from the
// paper's edges, millimetre scales between them that count from the edges, and a short
// instruction. The user measures where the marks landed and corrects the paper's row.
namespace CalibrationChart {

// Mm from the paper's top and left (and bottom and right) edges to the marks' centres.
constexpr double MarkInset = 15;
// Mm from a mark's centre to the end of each of its arms: the arms are the outermost ink.
constexpr double ArmLength = 5;

// Solid discs for a scanner or a camera, one inside each cross, clear of every line and
// text. The top-left one is larger, so that a reader tells the sheet's orientation (a
// sheet turned half round, or laid sideways on the glass).
constexpr double DiscInset = 22; // mm from the paper's edges to the discs' centres
constexpr double DiscRadius = 2;
constexpr double OrientationDiscRadius = 2.75;

struct Chart
{
    QSizeF paperMm; // the paper as the layout shows it
    QString paperName;
    QString adjustV; // the corrections printed with, as their boxes hold them
    QString adjustH;
    QString printerName; // printed when not empty
    // +1 when a larger correction moves the print down (right), -1 when it moves it up
    // (left), 0 when this paper and mode use no correction.
    int verticalSense = 1;
    int horizontalSense = 1;
    // The paper view shows a stamp in the paper's top-left corner: the sheet marks it, so
    // an envelope that comes out turned is seen at once.
    bool stampCorner = false;
    bool operator==(const Chart &) const = default;
};

// The discs' centres in mm from the paper's top-left corner: top-left (the larger one),
// top-right, bottom-right, bottom-left. Empty when the paper is too small for a chart.
QList<QPointF> discCentres(QSizeF paperMm);

// Paints the chart with the painter's origin at the paper's top-left corner and its unit
// one millimetre.
void paint(QPainter &painter, const Chart &chart);

// The instruction printed on the sheet.
QString instruction(const Chart &chart);

} // namespace CalibrationChart
