#include "layout/layout.h"

#include "base/number_rules.h"
#include "layout/layout_rules.h"
#include "picture/preview_fit.h"

#include <QSizeF>

using NumberRules::textToNumber;

Layout::Layout(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < PaperCorrections::Columns; ++i)
        m_workingCorrections[i] = QStringLiteral("0");
    const QStringList &records = PaperCatalogue::records();
    for (int row = 0; row < PaperCatalogue::Count; ++row) {
        m_corrections.setRowName(row, PaperCatalogue::rowName(records.at(row)));
        for (int column = 0; column < PaperCorrections::Columns; ++column)
            m_corrections.setText(row, column, QStringLiteral("0"));
    }
    for (int row = PaperCatalogue::Count; row < m_papers.count(); ++row)
        m_corrections.insertRow(row, PaperCatalogue::rowName(m_papers.record(row)));
    connect(&m_papers, &PaperList::paperInserted, this, &Layout::paperInserted);
    connect(&m_papers, &PaperList::paperRemoved, this, &Layout::paperRemoved);
    connect(&m_papers, &PaperList::paperChanged, this, [this](int index) {
        const QString name = PaperCatalogue::rowName(m_papers.record(index));
        m_corrections.setRowName(index, name);
        m_printerCorrections.setRowName(index, name);
        if (index == m_paper)
            setPaper(index);
    });
    // The current paper's row of corrections is mirrored into the working values.
    connect(&m_corrections, &PaperCorrections::changed, this, [this](int row, int column) {
        if (row == m_paper)
            setWorkingCorrection(column, m_corrections.text(row, column));
    });
}

void Layout::setPreviewArea(double innerHeightMm, double previewAreaLeftMm)
{
    m_innerHeightMm = innerHeightMm;
    m_previewAreaLeftMm = previewAreaLeftMm;
}

void Layout::paperInserted(int index)
{
    const QString name = PaperCatalogue::rowName(m_papers.record(index));
    m_corrections.insertRow(index, name);
    m_printerCorrections.insertRow(index, name);
    if (m_paper >= index)
        ++m_paper;
}

void Layout::paperRemoved(int index)
{
    m_corrections.removeRow(index);
    m_printerCorrections.removeRow(index);
    if (m_paper > index) {
        --m_paper;
    } else if (m_paper == index) {
        // The paper in use is gone: back to the last of the sixteen.
        m_paper = -1;
        setPaper(qMax(0, m_sixteenPaper));
    }
}

QString Layout::paperRecord() const
{
    return m_papers.record(m_paper);
}

void Layout::setPaper(int index)
{
    if (index < 0 || index >= m_papers.count())
        return;
    m_paper = index;
    if (index < PaperCatalogue::Count)
        m_sixteenPaper = index;
    m_preview = PaperCatalogue::layoutFor(m_papers.record(index), m_papers.stampCorner(index),
                                          m_innerHeightMm, m_previewAreaLeftMm);
    m_labelSize = {m_preview.widthText, m_preview.heightText};
    emit paperChanged(index);
    emit paperSizeChanged();
    m_flap = m_preview.flapText;
    applySizeRule();
    ReadPlacement();
}

void Layout::keepPrintedPaperSize(const PrintJob::Description &job)
{
    if (!job.paperWidthLabel && !job.paperHeightLabel)
        return;
    if (job.paperWidthLabel)
        m_labelSize[0] = *job.paperWidthLabel;
    if (job.paperHeightLabel)
        m_labelSize[1] = *job.paperHeightLabel;
    emit paperSizeChanged();
}

void Layout::setWorkingCorrection(int column, const QString &text)
{
    if (m_workingCorrections[column] == text)
        return;
    m_workingCorrections[column] = text;
    emit workingCorrectionChanged(column);
}

void Layout::ApplyPaperAdjust()
{
    if (m_paper < 0 || m_paper >= m_papers.count())
        return;
    for (int column = 0; column < PaperCorrections::Columns; ++column)
        setWorkingCorrection(column, m_corrections.text(m_paper, column));
}

void Layout::setTextImg1Ichi(int i, const QString &text)
{
    if (m_position[i] == text)
        return;
    setPosition(i, text);
    if (!m_dragging)
        placeFromPosition();
}

void Layout::setPosition(int i, const QString &text)
{
    if (m_position[i] == text)
        return;
    m_position[i] = text;
    emit positionChanged(i);
}

void Layout::placeFromPosition()
{
    const double scale = double(paperScale());
    m_placedLeft = float(textToNumber(m_position[0]) * scale);
    m_placedTop = float(textToNumber(m_position[1]) * scale);
    emit placedPictureChanged();
}

void Layout::startPlacedPicture(float leftMm, float topMm)
{
    m_placedLeft = leftMm;
    m_placedTop = topMm;
    emit placedPictureChanged();
}

void Layout::ReadPlacement()
{
    m_imagePosX = LayoutRules::previewToPaper(m_placedLeft, paperScale());
    m_imagePosY = LayoutRules::previewToPaper(m_placedTop, paperScale());
    ShowPlacement();
}

void Layout::ShowPlacement()
{
    setTextImg1Ichi(0, NumberRules::singleToText(m_imagePosX));
    setTextImg1Ichi(1, NumberRules::singleToText(m_imagePosY));
}

void Layout::centre(int i)
{
    // The print size as shown is centred, so the printed picture is.
    setTextImg1Ichi(i, NumberRules::doubleToText(
                           (textToNumber(m_labelSize[i]) - textToNumber(m_sizes[2 + i])) / 2));
}

void Layout::centreAcross()
{
    centre(0);
}

void Layout::centreDown()
{
    centre(1);
}

