/*
 * Draws the paper preview as nested widgets: a PaperView with a white bordered face, an inner
 * canvas inset by one pixel, and on that canvas the placed picture with the stamp mark raised
 * above it. Positions are kept in millimetres and rounded to pixels through px whenever they are
 * set. A drag of the picture carries this process's id, and both the canvas and the picture accept
 * only a drag that carries it. The picture reports press, drag start, hover and drop through its
 * own signals. The canvas reports hover and drop through PaperView's signals, giving positions in
 * inner millimetres.
 */
#include "paper/paper_view.h"

#include "base/units.h"
#include "paper/stamp_mark.h"
#include "widgets/device_pixels.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

int px(double mm)
{
    // Rounds to the nearest whole pixel, with halves rounding away from zero.
    return int(std::lround(Units::mmToPixels(mm)));
}

const QString PlacementDragFormat = QStringLiteral("application/x-pelmo-placed-picture");

} // namespace

// The paper's inner drawing area: drags of the placed picture over the paper come
// here, except over the stamp mark, which takes no drop.
class PaperCanvas : public QWidget
{
  public:
    explicit PaperCanvas(PaperView *view) : QWidget(view), m_view(view) { setAcceptDrops(true); }

  protected:
    // Entering uses the same test as moving, so the drag is refused from its first event when it
    // is foreign or over the stamp.
    void dragEnterEvent(QDragEnterEvent *event) override { dragMoveEvent(event); }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        const QPoint at = event->position().toPoint();
        if (!PlacedPicture::isOwnDrag(event->mimeData()) || m_view->isOverStamp(at)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        // The position is in canvas pixels, which pixelsToInnerMm turns into the preview's inner
        // millimetres.
        emit m_view->draggedOver(PaperView::pixelsToInnerMm(event->position()));
    }

    void dropEvent(QDropEvent *event) override
    {
        if (!PlacedPicture::isOwnDrag(event->mimeData())) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        // A drop on the stamp is still accepted, but it reports droppedOnStamp instead of dropped.
        if (m_view->isOverStamp(event->position().toPoint()))
            emit m_view->droppedOnStamp();
        else
            emit m_view->dropped();
    }

  private:
    PaperView *m_view;
};

PlacedPicture::PlacedPicture(QWidget *canvas) : QWidget(canvas)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    // Sizes the widget from the zero rectangle that the members start with.
    place();
}

QMimeData *PlacedPicture::dragData()
{
    auto *data = new QMimeData;
    // The payload is the process id as decimal text. isOwnDrag compares it with its own id, so a
    // drag from another process is refused.
    data->setData(PlacementDragFormat, QByteArray::number(QCoreApplication::applicationPid()));
    return data;
}

bool PlacedPicture::isOwnDrag(const QMimeData *data)
{
    return data && data->hasFormat(PlacementDragFormat) &&
           data->data(PlacementDragFormat) ==
               QByteArray::number(QCoreApplication::applicationPid());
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

void PlacedPicture::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    update();
}

void PlacedPicture::place()
{
    const int left = px(m_left);
    const int top = px(m_top);
    // The right and bottom edges are rounded on their own rather than the size, so the picture
    // meets pixels the same way as anything else rounded at those millimetres. For example, an
    // edge at 10.4 px and a width of 10.2 px give 10 and 21, a width of 11, where a rounded width
    // would be 10. qMax keeps a negative size at zero.
    setGeometry(left, top, qMax(0, px(m_left + m_width) - left),
                qMax(0, px(m_top + m_height) - top));
    update();
}

void PlacedPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_picture);
    }
    // The outline is drawn after the picture so it stays visible when a picture fills the widget.
    DevicePixels::drawOutline(painter, rect(), QColor(0, 0, 0));
}

void PlacedPicture::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position();
    // The press position is in this widget's pixels and is given in twips from its top-left
    // corner.
    const QPointF twips = event->position() * Units::TwipsPerPixel;
    emit pressed(twips, event->button());
}

void PlacedPicture::mouseMoveEvent(QMouseEvent *event)
{
    // The drag starts once the pointer moves: a press and release in place leaves
    // the picture where it is.
    if (!m_pressAt || event->buttons() == Qt::NoButton)
        return;
    if ((event->position() - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressAt.reset();
    emit dragStartRequested();
}

void PlacedPicture::mouseReleaseEvent(QMouseEvent *)
{
    m_pressAt.reset();
}

void PlacedPicture::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void PlacedPicture::dragMoveEvent(QDragMoveEvent *event)
{
    if (!isOwnDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit draggedOver(event->position() * Units::TwipsPerPixel);
}

void PlacedPicture::dropEvent(QDropEvent *event)
{
    if (!isOwnDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit dropped();
}

PaperView::PaperView(QWidget *parent) : QWidget(parent)
{
    m_canvas = new PaperCanvas(this);
    m_canvas->setObjectName(QStringLiteral("Picture2Canvas"));
    m_canvas->setMouseTracking(true);
    m_image1 = new PlacedPicture(m_canvas);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_stamp = new StampMark(m_canvas);
    m_stamp->setObjectName(QStringLiteral("ShapeKitte"));
    // The stamp takes no part in dragging: events pass to the paper beneath.
    m_stamp->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The stamp is raised so that it is drawn over the placed picture, which was created before
    // it.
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
    // As with PlacedPicture::place, the edges are rounded rather than the size.
    setGeometry(left, top, px(outer.right()) - left, px(outer.bottom()) - top);
    // The border lies inside the paper's size.
    m_canvas->setGeometry(1, 1, qMax(0, width() - 2), qMax(0, height() - 2));
}

bool PaperView::isOverStamp(QPoint canvasPos) const
{
    // The point is in canvas coordinates, the stamp's parent. A hidden stamp never counts.
    return !m_stamp->isHidden() && m_stamp->geometry().contains(canvasPos);
}

void PaperView::setStampRectMm(const QRectF &inner)
{
    m_stampRect = inner;
    const int left = px(inner.left());
    const int top = px(inner.top());
    // inner is in the canvas's millimetres, because the stamp is a child of the canvas.
    m_stamp->setGeometry(left, top, px(inner.right()) - left, px(inner.bottom()) - top);
}

void PaperView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    DevicePixels::drawOutline(painter, rect(), QColor(0, 0, 0));
}
