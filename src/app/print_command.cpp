/*
 * Drives one print, calibration sheet or preview through a PrintDevice and shows every failure as
 * a message box through Desktop. Each path first confirms the chosen printer is installed and
 * makes it current. It then composes a PrintJob::Description from the layout's values for that
 * printer and the device's job choice. For a real print it then checks the paper, asks for a file
 * when the device writes PDF, and starts the job and ends the document, stopping at the first step
 * that fails. showPreviewsIn must be called before preview if the caller wants to reach the
 * preview dialog while it is open.
 */
#include "app/print_command.h"

#include "layout/layout.h"
#include "paper/paper_catalogue.h"
#include "print/print_check.h"
#include "print/print_choice.h"
#include "print/print_device.h"
#include "print/print_preview.h"
#include "print/printer_identity.h"
#include "widgets/desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The title of every message box this class shows.
const QString PrintTitle = QStringLiteral("印刷");

QString printerGoneText(const QString &printer)
{
    // An empty name means no printer is known at all, so no name is quoted.
    if (printer.isEmpty())
        return QStringLiteral("プリンタが接続されていないか、プリンタドライバがインストールされて"
                              "いません");
    return QStringLiteral("プリンタ「%1」が見つかりません。\n"
                          "プリンタの接続を確かめてから、もう一度印刷してください。")
        .arg(printer);
}

QString refusedText(const PrintDevice &device)
{
    // A PDF device reports its file path with native separators; a real printer reports its name.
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
    // The picture counts as the user's own file only with an absolute path whose folder is not the
    // data folder itself.
    const bool ownFile = !picturePath.isEmpty() && picture.isAbsolute() &&
                         picture.absolutePath() != QFileInfo(dataFolder).absoluteFilePath();
    // Example: /home/u/pics/cat.jpg suggests /home/u/pics/cat.pdf. A given name, as for a
    // calibration sheet, always goes to the documents folder.
    if (name.isEmpty() && ownFile && picture.dir().exists())
        return picture.dir().filePath(picture.completeBaseName() + QStringLiteral(".pdf"));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When there is no documents folder, or it is not a directory, the home folder is used
    // instead.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // Example: a hand-over picture with no name suggests pelmora.pdf in the documents folder.
    return QDir(folder).filePath((name.isEmpty() ? QStringLiteral("pelmora") : name) +
                                 QStringLiteral(".pdf"));
}

} // namespace

// Keeps references to desktop and device, so both must outlive this object.
PrintCommand::PrintCommand(Desktop &desktop, PrintDevice &device, const QString &dataFolder,
                           QWidget *window)
    : m_desktop(desktop), m_device(device), m_dataFolder(dataFolder), m_window(window)
{
}

// Returns the job on success and nullopt on any failure. A message is shown for every failure
// except a PDF file dialog cancelled by the user.
std::optional<PrintJob::Description> PrintCommand::print(const Layout &layout,
                                                         const PrintChoice &choice,
                                                         const QImage &picture,
                                                         const QString &picturePath)
{
    // Nothing loaded would send blank pages.
    if (picture.isNull()) {
        message(QMessageBox::Information,
                QStringLiteral("印刷する画像がありません。\n先に画像を開いてください。"));
        return std::nullopt;
    }
    if (!printerInstalled(choice))
        return std::nullopt;
    const PrintJob::LayoutValues layoutValues = jobValues(layout);
    const PrintJob::Description job = PrintJob::compose(layoutValues, m_device.jobChoice(choice));
    if (!paperAvailable(layoutValues, job))
        return std::nullopt;
    if (m_device.isPdf() && !choosePdfFile(picturePath, QString()))
        return std::nullopt;
    // A job that runJob accepts but that leaves no document open, such as one with nothing to
    // print, also counts as not printed here.
    if (!runJob(job, picture) || !m_device.jobOpen() || !endDoc())
        return std::nullopt;
    return job;
}