void Layout::dragTo(double previewLeftMm, double previewTopMm)
{
    const double scale = double(paperScale());
    m_imagePosX = float(previewLeftMm / scale);
    m_imagePosY = float(previewTopMm / scale);
    m_dragging = true;
    ShowPlacement();
}

void Layout::dragBy(double acrossMm, double downMm)
{
    dragTo(double(m_placedLeft) + acrossMm, double(m_placedTop) + downMm);
}

void Layout::dropDragged()
{
    m_imagePosX = float(textToNumber(m_position[0]));
    m_imagePosY = float(textToNumber(m_position[1]));
    m_dragging = false;
    // The texts may stay as they are; the picture moves to them all the same.
    setPosition(0, NumberRules::singleToText(m_imagePosX));
    setPosition(1, NumberRules::singleToText(m_imagePosY));
    placeFromPosition();
}

void Layout::dragEndedElsewhere()
{
    if (!m_dragging)
        return;
    // Measured while the drag still holds the texts' changes back, so the picture stays
    // exactly where it is and the texts agree with it again.
    ReadPlacement();
    m_dragging = false;
}

std::optional<int> Layout::magnificationItem() const
{
    return LayoutRules::magnificationItem(textToNumber(m_magnification));
}

void Layout::selectMagnification(int item)
{
    const QStringList items = LayoutRules::magnificationItems();
    if (item < 0 || item >= items.size())
        return;
    if (m_magnification != items.at(item)) {
        m_magnification = items.at(item);
        emit magnificationChanged(m_magnification);
    }
    applySizeRule();
    showPrintSize();
}

void Layout::applyMagnification(double magnification)
{
    if (const std::optional<int> item = LayoutRules::magnificationItem(magnification)) {
        selectMagnification(*item);
        return;
    }
    const QString text = NumberRules::doubleToText(magnification);
    if (m_magnification != text) {
        m_magnification = text;
        emit magnificationChanged(m_magnification);
    }
    applySizeRule();
    showPrintSize();
}

bool Layout::setMagnificationText(const QString &text)
{
    const std::optional<double> m = LayoutRules::readMagnification(text);
    if (!m)
        return false;
    applyMagnification(*m);
    return true;
}

void Layout::FitToPaper()
{
    // A few millimetres stay free: printers rarely print to the very edge.
    constexpr double MarginMm = 3;
    const QSizeF paper(textToNumber(m_labelSize[0]), textToNumber(m_labelSize[1]));
    const QSizeF picture(textToNumber(m_sizes[0]), textToNumber(m_sizes[1]));
    if (picture.isEmpty())
        return;
    applyMagnification(LayoutRules::fitMagnification(paper, picture, MarginMm));
    centre(0);
    centre(1);
}

void Layout::setPictureSize(QSize pixels)
{
    m_sizes[0] = PreviewFit::trueSizeText(pixels.width());
    m_sizes[1] = PreviewFit::trueSizeText(pixels.height());
    // Both read the true size as rounded for display.
    applySizeRule();
    showPrintSize();
}

void Layout::applySizeRule()
{
    const LayoutRules::PlacedSize size =
        LayoutRules::sizeRule(m_sizes[0], m_sizes[1], paperScale(), m_magnification);
    m_placedWidth = size.width;
    m_placedHeight = size.height;
    emit placedPictureChanged();
}

void Layout::showPrintSize()
{
    m_sizes[2] = LayoutRules::printSizeText(m_sizes[0], m_magnification);
    m_sizes[3] = LayoutRules::printSizeText(m_sizes[1], m_magnification);
    emit sizesChanged();
}

void Layout::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
}

const PaperCorrections &Layout::correctionsFor(const QString &printer) const
{
    return m_printerCorrections.inForce(printer, m_corrections);
}

PrintJob::LayoutTexts Layout::jobTexts(const QString &printer) const
{
    PrintJob::LayoutTexts texts = printTexts(printer);
    if (m_paper >= 0 && m_paper < m_papers.count() && !m_printerCorrections.own(printer)) {
        texts.adjustV = m_corrections.text(m_paper, PaperCorrections::Vertical);
        texts.adjustH = m_corrections.text(m_paper, PaperCorrections::Horizontal);
    }
    return texts;
}

PrintJob::LayoutTexts Layout::printTexts(const QString &printer) const
{
    PrintJob::LayoutTexts texts;
    texts.paperIndex = m_paper;
    texts.paperRecord = paperRecord();
    texts.paperMedia = m_papers.media(m_paper);
    texts.stampCorner = m_papers.stampCorner(m_paper);
    texts.paperWidth = m_labelSize[0];
    texts.paperHeight = m_labelSize[1];
    texts.adjustV = m_workingCorrections[PaperCorrections::Vertical];
    texts.adjustH = m_workingCorrections[PaperCorrections::Horizontal];
    texts.flap = m_flap;
    texts.trueWidth = m_sizes[0];
    texts.trueHeight = m_sizes[1];
    texts.magnification = m_magnification;
    texts.pictureLeft = m_position[0];
    texts.pictureTop = m_position[1];
    texts.upsideDown = m_corrections.upsideDown(m_paper);
    // The settings file's working values stay the shared set's: a printer's own rows
    // go to the job alone.
    if (const PaperCorrections *own = m_printerCorrections.own(printer)) {
        texts.adjustV = own->text(m_paper, PaperCorrections::Vertical);
        texts.adjustH = own->text(m_paper, PaperCorrections::Horizontal);
        texts.upsideDown = own->upsideDown(m_paper);
        texts.scaleAcross = own->scale(m_paper, PaperCorrections::Across);
        texts.scaleDown = own->scale(m_paper, PaperCorrections::Down);
    }
    return texts;
}
