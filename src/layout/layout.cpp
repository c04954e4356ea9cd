/*
 * Holds the layout state for one print: chosen paper, picture size, magnification, position and
 * the shared and per-printer tables of paper corrections. Paper-list signals keep both correction
 * tables' rows in step with the list and the current index pointing at the same paper. setPaper
 * rebuilds the preview and re-reads the position from where the picture stands on screen, so the
 * picture keeps its place. Positions are committed in m_position, shown apart in m_dragPlace while
 * a drag runs, and m_startPlace holds a placement until a scale exists. printValues and jobValues
 * gather the result into a print job.
 */
#include "layout/layout.h"

#include "base/number_rules.h"
#include "layout/layout_rules.h"
#include "picture/preview_fit.h"

Layout::Layout(QObject *parent) : QObject(parent)
{
    // Working corrections start as the text "0" in every column.
    for (int i = 0; i < PaperCorrections::Columns; ++i)
        m_workingCorrections[i] = ShownNumber(QStringLiteral("0"));
    const QStringList &records = PaperCatalogue::records();
    for (int row = 0; row < PaperCatalogue::Count; ++row) {
        m_corrections.setRowName(row, PaperCatalogue::rowName(records.at(row)));
        for (int column = 0; column < PaperCorrections::Columns; ++column)
            m_corrections.setText(row, column, QStringLiteral("0"));
    }
    // Papers of the list past the catalogue get a row of the shared table, named from their
    // record.
    for (int row = PaperCatalogue::Count; row < m_papers.count(); ++row)
        m_corrections.insertRow(row, PaperCatalogue::rowName(m_papers.record(row)));
    connect(&m_papers, &PaperList::paperInserted, this, &Layout::paperInserted);
    connect(&m_papers, &PaperList::paperRemoved, this, &Layout::paperRemoved);
    // Renames the paper's row in both tables; when it is the current paper, setPaper runs again so
    // the preview follows the changed record.
    connect(&m_papers, &PaperList::paperChanged, this, [this](int index) {
        const QString name = PaperCatalogue::rowName(m_papers.record(index));
        m_corrections.setRowName(index, name);
        m_printerCorrections.setRowName(index, name);
        if (index == m_paper)
            setPaper(index);
    });
    // The current paper's row of corrections is mirrored into the working values.
    connect(&m_corrections, &PaperCorrections::changed, this, [this](int row, int column) {
        // Edits to other rows reach the working values only once ApplyPaperAdjust runs for them.
        if (row == m_paper)
            setWorkingCorrection(column, m_corrections.text(row, column));
    });
}

// Only stored: the values take effect at the next setPaper, which lays the preview out with them.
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
    // The current index moves with its paper: current 3 and an insert at 2 or at 3 both make it 4.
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
        // With m_paper at −1 first, a rejected index leaves no row of another paper named as
        // current.
        setPaper(qMax(0, m_sixteenPaper));
    }
}

QString Layout::paperRecord() const
{
    return m_papers.record(m_paper);
}

void Layout::setPaper(int index)
{
    // An index out of range changes nothing and emits nothing.
    if (index < 0 || index >= m_papers.count())
        return;
    // Where the picture stands on the screen, at the scale of the paper before.
    const QPointF placed(placedLeftMm(), placedTopMm());
    // `placed` was read above, before m_preview changes the scale it depends on.
    m_paper = index;
    // Only catalogue papers are remembered as the one to fall back to.
    if (index < PaperCatalogue::Count)
        m_sixteenPaper = index;
    m_preview = PaperCatalogue::layoutFor(m_papers.record(index), m_papers.stampCorner(index),
                                          m_innerHeightMm, m_previewAreaLeftMm);
    m_labelSize = {ShownNumber(m_preview.widthText), ShownNumber(m_preview.heightText)};
    // The record's sizes are whole millimetres, which the labels write exactly.
    m_paperSize = QSizeF(m_labelSize[0].number(), m_labelSize[1].number());
    emit paperChanged(index);
    emit paperSizeChanged();
    m_flap = ShownNumber(m_preview.flapText);
    // The picture keeps its place on the screen: the position follows it.
    m_startPlace.reset();
    // The old on-screen placement is read at the new scale, so the position numbers change and the
    // picture does not move.
    readPosition(placed);
    // The placed size is recomputed for the new paper's scale.
    applySizeRule();
}

void Layout::keepPrintedPaperSize(const PrintJob::Description &job)
{
    // Only the label sizes change, not m_paperSize; with neither label given nothing is emitted.
    if (!job.paperWidthLabel && !job.paperHeightLabel)
        return;
    if (job.paperWidthLabel)
        m_labelSize[0] = ShownNumber(*job.paperWidthLabel);
    if (job.paperHeightLabel)
        m_labelSize[1] = ShownNumber(*job.paperHeightLabel);
    emit paperSizeChanged();
}

void Layout::setWorkingCorrection(int column, const QString &text)
{
    // An unchanged text emits nothing.
    if (m_workingCorrections[column].text() == text)
        return;
    m_workingCorrections[column] = ShownNumber(text);
    emit workingCorrectionChanged(column);
}

