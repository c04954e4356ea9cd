// The print command: the print dialog, then the job; its preview and the calibration sheet.
#include "app/main_window.h"
#include "base/number_rules.h"
#include "paper/paper_catalogue.h"
#include "print/form_prt.h"
#include "print/print_command.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QLabel>

void Form1::makePrintDialog()
{
    if (formPrt)
        return;
    formPrt = new FormPrt(m_desktop, this);
    connect(formPrt, &FormPrt::previewRequested, this, &Form1::showPrintPreview);
    formPrt->load(m_dataFolder);
}

void Form1::printCommand()
{
    makePrintDialog();
    formPrt->TextPrt->setEnabled(true);
    formPrt->setJobLayout(layoutTexts());
    // The dialog's own answer: a stop from outside ends its loop without one, and then
    // nothing may be sent.
    const bool start = formPrt->exec() == QDialog::Accepted;
    if (!start || unloaded())
        return;
    const std::optional<PrintJob::Description> job = PrintLayout();
    if (!job)
        return;
    // Row 13 printed on A4 keeps A4's size in the labels; a job that did not go out
    // leaves them.
    if (job->paperWidthLabel)
        LabelSize[0]->setText(*job->paperWidthLabel);
    if (job->paperHeightLabel)
        LabelSize[1]->setText(*job->paperHeightLabel);
}

std::optional<PrintJob::Description> Form1::PrintLayout()
{
    waitForFullPicture();
    ApplyPaperAdjust();
    if (!formPrt)
        return std::nullopt;
    return PrintCommand(m_desktop, *formPrt, m_dataFolder, this)
        .print(layoutTexts(), m_picture, m_picturePath);
}

void Form1::showPrintPreview()
{
    if (!formPrt)
        return;
    waitForFullPicture();
    ApplyPaperAdjust();
    PrintCommand(m_desktop, *formPrt, m_dataFolder, this)
        .preview(layoutTexts(), m_picture, printPreview);
}

void Form1::printCalibrationSheet()
{
    makePrintDialog();
    ApplyPaperAdjust();
    const QString paperName = PaperCatalogue::nameColumn(ComboP->currentText()).trimmed();
    PrintCommand(m_desktop, *formPrt, m_dataFolder, this)
        .printCalibration(layoutTexts(), paperName);
}
