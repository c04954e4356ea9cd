#include "picture/preview_area.h"

#include <QPainter>

PreviewArea::PreviewArea(QWidget *parent) : QWidget(parent)
{
    m_imageSource = new QWidget(this);
    m_imageSource->setObjectName(QStringLiteral("ImageSource"));
    m_imageSource->setMouseTracking(true);
    m_imageSource->hide();
    setMouseTracking(true);
}

void PreviewArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 255));
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
