#include "widgets/picture_button.h"

#include "widgets/asset_pictures.h"

#include <QPainter>

PictureButton::PictureButton(const QString &iconPath, const QString &toolTip, QWidget *parent)
    : QAbstractButton(parent), m_iconPath(iconPath)
{
    setToolTip(toolTip);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

PictureButton *PictureButton::withFace(const QString &faceText, QWidget *parent)
{
    auto *button = new PictureButton(QString(), QString(), parent);
    button->m_faceText = faceText;
    return button;
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = rect();
    if (!m_faceText.isEmpty()) {
        // A raised face in the window's greys, pressed while held.
        const bool down = isDown();
        painter.fillRect(r, down ? QColor(200, 200, 200) : QColor(236, 236, 236));
        painter.setPen(down ? QColor(120, 120, 120) : QColor(255, 255, 255));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(down ? QColor(255, 255, 255) : QColor(110, 110, 110));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.setPen(Qt::black);
        QFont f = font();
        f.setPixelSize(12);
        painter.setFont(f);
        painter.drawText(r.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, m_faceText);
        return;
    }
    // Read at the first paint: the pictures of hidden buttons are not read at start.
    if (m_pixmap.isNull() && !m_iconPath.isEmpty()) {
        m_pixmap = AssetPictures::load(m_iconPath, devicePixelRatioF());
        m_iconPath.clear();
    }
    if (!m_pixmap.isNull())
        painter.drawPixmap(r, m_pixmap);
}
