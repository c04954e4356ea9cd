/*
 * Builds panel labels at twip coordinates converted to pixels: title strips with a filled dark
 * background and fixed colours, and plain labels sized to their text.
 */
#include "widgets/panel_style.h"

#include "base/units.h"
#include "widgets/fonts.h"

#include <QLabel>

namespace PanelStyle {

QLabel *titleStrip(const QString &text, const QRect &twips, QWidget *parent)
{
    auto *strip = new QLabel(text, parent);
    strip->setGeometry(Units::twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // Without auto-fill the label stays transparent, and the Window colour set below would never
    // show.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, QColor(64, 64, 64));
    palette.setColor(QPalette::WindowText, QColor(192, 255, 192));
    strip->setPalette(palette);
    strip->setFont(Fonts::proportionalGothic(12));
    strip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    strip->setMouseTracking(true);
    return strip;
}

QLabel *label(const QString &text, int leftTwips, int topTwips, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Moved before adjustSize(), which sets only the size and keeps this position.
    l->move(Units::twipsToWholePixels(leftTwips), Units::twipsToWholePixels(topTwips));
    l->adjustSize();
    return l;
}

} // namespace PanelStyle
