// The paper, the placed picture's size and position, magnification and centring.
#include "app/layout_state.h"
#include "app/main_window.h"
#include "base/number_rules.h"
#include "base/units.h"
#include "paper/adjust_panel.h"
#include "paper/paper_catalogue.h"
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

using NumberRules::textToNumber;

// The preview layout for the chosen paper is computed here directly from the catalogue. The order
// matters: the size rule runs with the new scale first, then the position is read back from the
// preview.
void Form1::ComboP_Click()
{
    const int i = ComboP->currentIndex();
    // The index is -1 when the list is empty or nothing is selected, and then nothing changes.
    if (i < 0)
        return;
    if (PictureAdjust)
        PictureAdjust->moveMarkerToRow(i);

    const PaperCatalogue::PreviewLayout layout =
        PaperCatalogue::layoutFor(i, innerHeightMm(), previewAreaLeftMm());
    // m_paperScale converts paper millimetres to preview millimetres. applySizeRule, ReadPlacement
    // and TextImg1Ichi_Change all depend on it.
    m_paperScale = layout.paperScale;
    LabelSize[0]->setText(layout.widthText);
    LabelSize[1]->setText(layout.heightText);
    TextIchi[3]->setText(layout.flapText);

    Picture2->setRectMm(layout.paper);
    // The shadow lies 1 mm right of and below the paper.
    Label4->setGeometry(Picture2->geometry().translated(
        qRound(Units::mmToPixels(layout.shadow.left() - layout.paper.left())),
        qRound(Units::mmToPixels(layout.shadow.top() - layout.paper.top()))));
    Label4->stackUnder(Picture2);
    Picture2->setStampRectMm(layout.stamp);
    Picture2->shapeKitte()->setVisible(layout.stampVisible);

    applySizeRule();
    ReadPlacement();
}

void Form1::applySizeRule()
{
    const LayoutRules::PlacedSize size = LayoutRules::sizeRule(
        LabelPicsize[0]->text(), LabelPicsize[1]->text(), m_paperScale, m_magnification);
    Picture2->image1()->setSizeMm(size.width, size.height);
}

void Form1::ReadPlacement()
{
    // The picture's preview position is divided back to paper millimetres. For example, 15 mm in
    // the preview at scale 0.5 reads as 30 mm on paper.
    m_imagePosX = LayoutRules::previewToPaper(Picture2->image1()->leftMm(), m_paperScale);
    m_imagePosY = LayoutRules::previewToPaper(Picture2->image1()->topMm(), m_paperScale);
    ShowPlacement();
}

void Form1::ShowPlacement()
{
    TextImg1Ichi[0]->showValue(NumberRules::singleToText(m_imagePosX));
    TextImg1Ichi[1]->showValue(NumberRules::singleToText(m_imagePosY));
}

void Form1::ComboIbai_Click()
{
    // With no current item, the previous magnification text is kept and put back into the box.
    if (ComboIbai->currentIndex() >= 0)
        m_magnification = ComboIbai->itemText(ComboIbai->currentIndex());
    ComboIbai->setEditText(m_magnification);
    applySizeRule();
    showPrintSize();
}

void Form1::applyMagnification(double magnification)
{
    // A value that matches a list item goes through the list selection. Any other value is written
    // as text into the box.
    if (const std::optional<int> item = LayoutRules::magnificationItem(magnification)) {
        selectMagnification(*item);
        return;
    }
    // Not an item: the list keeps its selection, which is what older readers of the
    // settings get; the box shows the magnification in force.
    m_magnification = NumberRules::doubleToText(magnification);
    ComboIbai->setEditText(m_magnification);
    applySizeRule();
    showPrintSize();
}

bool Form1::setMagnificationText(const QString &text)
{
    const std::optional<double> m = LayoutRules::readMagnification(text);
    // Unreadable text restores the box to the magnification in force and is reported as not taken.
    if (!m) {
        ComboIbai->setEditText(m_magnification);
        return false;
    }
    applyMagnification(*m);
    return true;
}

void Form1::FitToPaper()
{
    // A few millimetres stay free: printers rarely print to the very edge.
    constexpr double MarginMm = 3;
    const QSizeF paper(textToNumber(LabelSize[0]->text()), textToNumber(LabelSize[1]->text()));
    const QSizeF picture(textToNumber(LabelPicsize[0]->text()),
                         textToNumber(LabelPicsize[1]->text()));
    // QSizeF::isEmpty is true when either side is zero or less, for example when a size label did
    // not parse. Nothing is fitted then.
    if (picture.isEmpty())
        return;
    applyMagnification(LayoutRules::fitMagnification(paper, picture, MarginMm));
    // Centred as the two centring buttons do, from the print size as shown.
    TextImg1Ichi[0]->showValue(
        NumberRules::doubleToText((paper.width() - textToNumber(LabelPicsize[2]->text())) / 2));
    TextImg1Ichi[1]->showValue(
        NumberRules::doubleToText((paper.height() - textToNumber(LabelPicsize[3]->text())) / 2));
}

void Form1::showPrintSize()
{
    // Both labels are computed from one copy of the current magnification text.
    const QString m = m_magnification;
    LabelPicsize[2]->setText(LayoutRules::printSizeText(LabelPicsize[0]->text(), m));
    LabelPicsize[3]->setText(LayoutRules::printSizeText(LabelPicsize[1]->text(), m));
}

void Form1::TextImg1Ichi_Change(int)
{
    // While a drag is in progress, the position boxes are being written from the drag, so they
    // must not move the picture back.
    if (m_dragging)
        return;
    PlacedPicture *image = Picture2->image1();
    // Paper millimetres are multiplied by m_paperScale for the preview. For example, 30 mm at
    // scale 0.5 places the picture 15 mm in.
    image->setLeftMm(float(textToNumber(TextImg1Ichi[0]->text()) * double(m_paperScale)));
    image->setTopMm(float(textToNumber(TextImg1Ichi[1]->text()) * double(m_paperScale)));
}

void Form1::Command1_Click(int index)
{
    hideHoverMask();
    switch (index) {
    case 0:
        RotatePicture();
        break;
    case 1:
        // Centring across takes half of the paper width minus the print width. For example, paper
        // 297 and print 200 give 48.5.
        TextImg1Ichi[0]->showValue(NumberRules::doubleToText(
            (textToNumber(LabelSize[0]->text()) - textToNumber(LabelPicsize[2]->text())) / 2));
        TextImg1Ichi[0]->setFocus(Qt::OtherFocusReason);
        break;
    case 2:
        TextImg1Ichi[1]->showValue(NumberRules::doubleToText(
            (textToNumber(LabelSize[1]->text()) - textToNumber(LabelPicsize[3]->text())) / 2));
        TextImg1Ichi[1]->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}
