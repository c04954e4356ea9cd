#pragma once

#include "print/print_device.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class LimitedLineEdit;
class Desktop;
class PaperCorrections;
class PrinterCorrections;

// The print dialog: it shows and edits a PrintChoice (printer, paper mode, copies). Made
// once, then only hidden; the choice stays in its controls for the next print.
class FormPrt : public QDialog
{
    Q_OBJECT

  public:
    // Its messages go through desktop, which outlives the dialog.
    explicit FormPrt(Desktop &desktop, QWidget *parent = nullptr);

    // Runs once after creation: the printers, the remembered choice, the paper list.
    void load(const QString &dataFolder);

    void ComboPrt_Click();
    void FillPaperList();
    void CommandC_Click(int index);
    void TextPrt_KeyDown(int key);
    void ClosePrintDialog(int result);

    // Selecting an item raises the list's Click even when the index stays.
    void selectPrinter(int index);

    PrintDevice &device() { return m_device; }
    // The choice as the controls now stand.
    PrintChoice printChoice() const;
    // The same as a job on the chosen printer takes it.
    PrintJob::JobChoice choice() const;
    // The layout the dialog is about to print, as it stands for a printer (of the identity
    // given: its own corrections): the dialog says when the chosen printer and paper mode
    // have no sheet for its paper, or when part of the picture falls in the margin.
    using JobLayout = std::function<PrintJob::LayoutValues(const QString &printerIdentity)>;
    void setJobLayout(const JobLayout &layout);
    QString printChoicePath() const;
    // Where the corrections come from: the line under the paper list says which set the
    // chosen printer prints the job's paper with.
    void setCorrections(const PrinterCorrections *printers);
    // The identity of the chosen printer, as its corrections are kept.
    QString printerIdentity() const;

    std::array<QLabel *, 3> LabelPrt{};
    QComboBox *ComboPrt = nullptr;
    QLabel *LabelF1 = nullptr;
    QPushButton *Command2 = nullptr;
    QComboBox *ComboPSL = nullptr;
    LimitedLineEdit *TextPrt = nullptr;
    std::array<QPushButton *, 2> CommandC{};
    std::array<QPushButton *, 2> CommandPrt{};
    QPushButton *CommandPreview = nullptr;
    QLabel *LabelNoPrinter = nullptr; // one line, shown when the system offers no printer
    // Shown when the printer has no sheet for the paper, or the picture reaches into its
    // margin; only the first keeps the job from starting.
    QLabel *LabelNoPaper = nullptr;
    QLabel *LabelCorrections = nullptr; // whose corrections the job uses, in its place

  signals:
    // "プレビュー": the job as the controls now stand, to be shown before printing.
    void previewRequested();

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void buildControls();
    void buildCopiesControls();
    void connectControls();
    void showPrinterAvailability(bool anyPrinter);
    void showPaperAvailability();

    Desktop &m_desktop;
    PrintDevice m_device;
    QString m_dataFolder;
    JobLayout m_jobLayout;
    int m_postcardPaper = 0; // the printer's 100 x 148 mm paper (the paper list's Tag)
    const PrinterCorrections *m_printerCorrections = nullptr;
    QString m_printerIdentity;
};
