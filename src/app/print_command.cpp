#include "app/print_command.h"

#include "layout/layout.h"
#include "paper/paper_catalogue.h"
#include "print/form_prt.h"
#include "print/print_preview.h"
#include "widgets/desktop.h"

#include <QDir>
#include <QFileInfo>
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

QString refusedText(const PrintDevice &device)
{
    if (device.isPdf())
        return QStringLiteral("PDFファイル「%1」を書き込めませんでした。\n"
                              "保存する場所を確かめてください。")
            .arg(QDir::toNativeSeparators(device.pdfFile()));
    return QStringLiteral("プリンタ「%1」が印刷を受け付けませんでした。\n"
                          "プリンタの状態を確かめてください。")
        .arg(device.name());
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

PrintCommand::PrintCommand(Desktop &desktop, FormPrt &dialog, const QString &dataFolder,
                           QWidget *window)
    : m_desktop(desktop), m_dialog(dialog), m_dataFolder(dataFolder), m_window(window)
{
}

std::optional<PrintJob::Description> PrintCommand::print(Layout &layout, const QImage &picture,
                                                         const QString &picturePath)
{
    layout.ApplyPaperAdjust();
    // Nothing loaded would send blank pages.
    if (picture.isNull()) {
        message(QMessageBox::Information,
                QStringLiteral("印刷する画像がありません。\n先に画像を開いてください。"));
        return std::nullopt;
    }
    const PrintJob::LayoutTexts texts = layout.printTexts(printerIdentity());
    if (!printerInstalled() || !paperAvailable(texts))
        return std::nullopt;
    const PrintJob::Description job = PrintJob::compose(texts, m_dialog.choice());
    if (m_dialog.device().isPdf() && !choosePdfFile(picturePath, QString()))
        return std::nullopt;
    if (!runJob(job, picture) || !m_dialog.device().jobOpen() || !endDoc())
        return std::nullopt;
    layout.keepPrintedPaperSize(job);
    return job;
}

void PrintCommand::printCalibration(Layout &layout)
{
    layout.ApplyPaperAdjust();
    const PrintJob::LayoutTexts texts = layout.printTexts(printerIdentity());
    if (!printerInstalled() || !paperAvailable(texts))
        return;
    const QString paperName = PaperCatalogue::nameColumn(texts.paperRecord).trimmed();
    PrintJob::Description job = PrintJob::composeCalibration(texts, m_dialog.choice(), paperName);
    // What the sheet is: a reading of it later belongs to this printer.
    if (job.chart)
        job.chart->printerName = m_dialog.device().name();
    if (m_dialog.device().isPdf() &&
        !choosePdfFile(QString(), QStringLiteral("テスト印刷 ") + paperName))
        return;
    if (runJob(job, QImage()) && m_dialog.device().jobOpen())
        endDoc();
}

void PrintCommand::preview(Layout &layout, const QImage &picture, PrintPreview *&shown)
{
    layout.ApplyPaperAdjust();
    const PrintJob::Description job =
        PrintJob::compose(layout.printTexts(printerIdentity()), m_dialog.choice());
    // A printer that takes no PDF has CUPS turn the page into dots, in whole points and
    // whole dots.
    const QString note =
        m_dialog.device().isPdf()
            ? QString()
            : QStringLiteral("PDFを受け付けないプリンタでは、CUPSが画像を点に変換する際に"
                             "0.3 mmほどずれることがあります");
    PrintPreview preview(m_dialog.device().sheetFor(job), job, picture, &m_dialog, note);
    shown = &preview;
    preview.exec();
    shown = nullptr;
}

QString PrintCommand::printerIdentity() const
{
    return m_dialog.printerIdentity();
}

bool PrintCommand::printerInstalled()
{
    const QString name = m_dialog.device().name();
    if (PrintDevice::isInstalled(name))
        return true;
    message(QMessageBox::Critical, printerGoneText(name));
    return false;
}

bool PrintCommand::paperAvailable(const PrintJob::LayoutTexts &layout)
{
    // The dialog says so already; this holds when the printer changed since.
    const QString missing = FormPrt::missingPaperText(layout, m_dialog.choice(), m_dialog.device());
    if (missing.isEmpty())
        return true;
    message(QMessageBox::Warning, missing);
    return false;
}

bool PrintCommand::choosePdfFile(const QString &picturePath, const QString &name)
{
    const QString suggested = suggestedPdfPath(picturePath, m_dataFolder, name);
    const QString path =
        m_desktop.chooseFileToSave(m_window, QStringLiteral("PDFファイルに保存"), suggested,
                                   {QStringLiteral("PDFファイル (*.pdf)")});
    if (path.isEmpty())
        return false;
    // Written under the very name the user agreed to: adding ".pdf" here could replace
    // another file without asking.
    m_dialog.device().setPdfFile(path);
    return true;
}

bool PrintCommand::runJob(const PrintJob::Description &job, const QImage &picture)
{
    PrintDevice &device = m_dialog.device();
    switch (device.startJob(job, picture)) {
    case PrintDevice::JobResult::Started:
    case PrintDevice::JobResult::NothingToPrint:
        return true;
    case PrintDevice::JobResult::PrinterGone:
        message(QMessageBox::Critical, printerGoneText(device.name()));
        break;
    case PrintDevice::JobResult::Refused:
        message(QMessageBox::Critical, refusedText(device));
        break;
    }
    return false;
}

bool PrintCommand::endDoc()
{
    if (m_dialog.device().endDoc())
        return true;
    message(QMessageBox::Critical, refusedText(m_dialog.device()));
    return false;
}

void PrintCommand::message(QMessageBox::Icon icon, const QString &text)
{
    m_desktop.ask(m_window, icon, text, PrintTitle, QMessageBox::Ok);
}
