#pragma once

#include <QColor>
#include <QRect>
#include <QRectF>

class QPainter;

// Lines drawn in the screen's own pixels. At 125 % or 150 % a line one logical pixel
// wide falls across two device pixels, and at a widget's edge half of it lies outside
// the pixels the widget may paint: an outline loses whole edges. Placed on the device
// pixels that the widget's rectangle covers, every edge is whole and sharp.
namespace DevicePixels {

// The device pixels a painter's fill of rect (in its logical coordinates) covers.
QRect covered(const QPainter &painter, const QRectF &rect);

// The width of a line one logical pixel wide, in whole device pixels.
int lineWidth(const QPainter &painter);

// A frame on the outermost device pixels of rect, one logical pixel wide rounded
// down to whole device pixels (two at 200 %).
void drawOutline(QPainter &painter, const QRectF &rect, const QColor &colour);

// Lines along single edges of rect, inside it, as drawOutline draws them; ring 1 lies
// just inside ring 0, for a frame of two lines.
void drawEdges(QPainter &painter, const QRectF &rect, Qt::Edges edges, const QColor &colour,
               int ring = 0);

} // namespace DevicePixels
