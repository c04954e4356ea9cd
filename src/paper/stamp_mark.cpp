#include "paper/stamp_mark.h"

#include "widgets/asset_pictures.h"

#include <QPainter>

namespace {

const QString StampPicture = QStringLiteral(":/stamp.png");

} // namespace

StampMark::StampMark(QWidget *parent) : QLabel(parent)
{
    m_single = AssetPictures::load(StampPicture);
    // What the label shows to accessibility and to anyone asking for its picture.
    setPixmap(m_single);
    setScaledContents(true);
}

const QPixmap &StampMark::pictureFor(qreal devicePixelRatio)
{
    // Above 100 % the single picture would be stretched and soft; the doubled one,
    // brought down to the mark's size, stays sharp.
    if (devicePixelRatio <= 1)
        return m_single;
    if (m_double.isNull())
        m_double = AssetPictures::load(StampPicture, 2);
    return m_double.isNull() ? m_single : m_double;
}

void StampMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), pictureFor(devicePixelRatioF()));
}
