#pragma once

#include "base/shown_number.h"
#include "paper/paper_catalogue.h"
#include "paper/paper_corrections.h"
#include "paper/paper_list.h"
#include "paper/printer_corrections.h"
#include "print/print_job.h"

#include <QObject>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>

// The layout of one picture on one paper: the paper, the picture's place and size on it,
// the magnification, where the picture came from, and the print-position corrections.
// Every figure is held as the text the program has always shown and written, with the
// number it reads as, read once when the text is taken (ShownNumber): figures the layout
// works out are written first, so they round the same wherever they are read. Windows and
// the settings file take the texts, the rules and the print job the numbers. Each value
// says when it changes.
class Layout : public QObject
{
    Q_OBJECT

  public:
    explicit Layout(QObject *parent = nullptr);

    // Where the paper preview is drawn: the window's inner height and the left edge of
    // the picture preview area, screen mm. Taken by the next paper change.
    void setPreviewArea(double innerHeightMm, double previewAreaLeftMm);

    // The papers of the list: the sixteen, the further ones and the user's own. Adding
    // or taking away a paper adds or takes away its row of corrections in every set.
    PaperList &papers() { return m_papers; }
    const PaperList &papers() const { return m_papers; }

    // The paper: an index of the list, -1 before the first is chosen. Choosing one,
    // even the current one, lays it out again; the picture keeps its place on the screen
    // and the position texts follow it.
    int paperIndex() const { return m_paper; }
    // The last of the sixteen chosen, which the settings file keeps; -1 before any.
    int sixteenPaperIndex() const { return m_sixteenPaper; }
    QString paperRecord() const;
    void setPaper(int index);
    const PaperCatalogue::PreviewLayout &paperPreview() const { return m_preview; }
    float paperScale() const { return m_preview.paperScale; }
    // The paper's width (0) and height (1), mm, as number texts and as numbers.
    QString LabelSize(int i) const { return m_labelSize[i].text(); }
    double paperSizeMm(int i) const { return m_labelSize[i].number(); }
    // A job on another paper than the catalogue's keeps that paper's size.
    void keepPrintedPaperSize(const PrintJob::Description &job);

    // The paper's flap, mm: the part of an envelope above its face.
    QString flap() const { return m_flap.text(); }
    double flapMm() const { return m_flap.number(); }
    // The working corrections of the current paper: its vertical, horizontal and
    // sender's (PaperCorrections' columns) as copied from its row, mm.
    QString workingCorrection(int column) const { return m_workingCorrections[column].text(); }
    double workingCorrectionMm(int column) const { return m_workingCorrections[column].number(); }
    void setWorkingCorrection(int column, const QString &text);
    // Copies the current paper's row of corrections into the working values.
    void ApplyPaperAdjust();
    // The shared corrections: every printer's that has none of its own.
    PaperCorrections &corrections() { return m_corrections; }
    const PaperCorrections &corrections() const { return m_corrections; }
    // The sets of the printers that have their own, by the printer's identity.
    PrinterCorrections &printerCorrections() { return m_printerCorrections; }
    const PrinterCorrections &printerCorrections() const { return m_printerCorrections; }
    // The set the printer of this identity prints with.
    const PaperCorrections &correctionsFor(const QString &printer) const;

    // The picture's left (0) and top (1) on the paper, mm, as the position boxes show
    // them: its position, or while it is dragged the would-be one. A new text moves the
    // picture, except while it is dragged.
    QString TextImg1Ichi(int i) const { return shownPosition()[i].text(); }
    void setTextImg1Ichi(int i, const QString &text);
    // The position: where the picture stands on the paper, mm, whatever a drag shows.
    double positionMm(int i) const { return m_position[i].number(); }
    // Where the placed picture stands on the paper preview, screen mm: the position at the
    // paper's scale, or before any paper the place it starts from.
    float placedLeftMm() const { return placedMm(0); }
    float placedTopMm() const { return placedMm(1); }
    float placedWidthMm() const { return m_placedWidth; }
    float placedHeightMm() const { return m_placedHeight; }
    // The place the picture starts from before any paper is laid out; a paper laid out
    // reads the position from it. With a paper, the picture moves there.
    void startPlacedPicture(float leftMm, float topMm);
    // The position read again from where the placed picture stands, as single-precision
    // texts.
    void ReadPlacement();
    // "中央(横)" and "中央(縦)": the picture's print size centred across or down the paper.
    void centreAcross();
    void centreDown();

