/*
 * Shrinks a control's font one pixel at a time until its text fits the room the current style
 * leaves for text, stopping at 8 pixels even if it still does not fit. Each control type measures
 * its own room and hands a fit test to the shared shrink loop. The font is always set back on the
 * control, even when no step was taken.
 */
#include "widgets/text_fit.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace TextFit {

namespace {

constexpr int SmallestPixelSize = 8;

template <typename Fits> void shrink(QWidget *control, Fits fits)
{
    QFont font = control->font();
    // A font given in points has pixelSize -1, so the resolved size is read and made explicit; a
    // 12 px font that fits at 10 px ends after two steps.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    font.setPixelSize(pixels);
    while (pixels > SmallestPixelSize && !fits(QFontMetrics(font)))
        font.setPixelSize(--pixels);
    control->setFont(font);
}

} // namespace

void shrinkToFit(QLabel *label)
{
    const QRect room = label->contentsRect();
    shrink(label, [label, room](const QFontMetrics &metrics) {
        if (!label->wordWrap())
            return metrics.height() <= room.height();
        // The 100000-pixel height leaves the height unbounded, so the bounding rectangle tells how
        // tall the wrapped text really is at the room's width.
        const QRect text =
            metrics.boundingRect(QRect(0, 0, room.width(), 100000),
                                 int(label->alignment()) | Qt::TextWordWrap, label->text());
        return text.height() <= room.height() && text.width() <= room.width();
    });
}

void shrinkToFit(QLineEdit *box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    // The frame width counts only when a frame is drawn, so the contents rectangle is the inner
    // text area; the text margins are then removed from it too.
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect room = box->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                           .marginsRemoved(box->textMargins());
    shrink(box, [room](const QFontMetrics &metrics) { return metrics.height() <= room.height(); });
}

void shrinkToFit(QComboBox *list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.rect = list->rect();
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    const QRect room = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, list);
    shrink(list, [room](const QFontMetrics &metrics) { return metrics.height() <= room.height(); });
}

void shrinkToWidth(QLabel *label, int width)
{
    shrink(label, [label, width](const QFontMetrics &metrics) {
        return metrics.horizontalAdvance(label->text()) <= width;
    });
    // Resized after shrinking, so the label's size follows the smaller font.
    label->adjustSize();
}

} // namespace TextFit
