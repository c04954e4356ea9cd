#pragma once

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

struct Chart
{
    QSizeF paperMm; // the paper as the layout shows it
    QString paperName;
    QString adjustV; // the corrections printed with, as their boxes hold them
    QString adjustH;
    // +1 when a larger correction moves the print down (right), -1 when it moves it up
    // (left), 0 when this paper and mode use no correction.
    int verticalSense = 1;
    int horizontalSense = 1;
    // The paper view shows a stamp in the paper's top-left corner: the sheet marks it, so
    // an envelope that comes out turned is seen at once.
    bool stampCorner = false;
    bool operator==(const Chart &) const = default;
};

// Paints the chart with the painter's origin at the paper's top-left corner and its unit
// one millimetre.
void paint(QPainter &painter, const Chart &chart);

// The instruction printed on the sheet.
QString instruction(const Chart &chart);

} // namespace CalibrationChart
