#pragma once

#include "calibration/gray_image.h"

#include <QPointF>
#include <QSizeF>
#include <functional>
#include <vector>

// The paper's edges against the darker ground around it, found along short lines drawn
// across each edge on the sheet and read in the picture. A point is placed where the
// brightness falls halfway from the paper to the ground, from the area under the
// brightness curve, which averages the noise of every sample across the edge.
namespace PaperEdges {

enum class Side
{
    Left,
    Top,
    Right,
    Bottom
};

struct Traced
{
    // (along, across) in sheet mm: (y, x) for the left and right edges, (x, y) for the
    // top and bottom ones.
    std::vector<QPointF> points;
    double medianWidthMm = 0; // from 10% to 90% of the fall: how blurred the edge is
    int lines = 0;            // lines drawn across the edge
};

// sheetToPicture maps sheet mm to picture pixels; pixelsPerMm sets the sampling step.
Traced trace(const GrayImage &picture, const std::function<QPointF(QPointF)> &sheetToPicture,
             QSizeF paperMm, Side side, int lines, double pixelsPerMm);

} // namespace PaperEdges
