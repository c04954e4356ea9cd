#pragma once

#include "print/calibration_chart.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

// Reads a printed test sheet back from a scan or a photo: finds the sheet's discs and the
// paper's edges and tells where the print landed on the paper, or why it cannot be told
// to 0.2 mm.
namespace SheetReader {

struct Measurement
{
    // Where the print put the sheet's origin (the paper's top-left corner in the
    // layout), mm right and down of the paper's real corner: what is still off.
    QPointF shiftMm;
    // The print's size against the paper's, across and down (1 = exact), about that origin.
    double scaleX = 1;
    double scaleY = 1;
    // How far the paper-edge points lie from their fitted lines (root mean square, mm).
    double residualMm = 0;
    // The paper as the print's millimetres measure it.
    QSizeF paperSeenMm;
    // Quarter turns clockwise the sheet lay at in the picture (0, 1 or 3).
    int quarterTurns = 0;
    double pixelsPerMm = 0;
    // For showing what was measured: the paper's corners (top-left, top-right,
    // bottom-right, bottom-left) and the discs' centres, in picture pixels.
    QList<QPointF> paperCorners;
    QList<QPointF> discs;
};

enum class Refusal
{
    None,
    NoPicture,     // empty or beyond the size a picture may have here
    ChartTooSmall, // the paper carries no discs
    NoMarks,
    MarkMissing, // a disc missing, covered or smudged
    UpsideDown,
    TooSmall,
    NoPaperEdge, // the ground as light as the paper
    Blurred,
    NotStraight, // the edges scatter more than 0.2 mm allows
    WrongPaper,
};

struct Result
{
    std::optional<Measurement> measurement;
    Refusal refusal = Refusal::None;
    QString reason; // in Japanese, for the user; empty with a measurement
};

// The picture upright as the caller has it (a photo's EXIF orientation applied); the
// sheet may lie in it turned a quarter either way. Pictures of any size are read at
// bounded cost: the search runs on a reduced copy, full resolution only near the discs
// and edges.
Result read(const QImage &picture, const CalibrationChart::Chart &chart);

} // namespace SheetReader
