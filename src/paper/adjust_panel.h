#pragma once

#include "paper/paper_corrections.h"
#include "print/printer_choices.h"

#include <QFrame>
#include <QList>
#include <array>

class PrinterCorrections;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class LimitedLineEdit;
class PictureButton;
class HoverMask;

// Per-paper print-position corrections: which printer they are for, one row per
// paper of the sixteen with its vertical, horizontal and (hidden) sender corrections, its
// "上下反転" and the printer's scale, and the "*" marker on the current paper's row. A
// last row holds the paper after the sixteen chosen last (the further papers and the
// user's own). The boxes show the set the chosen printer prints with; a printer's first
// edit gives it a set of its own, made from the shared one.
class AdjustPanel : public QFrame
{
    Q_OBJECT

  public:
    static constexpr int Rows = PaperCatalogue::Count + 1;
    static constexpr int FurtherRow = PaperCatalogue::Count;
    AdjustPanel(PaperCorrections &shared, PrinterCorrections &printers, QWidget *parent);

    // Twips from the panel's top to row i.
    static int rowTopTwips(int row) { return 1080 + 360 * row; }
    // The marker to the paper's row; a paper after the sixteen shows in the last row.
    void moveMarkerToRow(int paper);
    // The paper the last row shows, -1 for none.
    int furtherPaper() const { return m_further; }

    // A printer the list offers: its queue name and identity.
    using Printer = PrinterChoices::Printer;
    // The list: "プリンタ共通", these printers, and those with a set of their own that are
    // not among them; the printer of this identity chosen (the shared set when empty).
    void setPrinters(const QList<Printer> &printers, const QString &chosen);
    // The identity whose set the boxes show; empty for the shared set.
    QString chosenPrinter() const;
    void choosePrinter(const QString &identity);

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
    // The printer's size error, per cent across and down; a printer's own only.
    std::array<LimitedLineEdit *, Rows> TextScaleAcross{};
    std::array<LimitedLineEdit *, Rows> TextScaleDown{};
    // Prints the calibration sheet of the current paper.
    QPushButton *CommandTestPrint = nullptr;
    // Read the printed sheet back, from a scanner or a photo.
    QPushButton *CommandScanSheet = nullptr;
    QPushButton *CommandPhotoSheet = nullptr;
    // Whose corrections the rows are.
    QComboBox *ComboAdjustPrinter = nullptr;
    // "共通に戻す": the chosen printer drops its own set and prints with the shared one.
    QPushButton *CommandSharedAgain = nullptr;

  private:
    void buildTitleStrip();
    void buildPrinterRow();
    void buildHeadings();
    void buildRow(int row);
    void buildMarker();
    void editCorrections();
    // The set the boxes show: the chosen printer's own, or the shared one.
    PaperCorrections &shown() const;
    // The set an edit goes to: made for the chosen printer at its first edit.
    PaperCorrections &editable();
    void showSet();
    void followShownSet();
    // The row's paper name, shown beside the row and naming its boxes for screen readers.
    void showRowName(int row);
    void showCorrection(int row, int column);
    void showScale(int row, PaperCorrections::Axis axis);
    void showEditedBox(LimitedLineEdit *edit, const QString &text);
    LimitedLineEdit *box(int row, int column) const;
    LimitedLineEdit *scaleBox(int row, PaperCorrections::Axis axis) const;
    // The corrections' row a row of boxes shows, -1 for none, and back.
    int paperOfRow(int row) const;
    int rowOfPaper(int paper) const;
    void showRow(int row);

    PaperCorrections &m_shared;
    PrinterCorrections &m_printers;
    QString m_chosen;
    int m_further = -1;
    QList<QMetaObject::Connection> m_shownConnections;
    // The box whose own change is being stored: what comes back is the user's typing.
    LimitedLineEdit *m_storing = nullptr;
};
