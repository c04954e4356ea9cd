/*
 * Maps a logical rectangle to the device pixels that a fill of it covers, and paints frames on
 * those pixels in device space. covered gives the pixel rectangle and lineWidth gives the
 * whole-pixel width of one logical pixel. drawEdges insets the rectangle by the ring, then fills
 * each chosen edge with the transform set to device pixels, restoring the painter afterwards.
 */
#include "widgets/device_pixels.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace DevicePixels {

QRect covered(const QPainter &painter, const QRectF &rect)
{
    // Qt fills the pixels whose centres lie inside: each edge rounds on its own.
    const QRectF device = painter.deviceTransform().mapRect(rect);
    // At 150 %, a rect at x 1 of width 10 maps to 1.5 through 16.5, which rounds to 2 through 17,
    // 15 pixels wide.
    const QPoint topLeft(qRound(device.left()), qRound(device.top()));
    const QPoint end(qRound(device.right()), qRound(device.bottom()));
    // Width and height are the differences of the rounded edges; QRect(topLeft, bottomRight) would
    // count one pixel more.
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

int lineWidth(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    // Ratios of 1.25 and 1.5 give 1, while 2 and 2.5 give 2; the small epsilon keeps a ratio
    // stored just under 2 at 2, and ratios below 1, or no device, give 1.
    return qMax(1, int(std::floor(ratio + 1e-6)));
}

void drawEdges(QPainter &painter, const QRectF &rect, Qt::Edges edges, const QColor &colour,
               int ring)
{
    const int line = lineWidth(painter);
    // Ring n moves inward by n line widths, so at 200 % ring 1 starts 2 pixels inside.
    const int inset = ring * line;
    const QRect pixels = covered(painter, rect).adjusted(inset, inset, -inset, -inset);
    // A rect too small for the ring leaves nothing to draw.
    if (pixels.isEmpty())
        return;
    // The width is capped by the rect's size, so a thin rect gets lines no wider than itself.
    const int width = qMin(line, qMin(pixels.width(), pixels.height()));
    painter.save();
    // Drawn in device pixels: the transform takes the painter straight to the device.
    painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (edges & Qt::TopEdge)
        painter.fillRect(QRect(pixels.left(), pixels.top(), pixels.width(), width), colour);
    if (edges & Qt::BottomEdge)
        painter.fillRect(QRect(pixels.left(), pixels.bottom() - width + 1, pixels.width(), width),
                         colour);
    if (edges & Qt::LeftEdge)
        painter.fillRect(QRect(pixels.left(), pixels.top(), width, pixels.height()), colour);
    if (edges & Qt::RightEdge)
        painter.fillRect(QRect(pixels.right() - width + 1, pixels.top(), width, pixels.height()),
                         colour);
    // restore() brings back the world transform and the antialiasing hint.
    painter.restore();
}

void drawOutline(QPainter &painter, const QRectF &rect, const QColor &colour)
{
    drawEdges(painter, rect, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge, colour);
}

} // namespace DevicePixels
