#pragma once

#include <QPointF>
#include <cmath>

// A camera lens's bending of straight lines (barrel or pincushion), one radial term about
// the picture's centre: a point at distance r from it is seen at r (1 + k r^2 / R^2), R
// the half diagonal. Scanners have none (k = 0).
struct LensModel
{
    QPointF centre;
    double halfDiagonal = 1;
    double k = 0;

    // Where a point of the ideal (pinhole) picture is seen.
    QPointF bend(QPointF ideal) const
    {
        const QPointF d = ideal - centre;
        const double r2 = (d.x() * d.x() + d.y() * d.y()) / (halfDiagonal * halfDiagonal);
        return centre + d * (1 + k * r2);
    }

    // The ideal point seen at `seen`: bend() undone by fixed-point steps, which converge
    // for any bending a phone's lens leaves.
    QPointF straighten(QPointF seen) const
    {
        const QPointF d = seen - centre;
        QPointF ideal = d;
        for (int i = 0; i < 8; ++i) {
            const double r2 =
                (ideal.x() * ideal.x() + ideal.y() * ideal.y()) / (halfDiagonal * halfDiagonal);
            ideal = d / (1 + k * r2);
        }
        return centre + ideal;
    }
};
