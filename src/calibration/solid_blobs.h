#pragma once

#include "calibration/gray_image.h"

#include <QPointF>
#include <vector>

// Dark, solid, round shapes on a light ground: a printed disc seen straight or in
// perspective. Lines, letters, rings and the dark ground around the paper are left out.
namespace SolidBlobs {

struct Blob
{
    QPointF centre;   // pixel coordinates
    double area = 0;  // pixels
    double major = 0; // semi-axes of the ellipse of the same second moments
    double minor = 0;
};

// Dark against the mean of its neighbourhood, so that uneven light does not matter;
// biggest first.
std::vector<Blob> find(const GrayImage &image);

} // namespace SolidBlobs