// Copies the current paper's row of shared corrections into the working values; only changed
// columns emit.
void Layout::ApplyPaperAdjust()
{
    if (m_paper < 0 || m_paper >= m_papers.count())
        return;
    for (int column = 0; column < PaperCorrections::Columns; ++column)
        setWorkingCorrection(column, m_corrections.text(m_paper, column));
}

void Layout::setTextImg1Ichi(int i, const QString &text)
{
    // Typing the text already shown starts nothing, not even during a drag.
    if (TextImg1Ichi(i) == text)
        return;
    takePosition(i, ShownNumber(text));
}

void Layout::takePosition(int i, const ShownNumber &value)
{
    // During a drag a typed value only moves the shown drag place; dropDragged commits it.
    if (m_dragPlace)
        showDragPlace(i, value);
    else
        movePosition(i, value);
}

void Layout::movePosition(int i, const ShownNumber &value)
{
    if (m_position[i] == value)
        return;
    // Any committed move ends a pending start placement.
    m_position[i] = value;
    // The picture stands at its position from now on, before any paper too.
    m_startPlace.reset();
    emit positionChanged(i);
    emit placedPictureChanged();
}

void Layout::showDragPlace(int i, const ShownNumber &value)
{
    // Only while a drag runs: m_dragPlace is dereferenced unchecked.
    if ((*m_dragPlace)[i] == value)
        return;
    (*m_dragPlace)[i] = value;
    emit positionChanged(i);
}

float Layout::placedMm(int i) const
{
    // A pending start placement wins over the position numbers, which are scaled into preview
    // millimetres.
    if (m_startPlace)
        return float(i == 0 ? m_startPlace->x() : m_startPlace->y());
    return float(m_position[i].number() * double(paperScale()));
}

void Layout::startPlacedPicture(float leftMm, float topMm)
{
    // With a scale the placement is read into numbers at once; otherwise it waits in m_startPlace,
    // which setPaper reads before resetting it.
    if (paperScale() > 0) {
        readPosition(QPointF(leftMm, topMm));
        return;
    }
    m_startPlace = QPointF(leftMm, topMm);
    emit placedPictureChanged();
}

void Layout::ReadPlacement()
{
    readPosition(QPointF(placedLeftMm(), placedTopMm()));
}

void Layout::readPosition(QPointF placedMm)
{
    const float scale = paperScale();
    // Each coordinate is converted at the current scale and rounded through single precision.
    const Position read{
        ShownNumber::fromSingle(LayoutRules::previewToPaper(float(placedMm.x()), scale)),
        ShownNumber::fromSingle(LayoutRules::previewToPaper(float(placedMm.y()), scale))};
    for (int i = 0; i < 2; ++i) {
        movePosition(i, read[i]);
        // During a drag the shown place follows too, so the texts show the read position.
        if (m_dragPlace)
            showDragPlace(i, read[i]);
    }
}

void Layout::centre(int i)
{
    // The print size as shown is centred, so the printed picture is.
    takePosition(i,
                 ShownNumber::fromDouble((m_labelSize[i].number() - m_sizes[2 + i].number()) / 2));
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
    const ShownNumber left = ShownNumber::fromSingle(float(previewLeftMm / scale));
    const ShownNumber top = ShownNumber::fromSingle(float(previewTopMm / scale));
    // The first call of a drag starts the drag place from the committed position.
    if (!m_dragPlace)
        m_dragPlace = m_position;
    showDragPlace(0, left);
    showDragPlace(1, top);
}

void Layout::dragBy(double acrossMm, double downMm)
{
    dragTo(double(placedLeftMm()) + acrossMm, double(placedTopMm()) + downMm);
}

void Layout::dropDragged()
{
    // The shown values are committed, rounded through single precision as other positions are.
    const Position shown = shownPosition();
    m_dragPlace.reset();
    // The texts may stay as they are; the picture moves to them all the same.
    for (int i = 0; i < 2; ++i)
        m_position[i] = ShownNumber::fromSingle(float(shown[i].number()));
    m_startPlace.reset();
    for (int i = 0; i < 2; ++i) {
        // Only a coordinate whose committed value differs from its shown text emits, so that text
        // is rewritten.
        if (m_position[i] != shown[i])
            emit positionChanged(i);
    }
    emit placedPictureChanged();
}

void Layout::dragEndedElsewhere()
{
    if (!m_dragPlace)
        return;
    // The picture stays where it is and the texts show its position again.
    const Position shown = *m_dragPlace;
    m_dragPlace.reset();
    for (int i = 0; i < 2; ++i) {
        if (m_position[i] != shown[i])
            emit positionChanged(i);
    }
}

std::optional<int> Layout::magnificationItem() const
{
    // Empty when the magnification is none of the list's items.
    return LayoutRules::magnificationItem(m_magnification.number());
}

