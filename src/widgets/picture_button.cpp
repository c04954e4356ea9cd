#include "widgets/picture_button.h"

#include "widgets/asset_pictures.h"
#include "widgets/device_pixels.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

PictureButton::PictureButton(const QString &iconPath, const QString &toolTip, QWidget *parent)
    : QAbstractButton(parent), m_iconPath(iconPath)
{
    setToolTip(toolTip);
    // A screen reader says what the tooltip shows; a picture has no text of its own.
    setAccessibleName(toolTip);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    // Reached with Tab; a click leaves the focus where it was, as before.
    setFocusPolicy(Qt::TabFocus);
}

PictureButton *PictureButton::withFace(const QString &faceText, QWidget *parent)
{
    auto *button = new PictureButton(QString(), QString(), parent);
    button->m_faceText = faceText;
    button->setAccessibleName(faceText);
    return button;
}

QFont PictureButton::faceFont(QFont base, int faceHeight)
{
    // 12 pixels where the face is tall enough; smaller on a low face, so the text is whole.
    int pixels = 12;
    base.setPixelSize(pixels);
    while (pixels > 8 && QFontMetrics(base).height() > faceHeight - 2)
        base.setPixelSize(--pixels);
    return base;
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    // Space is the button's own key; Enter works as on the dialog's buttons.
    if (!event->isAutoRepeat() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PictureButton::paintFocus(QPainter &painter)
{
    if (!hasFocus())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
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
        DevicePixels::drawEdges(painter, r, Qt::TopEdge | Qt::LeftEdge,
                                down ? QColor(120, 120, 120) : QColor(255, 255, 255));
        DevicePixels::drawEdges(painter, r, Qt::BottomEdge | Qt::RightEdge,
                                down ? QColor(255, 255, 255) : QColor(110, 110, 110));
        painter.setPen(Qt::black);
        painter.setFont(faceFont(font(), r.height()));
        painter.drawText(r.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, m_faceText);
        paintFocus(painter);
        return;
    }
    // Read at the first paint: the pictures of hidden buttons are not read at start.
    if (m_pixmap.isNull() && !m_iconPath.isEmpty()) {
        m_pixmap = AssetPictures::load(m_iconPath, devicePixelRatioF());
        m_iconPath.clear();
    }
    if (!m_pixmap.isNull())
        painter.drawPixmap(r, m_pixmap);
    paintFocus(painter);
}