bool PrintCommand::printCalibration(const Layout &layout, const PrintChoice &choice)
{
    if (!printerInstalled(choice))
        return false;
    const PrintJob::LayoutValues layoutValues = jobValues(layout);
    // The sheet is named after the paper's name column, with surrounding spaces trimmed.
    const QString paperName = PaperCatalogue::nameColumn(layoutValues.paperRecord).trimmed();
    PrintJob::Description job =
        PrintJob::composeCalibration(layoutValues, m_device.jobChoice(choice), paperName);
    if (!paperAvailable(layoutValues, job))
        return false;
    // What the sheet is: a reading of it later belongs to this printer.
    if (job.chart)
        job.chart->printerName = m_device.name();
    // Passing no picture path sends the sheet to the documents folder as "テスト印刷 <paper>.pdf".
    if (m_device.isPdf() && !choosePdfFile(QString(), QStringLiteral("テスト印刷 ") + paperName))
        return false;
    // No picture is sent. A job that opened no document counts as success, and ends its document
    // only when one is open.
    return runJob(job, QImage()) && (!m_device.jobOpen() || endDoc());
}

void PrintCommand::showPreviewsIn(PrintPreview *&shown, QWidget *parent)
{
    // Stores the address of the caller's pointer, which must stay valid for as long as previews
    // are shown.
    m_shownPreview = &shown;
    m_previewParent = parent;
}

void PrintCommand::preview(const Layout &layout, const PrintChoice &choice, const QImage &picture)
{
    if (!printerInstalled(choice))
        return;
    // The same composition as print, but without the paper check and without asking for a PDF
    // file.
    const PrintJob::Description job =
        PrintJob::compose(jobValues(layout), m_device.jobChoice(choice));
    // A printer that takes no PDF has CUPS turn the page into dots, in whole points and
    // whole dots.
    const QString note =
        m_device.isPdf()
            ? QString()
            : QStringLiteral("PDFを受け付けないプリンタでは、CUPSが画像を点に変換する際に"
                             "0.3 mmほどずれることがあります");
    PrintPreview preview(m_device.sheetFor(job), job, picture,
                         m_previewParent ? m_previewParent : m_window, note);
    // The preview lives on this stack frame, so the caller's pointer to it is set only for the
    // length of exec and cleared right after.
    if (m_shownPreview)
        *m_shownPreview = &preview;
    preview.exec();
    if (m_shownPreview)
        *m_shownPreview = nullptr;
}

bool PrintCommand::printerInstalled(const PrintChoice &choice)
{
    if (PrintDevice::isInstalled(choice.printer)) {
        // The device is switched only when it holds a different printer.
        if (m_device.name() != choice.printer)
            m_device.makeCurrent(choice.printer);
        return true;
    }
    message(QMessageBox::Critical, printerGoneText(choice.printer));
    return false;
}

PrintJob::LayoutValues PrintCommand::jobValues(const Layout &layout) const
{
    // The values depend on the current device's printer, so printerInstalled must run first.
    return layout.jobValues(PrinterIdentity::of(m_device.name()));
}

bool PrintCommand::paperAvailable(const PrintJob::LayoutValues &layout,
                                  const PrintJob::Description &job)
{
    // The dialog says so already; this holds when the printer changed since, and for a
    // print from the command line.
    const QString missing = PrintCheck::missingPaperText(layout, job, m_device);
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
    // An empty path means the user cancelled; that returns false without a message.
    if (path.isEmpty())
        return false;
    // Written under the very name the user agreed to: adding ".pdf" here could replace
    // another file without asking.
    m_device.setPdfFile(path);
    return true;
}

bool PrintCommand::runJob(const PrintJob::Description &job, const QImage &picture)
{
    PrintDevice &device = m_device;
    // Started and NothingToPrint both count as success; the other two results show their own
    // message.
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
    // A failed end is reported with the same text as a refused job.
    if (m_device.endDoc())
        return true;
    message(QMessageBox::Critical, refusedText(m_device));
    return false;
}

void PrintCommand::message(QMessageBox::Icon icon, const QString &text)
{
    // Every message offers only an OK button.
    m_desktop.ask(m_window, icon, text, PrintTitle, QMessageBox::Ok);
}