    // Dragging: the position texts follow the would-be place while the placed picture
    // stays; a drop moves it there, a drag that ends elsewhere puts the texts back.
    bool dragging() const { return m_dragPlace.has_value(); }
    // The placed picture's would-be left and top on the preview, screen mm.
    void dragTo(double previewLeftMm, double previewTopMm);
    // Moved by this much from where the placed picture stands, screen mm.
    void dragBy(double acrossMm, double downMm);
    void dropDragged();
    void dragEndedElsewhere();

    // The magnification in force: an item of the list ("1.0") or a typed or fitted one
    // that is no item ("0.11"); and as a factor.
    QString magnification() const { return m_magnification.text(); }
    double magnificationFactor() const { return m_magnification.number(); }
    // The list item showing it, if any.
    std::optional<int> magnificationItem() const;
    void selectMagnification(int item);
    // A typed magnification (0.01 to 2.0); an item's value selects that item. Other
    // texts are refused and the magnification stays.
    bool setMagnificationText(const QString &text);
    // "用紙に合わせる": the largest magnification at which the picture fits inside the
    // paper with a margin, then centred on it.
    void FitToPaper();

    // The picture's true width (0) and height (1) and its print width (2) and height
    // (3), mm, as the size labels show them; "" (0) until a picture is measured.
    QString LabelPicsize(int i) const { return m_sizes[i].text(); }
    double pictureSizeMm(int i) const { return m_sizes[i].number(); }
    // A picture of this many pixels: its true size, and from it the print size and the
    // placed picture's size.
    void setPictureSize(QSize pixels);

    // Where the picture came from, as the caption shows it.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // The layout's numbers as the print job takes them: with the shared corrections in
    // the working values, or with the printer's own when it has a set of its own. The
    // picture is at its position, whatever a drag shows.
    PrintJob::LayoutValues printValues(const QString &printer = QString()) const;
    // The layout as a print of it takes it: the current paper's own row of shared
    // corrections in place of the working values (which printing copies first, see
    // ApplyPaperAdjust), or the printer's own set.
    PrintJob::LayoutValues jobValues(const QString &printer) const;

  signals:
    void paperChanged(int index);
    void paperSizeChanged();
    void workingCorrectionChanged(int column);
    void positionChanged(int i);
    void placedPictureChanged();
    void magnificationChanged(const QString &magnification);
    void sizesChanged();
    void captionChanged(const QString &caption);

  private:
    using Position = std::array<ShownNumber, 2>;

    void paperInserted(int index);
    void paperRemoved(int index);
    void applySizeRule();
    void showPrintSize();
    const Position &shownPosition() const { return m_dragPlace ? *m_dragPlace : m_position; }
    float placedMm(int i) const;
    // The position from a place of the placed picture, screen mm at the paper's scale; a
    // drag shows it too.
    void readPosition(QPointF placedMm);
    // A new coordinate of the position, which the picture moves to; or, while it is
    // dragged, of the would-be place the texts show.
    void takePosition(int i, const ShownNumber &value);
    void movePosition(int i, const ShownNumber &value);
    void showDragPlace(int i, const ShownNumber &value);
    void applyMagnification(double magnification);
    void centre(int i);

    double m_innerHeightMm = 0;
    double m_previewAreaLeftMm = 0;
    PaperList m_papers;
    int m_paper = -1;
    int m_sixteenPaper = -1;
    PaperCatalogue::PreviewLayout m_preview;
    std::array<ShownNumber, 2> m_labelSize;
    // The paper's own size as its record gives it: the labels may take another paper's.
    QSizeF m_paperSize{0, 0};
    std::array<ShownNumber, PaperCorrections::Columns> m_workingCorrections;
    ShownNumber m_flap;
    PaperCorrections m_corrections;
    PrinterCorrections m_printerCorrections;
    // The picture's position on the paper, mm: the one place it stands.
    Position m_position;
    // While the picture is dragged: the would-be position, which the texts show.
    std::optional<Position> m_dragPlace;
    // Before any paper is laid out: where the placed picture starts, screen mm.
    std::optional<QPointF> m_startPlace;
    float m_placedWidth = 0;
    float m_placedHeight = 0;
    ShownNumber m_magnification{QStringLiteral("1.0")};
    std::array<ShownNumber, 4> m_sizes;
    QString m_caption;
};
