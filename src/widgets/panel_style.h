#pragma once

#include <QRect>

class QLabel;
class QWidget;

// Shared look of the two panels and the window: title strips and labels at twip places.
namespace PanelStyle {

// A dark grey strip with light green text in a proportional Gothic at 12 pt.
QLabel *titleStrip(const QString &text, const QRect &twips, QWidget *parent);
// A plain label at a twip position, sized to its text.
QLabel *label(const QString &text, int leftTwips, int topTwips, QWidget *parent);

} // namespace PanelStyle
