#include "widgets/hover_mask.h"

#include <QPainter>

HoverMask::HoverMask(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void HoverMask::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The raster engine applies the AND against the pixels already painted beneath.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.fillRect(rect(), colour());
}
