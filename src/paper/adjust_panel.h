#pragma once

#include "paper/paper_corrections.h"

#include <QFrame>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class LimitedLineEdit;
class PictureButton;
class HoverMask;

// Per-paper print-position corrections: one row per catalogue paper with its
// vertical, horizontal and (hidden) sender corrections, and the "*" marker on the
// current paper's row. The boxes show and edit the corrections they are given.
class AdjustPanel : public QFrame
{
    Q_OBJECT

  public:
    static constexpr int Rows = PaperCatalogue::Count;
    AdjustPanel(PaperCorrections &corrections, QWidget *parent);

    // Twips from the panel's top to row i.
    static int rowTopTwips(int row) { return 1080 + 360 * row; }
    void moveMarkerToRow(int row);

    QLabel *LabelVVer3 = nullptr;
    PictureButton *CommandOption9 = nullptr;
    QLabel *LabelAdjust = nullptr;
    std::array<QLabel *, Rows> LabelPName{};
    std::array<LimitedLineEdit *, Rows> TextPt{};
    std::array<LimitedLineEdit *, Rows> TextPy{};
    std::array<LimitedLineEdit *, Rows> TextPs{};
    // "上下反転": the paper goes through the printer the other way round; in the place
    // of the hidden sender column.
    std::array<QCheckBox *, Rows> CheckUpsideDown{};
    HoverMask *ShapeCMask3 = nullptr;
    // Prints the calibration sheet of the current paper; in the hidden sender column.
    QPushButton *CommandTestPrint = nullptr;

  private:
    void buildTitleStrip();
    void buildHeadings();
    void buildRow(int row);
    void buildTestPrintButton();
    void buildMarker();
    void showAndEditCorrections();
    // The row's paper name, shown beside the row and naming its boxes for screen readers.
    void showRowName(int row);
    void showCorrection(int row, int column);
    LimitedLineEdit *box(int row, int column) const;

    PaperCorrections &m_corrections;
    // The box whose own change is being stored: what comes back is the user's typing.
    LimitedLineEdit *m_storing = nullptr;
};
