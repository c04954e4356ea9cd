#include "paper/paper_view.h"

#include "app/units.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

int px(double mm)
{
    return int(std::lround(Units::mmToPixels(mm)));
}

} // namespace

PlacedPicture::PlacedPicture(QWidget *canvas) : QWidget(canvas)
{
    setMouseTracking(true);
    place();
}

void PlacedPicture::setLeftMm(float mm)
{
    m_left = mm;
    place();
}

void PlacedPicture::setTopMm(float mm)
{
    m_top = mm;
    place();
}

void PlacedPicture::setSizeMm(float width, float height)
{
    m_width = width;
    m_height = height;
    place();
}

void PlacedPicture::setPicture(const QImage *picture)
{
    m_picture = picture;
    update();
}

void PlacedPicture::place()
{
    const int left = px(m_left);
    const int top = px(m_top);
    setGeometry(left, top, qMax(0, px(m_left + m_width) - left),
                qMax(0, px(m_top + m_height) - top));
    update();
}

void PlacedPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture && !m_picture->isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), *m_picture);
    }
    painter.setPen(QColor(0, 0, 0));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PlacedPicture::mousePressEvent(QMouseEvent *event)
{
    const QPointF twips = event->position() * Units::TwipsPerPixel;
    emit pressed(twips, event->button());
}

PaperView::PaperView(QWidget *parent) : QWidget(parent)
{
    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("Picture2Canvas"));
    m_canvas->setMouseTracking(true);
    m_image1 = new PlacedPicture(m_canvas);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_stamp = new QLabel(m_canvas);
    m_stamp->setObjectName(QStringLiteral("ShapeKitte"));
    m_stamp->setPixmap(QPixmap(QStringLiteral(":/stamp.png")));
    m_stamp->setScaledContents(true);
    // The stamp takes no part in dragging: events pass to the paper beneath.
    m_stamp->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stamp->raise();
    setMouseTracking(true);
}

QPointF PaperView::pixelsToInnerMm(QPointF pixels)
{
    return QPointF(Units::pixelsToMm(pixels.x()), Units::pixelsToMm(pixels.y()));
}

void PaperView::setRectMm(const QRectF &outer)
{
    m_rect = outer;
    const int left = px(outer.left());
    const int top = px(outer.top());
    setGeometry(left, top, px(outer.right()) - left, px(outer.bottom()) - top);
    // The border lies inside the paper's size.
    m_canvas->setGeometry(1, 1, qMax(0, width() - 2), qMax(0, height() - 2));
}

void PaperView::setStampRectMm(const QRectF &inner)
{
    m_stampRect = inner;
    const int left = px(inner.left());
    const int top = px(inner.top());
    m_stamp->setGeometry(left, top, px(inner.right()) - left, px(inner.bottom()) - top);
}

void PaperView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0, 0, 0));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
