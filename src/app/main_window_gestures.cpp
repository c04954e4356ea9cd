// The gestures on the paper: grabbing the placed picture and dragging it to a new
// place; and files dropped on the preview area.
#include "app/main_window.h"
#include "base/units.h"
#include "layout/layout.h"
#include "paper/paper_view.h"
#include "picture/preview_area.h"

#include <QDrag>
#include <QPainter>
#include <QPointer>

void Form1::connectGestures()
{
    // Handled after the drop event has returned, so that the file manager is not kept
    // waiting while a message box is open.
    connect(Picture1, &PreviewArea::filesDropped, this, &Form1::Picture1_OLEDragDrop,
            Qt::QueuedConnection);

    PlacedPicture *image = Picture2->image1();
    connect(image, &PlacedPicture::pressed, this,
            [this](QPointF posTwips, Qt::MouseButton) { Image1_MouseDown(posTwips); });
    connect(image, &PlacedPicture::dragStartRequested, this, &Form1::Image1_BeginDrag);
    connect(image, &PlacedPicture::draggedOver, this, &Form1::Image1_DragOver);
    connect(image, &PlacedPicture::dropped, this, &Form1::Picture2_DragDrop);
    connect(Picture2, &PaperView::draggedOver, this, &Form1::Picture2_DragOver);
    connect(Picture2, &PaperView::dropped, this, &Form1::Picture2_DragDrop);
    connect(Picture2, &PaperView::droppedOnStamp, this, &Form1::dragEndedElsewhere);
}

void Form1::Image1_MouseDown(QPointF posTwips)
{
    m_grabX = float(posTwips.x());
    m_grabY = float(posTwips.y());
    m_layout->ReadPlacement();
}

void Form1::Image1_BeginDrag()
{
    PlacedPicture *image = Picture2->image1();
    auto *drag = new QDrag(image);
    drag->setMimeData(PlacedPicture::dragData());
    // The picture stays in place; an outline of its size follows the pointer, a dotted
    // line one screen pixel wide, sharp on a high-density screen too.
    const qreal ratio = image->devicePixelRatioF();
    QPixmap outline(image->size().expandedTo(QSize(2, 2)) * ratio);
    outline.setDevicePixelRatio(ratio);
    outline.fill(Qt::transparent);
    {
        QPainter painter(&outline);
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.setPen(QPen(QColor(64, 64, 64), 0, Qt::DotLine));
        painter.drawRect(outline.rect().adjusted(0, 0, -1, -1));
    }
    drag->setPixmap(outline);
    drag->setHotSpot(
        QPoint(int(m_grabX / Units::TwipsPerPixel), int(m_grabY / Units::TwipsPerPixel)));

    const QPointer<Form1> self(this);
    drag->exec(Qt::MoveAction);
    if (self)
        dragEndedElsewhere();
}

void Form1::Picture2_DragOver(QPointF innerMm)
{
    // The would-be corner: the pointer less where the picture was grabbed.
    m_layout->dragTo(innerMm.x() - Units::dragTwipsToMm(m_grabX),
                     innerMm.y() - Units::dragTwipsToMm(m_grabY));
}

void Form1::Image1_DragOver(QPointF posTwips)
{
    m_layout->dragBy(Units::dragTwipsToMm(posTwips.x() - m_grabX),
                     Units::dragTwipsToMm(posTwips.y() - m_grabY));
}

void Form1::Picture2_DragDrop()
{
    PlacedPicture *image = Picture2->image1();
    image->hide();
    m_layout->dropDragged();
    image->show();
}

void Form1::dragEndedElsewhere()
{
    m_layout->dragEndedElsewhere();
}
