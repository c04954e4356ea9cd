/*
 * Keeps the picture widget's rectangle in float inner pixels and puts the widget at rounded edges.
 * Unstretched, the picture is drawn at its natural size; stretched, a smooth-scaled pixmap is
 * drawn, cached against the picture's cacheKey and the size in device pixels.
 */
#include "picture/preview_image.h"

#include <QPainter>
#include <cmath>

PreviewImage::PreviewImage(QPoint innerOrigin, QWidget *area) : QWidget(area), m_origin(innerOrigin)
{
    place();
}

void PreviewImage::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    m_scaled = QPixmap();
    if (!m_stretch)
        takeNaturalSize();
    update();
}

void PreviewImage::setFinerPicture(QImage picture)
{
    // When the cached copy shows the current picture, it is relabelled with the new picture's key,
    // so painting keeps it instead of scaling the finer picture again.
    const bool sameLook = !m_scaled.isNull() && m_scaledKey == m_picture.cacheKey();
    m_picture = std::move(picture);
    if (sameLook)
        m_scaledKey = m_picture.cacheKey();
    else
        m_scaled = QPixmap();
    if (!m_stretch)
        takeNaturalSize();
    update();
}

void PreviewImage::setStretch(bool on)
{
    m_stretch = on;
    if (!on)
        takeNaturalSize();
}

void PreviewImage::takeNaturalSize()
{
    const QSize natural = m_picture.size();
    m_width = float(natural.width());
    m_height = float(natural.height());
    place();
}

void PreviewImage::setRectPx(float left, float top, float width, float height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    place();
}

void PreviewImage::place()
{
    // Both edges are rounded rather than the size, e.g. left 10.4 and width 20.3 give 10 to 31,
    // width 21, so touching rectangles never leave a gap.
    const int left = int(std::lround(m_left));
    const int top = int(std::lround(m_top));
    setGeometry(m_origin.x() + left, m_origin.y() + top,
                qMax(0, int(std::lround(m_left + m_width)) - left),
                qMax(0, int(std::lround(m_top + m_height)) - top));
    update();
}

void PreviewImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull() || width() == 0 || height() == 0)
        return;
    QPainter painter(this);
    if (!m_stretch) {
        painter.drawImage(0, 0, m_picture);
        return;
    }
    // Scaling to device pixels keeps the copy sharp on high-density screens; the ratio set below
    // draws it back at the widget's size.
    const QSize target = size() * devicePixelRatioF();
    if (m_scaled.isNull() || m_scaled.size() != target || m_scaledKey != m_picture.cacheKey()) {
        m_scaled = QPixmap::fromImage(
            m_picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(devicePixelRatioF());
        m_scaledKey = m_picture.cacheKey();
    }
    painter.drawPixmap(0, 0, m_scaled);
}
