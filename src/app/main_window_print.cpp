// The print command: the print dialog, then the job; its preview and the calibration sheet.
#include "app/app_texts.h"
#include "app/main_window.h"
#include "app/print_command.h"
#include "app/sheet_reading_dialog.h"
#include "calibration/sane_scanner.h"
#include "calibration/sheet_picture.h"
#include "layout/layout.h"
#include "picture/dialog_filter.h"
#include "picture/picture_service.h"
#include "print/form_prt.h"
#include "print/printer_choices.h"
#include "session/session.h"
#include "widgets/desktop.h"
#include "widgets/limited_line_edit.h"

void Form1::makePrintDialog()
{
    if (formPrt)
        return;
    formPrt = new FormPrt(m_desktop, this);
    connect(formPrt, &FormPrt::previewRequested, this, &Form1::showPrintPreview);
    formPrt->load(dataFolder());
    formPrt->setCorrections(&m_layout->printerCorrections());
}

void Form1::printCommand()
{
    makePrintDialog();
    formPrt->TextPrt->setEnabled(true);
    formPrt->setJobLayout(
        [this](const QString &printer) { return m_layout->printValues(printer); });
    // The dialog's own answer: a stop from outside ends its loop without one, and then
    // nothing may be sent.
    const bool start = formPrt->exec() == QDialog::Accepted;
    if (!start || unloaded())
        return;
    PrintLayout();
}

// The print dialog's choice, printed through the dialog's printer over this window.
PrintCommand Form1::printTarget()
{
    m_session->setPrintChoice(formPrt->printChoice());
    return PrintCommand(m_desktop, formPrt->device(), dataFolder(), this);
}

std::optional<PrintJob::Description> Form1::PrintLayout()
{
    if (!formPrt)
        return std::nullopt;
    PrintCommand command = printTarget();
    return m_session->print(command);
}

void Form1::showPrintPreview()
{
    if (!formPrt)
        return;
    PrintCommand command = printTarget();
    command.showPreviewsIn(printPreview, formPrt);
    m_session->preview(command);
}

void Form1::printCalibrationSheet()
{
    makePrintDialog();
    PrintCommand command = printTarget();
    m_session->printCalibration(command);
}

// The printer the test sheet went to: the print dialog's, with its paper mode.
SheetReadingDialog::Printer Form1::sheetPrinter()
{
    makePrintDialog();
    return {formPrt->printerIdentity(), formPrt->device().name(), formPrt->choice()};
}

void Form1::readSheetFromScanner()
{
    SheetReadingDialog dialog(*m_layout, sheetPrinter(), makeSaneScanner(), this);
    if (dialog.exec() == QDialog::Accepted)
        showCorrectedPrinter();
}

void Form1::readSheetFromPhoto()
{
    const QString path = m_desktop.chooseFileToOpen(
        this, DialogFilter::openFilters(AppTexts::FileFilter, PictureService::readablePatterns()));
    if (path.isEmpty())
        return;
    const SheetPicture::Loaded loaded = SheetPicture::load(path);
    if (loaded.picture.isNull()) {
        message(QMessageBox::Warning, loaded.error, QStringLiteral("写真から合わせる"));
        return;
    }
    SheetReadingDialog dialog(*m_layout, sheetPrinter(), loaded.picture, this);
    if (dialog.exec() == QDialog::Accepted)
        showCorrectedPrinter();
}

// The panel shows the printer whose corrections were just set.
void Form1::showCorrectedPrinter()
{
    if (PictureAdjust && PictureAdjust->isVisible())
        PictureAdjust->setPrinters(PrinterChoices::correctionPrinters(),
                                   formPrt->printerIdentity());
}
