// The print command: the print dialog, then the job; its preview and the calibration sheet.
#include "app/main_window.h"
#include "base/number_rules.h"
#include "paper/paper_catalogue.h"
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "print/form_prt.h"
#include "print/print_layout.h"
#include "print/print_preview.h"
#include "widgets/desktop.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>

namespace {

const QString PrintTitle = QStringLiteral("印刷");

QString printerGoneText(const QString &printer)
{
    if (printer.isEmpty())
        return QStringLiteral("プリンタが接続されていないか、プリンタドライバがインストールされて"
                              "いません");
    return QStringLiteral("プリンタ「%1」が見つかりません。\n"
                          "プリンタの接続を確かめてから、もう一度印刷してください。")
        .arg(printer);
}

QString refusedText(const QString &printer)
{
    return QStringLiteral("プリンタ「%1」が印刷を受け付けませんでした。\n"
                          "プリンタの状態を確かめてください。")
        .arg(printer);
}

QString pdfNotWrittenText(const QString &path)
{
    return QStringLiteral("PDFファイル「%1」を書き込めませんでした。\n"
                          "保存する場所を確かめてください。")
        .arg(QDir::toNativeSeparators(path));
}

// Beside the picture's own file, named after it; otherwise (a hand-over file of the data
// folder, or a sheet that is no picture) in the documents folder.
QString suggestedPdfPath(const QString &picturePath, const QString &dataFolder, const QString &name)
{
    const QFileInfo picture(picturePath);
    const bool ownFile = !picturePath.isEmpty() && picture.isAbsolute() &&
                         picture.absolutePath() != QFileInfo(dataFolder).absoluteFilePath();
    if (name.isEmpty() && ownFile && picture.dir().exists())
        return picture.dir().filePath(picture.completeBaseName() + QStringLiteral(".pdf"));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath((name.isEmpty() ? QStringLiteral("pelmora") : name) +
                                 QStringLiteral(".pdf"));
}

} // namespace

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
    formPrt->exec();
    if (NumberRules::textToNumber(formPrt->LabelBool->text()) == 1)
        return;
    const std::optional<PrintJob::Description> job = PrintLayout();
    PrintDevice &device = formPrt->device();
    if (!job || !device.jobOpen())
        return;
    if (!device.endDoc()) {
        message(QMessageBox::Critical,
                device.isPdf() ? pdfNotWrittenText(device.pdfFile()) : refusedText(device.name()),
                PrintTitle);
        return;
    }
    // Row 13 printed on A4 keeps A4's size in the labels; a job that did not go out
    // leaves them.
    if (job->paperWidthLabel)
        LabelSize[0]->setText(*job->paperWidthLabel);
    if (job->paperHeightLabel)
        LabelSize[1]->setText(*job->paperHeightLabel);
}

PrintJob::LayoutTexts Form1::printLayoutTexts() const
{
    // The mapping of controls to job texts lives with the settings mapping.
    return layoutTexts();
}

PrintJob::DialogChoice Form1::printDialogChoice() const
{
    PrintJob::DialogChoice choice;
    choice.modeRow = formPrt->ComboPSL->currentIndex();
    choice.modeRowText = formPrt->ComboPSL->currentText();
    choice.postcardTag = formPrt->ComboPSLTag;
    choice.copies = formPrt->TextPrt->text();
    if (choice.modeRow == PrintJob::Auto2)
        choice.a4PrintableWidth = formPrt->device().a4PrintableWidth();
    return choice;
}

bool Form1::choosePdfFile(const QString &name)
{
    const QString suggested = suggestedPdfPath(m_picturePath, m_dataFolder, name);
    const QString path =
        m_desktop.chooseFileToSave(this, QStringLiteral("PDFファイルに保存"), suggested,
                                   {QStringLiteral("PDFファイル (*.pdf)")});
    if (path.isEmpty())
        return false;
    // Written under the very name the user agreed to: adding ".pdf" here could replace
    // another file without asking.
    formPrt->device().setPdfFile(path);
    return true;
}

std::optional<PrintJob::Description> Form1::PrintLayout()
{
    waitForFullPicture();
    ApplyPaperAdjust();
    if (!formPrt)
        return std::nullopt;
    // Nothing loaded would send blank pages.
    if (m_picture.isNull()) {
        message(QMessageBox::Information,
                QStringLiteral("印刷する画像がありません。\n先に画像を開いてください。"),
                PrintTitle);
        return std::nullopt;
    }

    PrintDevice &device = formPrt->device();
    if (!PrintDevice::isInstalled(device.name())) {
        message(QMessageBox::Critical, printerGoneText(device.name()), PrintTitle);
        return std::nullopt;
    }
    const PrintJob::Description job = PrintJob::compose(printLayoutTexts(), printDialogChoice());
    if (device.isPdf() && !choosePdfFile(QString()))
        return std::nullopt;
    if (!runJob(job, m_picture))
        return std::nullopt;
    return job;
}

bool Form1::runJob(const PrintJob::Description &job, const QImage &picture)
{
    PrintDevice &device = formPrt->device();
    switch (device.startJob(job, picture)) {
    case PrintDevice::JobResult::Started:
    case PrintDevice::JobResult::NothingToPrint:
        return true;
    case PrintDevice::JobResult::PrinterGone:
        message(QMessageBox::Critical, printerGoneText(device.name()), PrintTitle);
        break;
    case PrintDevice::JobResult::Refused:
        message(QMessageBox::Critical,
                device.isPdf() ? pdfNotWrittenText(device.pdfFile()) : refusedText(device.name()),
                PrintTitle);
        break;
    }
    return false;
}

void Form1::showPrintPreview()
{
    if (!formPrt)
        return;
    waitForFullPicture();
    ApplyPaperAdjust();
    PrintDevice &device = formPrt->device();
    const PrintJob::Description job = PrintJob::compose(printLayoutTexts(), printDialogChoice());
    PrintPreview preview(device.sheetFor(job), job, m_picture, formPrt);
    printPreview = &preview;
    preview.exec();
    printPreview = nullptr;
}

void Form1::printCalibrationSheet()
{
    makePrintDialog();
    ApplyPaperAdjust();
    PrintDevice &device = formPrt->device();
    if (!PrintDevice::isInstalled(device.name())) {
        message(QMessageBox::Critical, printerGoneText(device.name()), PrintTitle);
        return;
    }
    const QString paperName = PaperCatalogue::nameColumn(ComboP->currentText()).trimmed();
    const PrintJob::Description job =
        PrintJob::composeCalibration(printLayoutTexts(), printDialogChoice(), paperName);
    if (device.isPdf() && !choosePdfFile(QStringLiteral("テスト印刷 ") + paperName))
        return;
    if (!runJob(job, QImage()) || !device.jobOpen())
        return;
    if (!device.endDoc())
        message(QMessageBox::Critical,
                device.isPdf() ? pdfNotWrittenText(device.pdfFile()) : refusedText(device.name()),
                PrintTitle);
}
