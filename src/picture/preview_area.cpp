/*
 * Builds the preview area: a picture child and a one-pixel red bar laid inside a two-pixel sunken
 * frame, with the area passing drops of local files on through filesDropped. The bar's top is kept
 * in single precision in m_barTop so that each resize lays the bar again across the new width. A
 * drag is taken only while it carries at least one local file, checked on entering, on every move
 * and on the drop.
 */
#include "picture/preview_area.h"

#include "picture/preview_image.h"
#include "widgets/device_pixels.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <cmath>

PreviewArea::PreviewArea(QWidget *parent) : QWidget(parent)
{
    // Placed at the inner corner, so the picture's own rectangle is counted in inner pixels; it
    // stays hidden until the window shows it.
    m_imageSource = new PreviewImage(QPoint(Border, Border), this);
    m_imageSource->setObjectName(QStringLiteral("ImageSource"));
    m_imageSource->setMouseTracking(true);
    m_imageSource->hide();

    // One pixel of pure red across the whole area, above the picture.
    m_shapeBar = new QWidget(this);
    m_shapeBar->setObjectName(QStringLiteral("ShapeBar"));
    m_shapeBar->setAutoFillBackground(true);
    QPalette palette = m_shapeBar->palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 0));
    m_shapeBar->setPalette(palette);
    // The bar never takes the mouse: movement and clicks over it reach the picture or the area
    // below.
    m_shapeBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shapeBar->hide();

    setMouseTracking(true);
    setAcceptDrops(true);
}

void PreviewArea::setBarTopPx(float top)
{
    m_barTop = top;
    // The top is rounded to a whole pixel and moved past the border, e.g. 10.5 gives row 13; the
    // bar spans the full width, which is why a resize sets it again.
    m_shapeBar->setGeometry(0, Border + int(std::lround(top)), width(), 1);
    m_shapeBar->raise();
}

void PreviewArea::resizeEvent(QResizeEvent *)
{
    // Reapplies the stored top so the bar follows the area's new width.
    setBarTopPx(m_barTop);
}

void PreviewArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 255));
    // A sunken frame of two lines; the inner pixels start inside it.
    DevicePixels::drawEdges(painter, rect(), Qt::TopEdge | Qt::LeftEdge, QColor(128, 128, 128));
    DevicePixels::drawEdges(painter, rect(), Qt::BottomEdge | Qt::RightEdge, QColor(255, 255, 255));
    // Inset by one pixel: the darker inner line sits inside the outer grey and white one.
    DevicePixels::drawEdges(painter, rect(), Qt::TopEdge | Qt::LeftEdge, QColor(64, 64, 64), 1);
    DevicePixels::drawEdges(painter, rect(), Qt::BottomEdge | Qt::RightEdge, QColor(212, 208, 200),
                            1);
}

QStringList PreviewArea::droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    // Links that are not local files are skipped, so a drop of web links alone gives an empty list
    // and is refused.
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

void PreviewArea::dragEnterEvent(QDragEnterEvent *event)
{
    // Only file lists are taken; dragged text and the placed picture are not.
    if (droppedFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void PreviewArea::dragMoveEvent(QDragMoveEvent *event)
{
    // Every move is checked again, or the cursor would show a drop that dropEvent then refuses.
    if (droppedFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void PreviewArea::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(files);
}