void Layout::selectMagnification(int item)
{
    const QStringList items = LayoutRules::magnificationItems();
    if (item < 0 || item >= items.size())
        return;
    // The text changes and emits only for another item, but sizes are always recomputed.
    if (m_magnification.text() != items.at(item)) {
        m_magnification = ShownNumber(items.at(item));
        emit magnificationChanged(m_magnification.text());
    }
    applySizeRule();
    showPrintSize();
}

void Layout::applyMagnification(double magnification)
{
    // A value matching an item goes through that item, so the shown text is the item's own.
    if (const std::optional<int> item = LayoutRules::magnificationItem(magnification)) {
        selectMagnification(*item);
        return;
    }
    const ShownNumber shown = ShownNumber::fromDouble(magnification);
    if (m_magnification != shown) {
        m_magnification = shown;
        emit magnificationChanged(m_magnification.text());
    }
    applySizeRule();
    showPrintSize();
}

bool Layout::setMagnificationText(const QString &text)
{
    // Unreadable text returns false and leaves the magnification as it is.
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
    const QSizeF paper(m_labelSize[0].number(), m_labelSize[1].number());
    const QSizeF picture(m_sizes[0].number(), m_sizes[1].number());
    // A picture with no size leaves magnification and position as they are.
    if (picture.isEmpty())
        return;
    applyMagnification(LayoutRules::fitMagnification(paper, picture, MarginMm));
    // Centring comes after applyMagnification, which has already updated the print sizes centre
    // reads.
    centre(0);
    centre(1);
}

void Layout::setPictureSize(QSize pixels)
{
    // Both sides read the true size as rounded for display.
    m_sizes[0] = ShownNumber(PreviewFit::trueSizeText(pixels.width()));
    m_sizes[1] = ShownNumber(PreviewFit::trueSizeText(pixels.height()));
    // Both read the true size as rounded for display.
    applySizeRule();
    showPrintSize();
}

void Layout::applySizeRule()
{
    const LayoutRules::PlacedSize size = LayoutRules::sizeRule(
        m_sizes[0].number(), m_sizes[1].number(), paperScale(), m_magnification.number());
    m_placedWidth = size.width;
    m_placedHeight = size.height;
    emit placedPictureChanged();
}

void Layout::showPrintSize()
{
    // Print sizes across and down go to m_sizes[2] and m_sizes[3], which centre uses.
    m_sizes[2] =
        ShownNumber(LayoutRules::printSizeText(m_sizes[0].number(), m_magnification.number()));
    m_sizes[3] =
        ShownNumber(LayoutRules::printSizeText(m_sizes[1].number(), m_magnification.number()));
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
    // The printer's own table when it has one, else the shared table.
    return m_printerCorrections.inForce(printer, m_corrections);
}

PrintJob::LayoutValues Layout::jobValues(const QString &printer) const
{
    PrintJob::LayoutValues values = printValues(printer);
    // A printer without its own rows prints the current paper's saved shared row, not the working
    // values, which may hold unsaved edits.
    if (m_paper >= 0 && m_paper < m_papers.count() && !m_printerCorrections.own(printer)) {
        values.adjustV =
            ShownNumber(m_corrections.text(m_paper, PaperCorrections::Vertical)).number();
        values.adjustH =
            ShownNumber(m_corrections.text(m_paper, PaperCorrections::Horizontal)).number();
    }
    return values;
}

PrintJob::LayoutValues Layout::printValues(const QString &printer) const
{
    PrintJob::LayoutValues values;
    values.paperIndex = m_paper;
    values.paperRecord = paperRecord();
    values.paperMedia = m_papers.media(m_paper);
    values.stampCorner = m_papers.stampCorner(m_paper);
    values.paperSize = m_paperSize;
    values.paperWidth = m_labelSize[0].number();
    values.paperHeight = m_labelSize[1].number();
    values.adjustV = m_workingCorrections[PaperCorrections::Vertical].number();
    values.adjustH = m_workingCorrections[PaperCorrections::Horizontal].number();
    values.flap = m_flap.number();
    values.trueSize = QSizeF(m_sizes[0].number(), m_sizes[1].number());
    values.magnification = m_magnification.number();
    values.position = QPointF(m_position[0].number(), m_position[1].number());
    // Upside-down is read from the shared table unless the printer has its own rows below.
    values.upsideDown = m_corrections.upsideDown(m_paper);
    // The settings file's working values stay the shared set's: a printer's own rows
    // go to the job alone, read as they are taken.
    if (const PaperCorrections *own = m_printerCorrections.own(printer)) {
        values.adjustV = ShownNumber(own->text(m_paper, PaperCorrections::Vertical)).number();
        values.adjustH = ShownNumber(own->text(m_paper, PaperCorrections::Horizontal)).number();
        values.upsideDown = own->upsideDown(m_paper);
        values.scaleAcross = PrintJob::scaleFactor(own->scale(m_paper, PaperCorrections::Across));
        values.scaleDown = PrintJob::scaleFactor(own->scale(m_paper, PaperCorrections::Down));
    }
    return values;
}
