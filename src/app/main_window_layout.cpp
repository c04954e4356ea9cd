// The controls of the layout and the layout itself, each showing the other: an edit of a
// control goes to the layout, a change of the layout is written into its controls.
#include "app/main_window.h"
#include "base/units.h"
#include "layout/layout.h"
#include "paper/adjust_panel.h"
#include "paper/paper_view.h"
#include "picture/preview_area.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void Form1::connectControls()
{
    // Each picture button reports its own index, so a single Command1_Click serves all of them.
    // The buttons are tracked for hover with true and the plain surfaces below with false.
    for (PictureButton *button : Command1) {
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { Command1_Click(button->index); });
        trackHover(button, true);
    }
    for (QWidget *surface :
         std::initializer_list<QWidget *>{this, Label3, LabelVVer0, Picture1,
                                          Picture1->imageSource(), Picture2, Picture2->canvas()})
        trackHover(surface, false);

    // A selection the layout made itself is not made again.
    connect(ComboP, &QComboBox::currentIndexChanged, this, [this](int index) {
        // When the layout changes the paper, showPaper sets this list's index, and that fires this
        // signal again. The comparison stops it from going back into setPaper.
        if (index != m_layout->paperIndex())
            m_layout->setPaper(index);
    });
    connect(ComboIbai, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when no item is current. The check against magnificationItem skips the
        // echo that showMagnification causes when it sets the index itself.
        if (index >= 0 && m_layout->magnificationItem() != index)
            selectMagnification(index);
    });
    // Picking the item that was selected before a typed magnification brings it back.
    connect(ComboIbai, &QComboBox::activated, this, [this](int index) {
        // activated also fires when the user picks the index that is already current, which
        // currentIndexChanged does not report. Comparing the text catches the case where a typed
        // value is in force.
        if (m_layout->magnification() != ComboIbai->itemText(index))
            selectMagnification(index);
    });
    // The bool from setMagnificationText is dropped here. Either way showMagnification rewrites
    // the box with the magnification the layout kept.
    connect(ComboIbai->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { setMagnificationText(ComboIbai->lineEdit()->text()); });
    // The hover mask is hidden before the fit, as Command1_Click does for the other buttons.
    connect(CommandFit, &QAbstractButton::clicked, this, [this] {
        hideHoverMask();
        FitToPaper();
    });
    // Each box passes its own index to the layout, for example 0 for the left position and 1 for
    // the top.
    for (LimitedLineEdit *box : TextImg1Ichi)
        connect(box, &QLineEdit::textChanged, this,
                [this, box](const QString &text) { m_layout->setTextImg1Ichi(box->index, text); });
    // Drag and drop is wired once the controls are connected.
    connectGestures();
}

// This is the reverse direction: each layout signal rewrites only the controls that show that part
// of the layout.
void Form1::connectLayout()
{
    connect(m_layout, &Layout::paperChanged, this, &Form1::showPaper);
    connect(m_layout, &Layout::placedPictureChanged, this, &Form1::showPlacedPicture);
    connect(m_layout, &Layout::positionChanged, this, [this](int i) {
        // When the box already holds the layout's text, such as the box whose own edit led here,
        // it is not written again.
        if (TextImg1Ichi[i]->text() != m_layout->TextImg1Ichi(i))
            TextImg1Ichi[i]->showValue(m_layout->TextImg1Ichi(i));
    });
    connect(m_layout, &Layout::magnificationChanged, this, &Form1::showMagnification);
    connect(m_layout, &Layout::sizesChanged, this, &Form1::showSizes);
    connect(m_layout, &Layout::captionChanged, Label1, &QLabel::setText);
}

void Form1::showPaper()
{
    const int i = m_layout->paperIndex();
    if (ComboP->currentIndex() != i)
        ComboP->setCurrentIndex(i);
    // PictureAdjust may not exist; its marker follows the paper row when it does.
    if (PictureAdjust)
        PictureAdjust->moveMarkerToRow(i);
    const PaperCatalogue::PreviewLayout &layout = m_layout->paperPreview();
    Picture2->setRectMm(layout.paper);
    // The shadow lies 1 mm right of and below the paper.
    Label4->setGeometry(Picture2->geometry().translated(
        qRound(Units::mmToPixels(layout.shadow.left() - layout.paper.left())),
        qRound(Units::mmToPixels(layout.shadow.top() - layout.paper.top()))));
    // Stacking the label under the paper keeps the shadow visible only along the paper's right and
    // bottom edges.
    Label4->stackUnder(Picture2);
    Picture2->setStampRectMm(layout.stamp);
    Picture2->shapeKitte()->setVisible(layout.stampVisible);
}

void Form1::showPlacedPicture()
{
    PlacedPicture *image = Picture2->image1();
    image->setLeftMm(m_layout->placedLeftMm());
    image->setTopMm(m_layout->placedTopMm());
    image->setSizeMm(m_layout->placedWidthMm(), m_layout->placedHeightMm());
}

void Form1::showMagnification()
{
    // A magnification that is no item leaves the list's selection as it was.
    const std::optional<int> item = m_layout->magnificationItem();
    // Setting the index fires currentIndexChanged, but the lambda there finds the item already
    // equal and does nothing.
    if (item && ComboIbai->currentIndex() != *item)
        ComboIbai->setCurrentIndex(*item);
    // The edit text is set after the index, because setting the index of an editable list replaces
    // the text with the item's own.
    ComboIbai->setEditText(m_layout->magnification());
}

void Form1::showSizes()
{
    for (int i = 0; i < int(LabelPicsize.size()); ++i)
        LabelPicsize[i]->setText(m_layout->LabelPicsize(i));
}

void Form1::selectPaper(int index)
{
    m_layout->setPaper(index);
}

void Form1::selectMagnification(int index)
{
    m_layout->selectMagnification(index);
    // This runs even when the layout did not change, so the box always returns to the
    // magnification in force.
    showMagnification();
}

bool Form1::setMagnificationText(const QString &text)
{
    // The box is rewritten afterwards whether or not the text was taken. On rejection that puts
    // the previous value back.
    const bool taken = m_layout->setMagnificationText(text);
    showMagnification();
    return taken;
}

void Form1::FitToPaper()
{
    m_layout->FitToPaper();
    showMagnification();
}

void Form1::Command1_Click(int index)
{
    hideHoverMask();
    // Index 0 turns the picture. Indexes 1 and 2 centre across or down and then focus the matching
    // position box. Any other index does nothing beyond hiding the mask.
    switch (index) {
    case 0:
        RotatePicture();
        break;
    case 1:
        m_layout->centreAcross();
        TextImg1Ichi[0]->setFocus(Qt::OtherFocusReason);
        break;
    case 2:
        m_layout->centreDown();
        TextImg1Ichi[1]->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}
