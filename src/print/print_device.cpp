#include "print/print_device.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibrary>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <utility>

namespace {

constexpr double MmPerInch = 25.4;
constexpr double TwipsPerInch = 1440;
// Margins below this are none: a borderless paper's, give or take a point's rounding.
constexpr double EdgeMarginMm = 0.1;

// The printer counts a user-defined page in true twips (1440 per inch).
QPageSize userDefinedSize(int widthTwips, int heightTwips)
{
    return QPageSize(QSizeF(widthTwips, heightTwips) * (MmPerInch / TwipsPerInch),
                     QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// The papers a PDF file offers: the ones this program's papers print on.
QList<QPageSize> pdfPapers()
{
    QList<QPageSize> sizes;
    for (QPageSize::PageSizeId id :
         {QPageSize::A4, QPageSize::A5, QPageSize::JisB5, QPageSize::Letter, QPageSize::Postcard,
          QPageSize::EnvelopeChou3, QPageSize::EnvelopeChou4, QPageSize::EnvelopeKaku2,
          QPageSize::EnvelopeKaku3, QPageSize::EnvelopeYou4})
        sizes.append(QPageSize(id));
    return sizes;
}

// Qt hands the finished document to CUPS and drops the answer, so a queue that rejects
// jobs would look like one that printed. libcups keeps the answer of its last request
// on this thread; Qt's CUPS backend has it loaded already.
bool cupsRefusedLastJob()
{
    using LastError = int (*)();
    static const auto lastError =
        reinterpret_cast<LastError>(QLibrary::resolve(QStringLiteral("cups"), 2, "cupsLastError"));
    // IPP status codes from 0x0400 on are errors (client-error-not-accepting-jobs...).
    return lastError && lastError() >= 0x0400;
}

} // namespace

PrintDevice::PrintDevice() = default;
PrintDevice::~PrintDevice()
{
    if (!m_pdfPartFile.isEmpty())
        QFile::remove(m_pdfPartFile);
}

QString PrintDevice::pdfDestination()
{
    return QStringLiteral("PDFファイルに保存");
}

QStringList PrintDevice::installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

bool PrintDevice::isInstalled(const QString &name)
{
    if (name == pdfDestination())
        return true;
    return !name.isEmpty() && installedPrinters().contains(name);
}

QString PrintDevice::systemPrinter()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return name;
    const QStringList all = installedPrinters();
    return all.isEmpty() ? QString() : all.first();
}

void PrintDevice::makeCurrent(const QString &name)
{
    if (name != m_name || !m_printer) {
        m_name = name;
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (isPdf())
            m_printer->setOutputFormat(QPrinter::PdfFormat);
        else
            m_printer->setPrinterName(name);
        m_printer->setDocName(QStringLiteral("Pelmora"));
        // Pictures print in colour unless the user picks grey in the printer's properties.
        m_printer->setColorMode(QPrinter::Color);
    }
    refreshPapers();
}

void PrintDevice::refreshPapers()
{
    if (isPdf()) {
        m_papers = PrinterPapers::number(pdfPapers());
        return;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_name);
    m_customSizes = info.supportsCustomPageSizes();
    // A paper the printer prints to its very edges is its borderless one, whatever its
    // name; a probe of its own, so the current printer keeps its page.
    QPrinter probe(QPrinter::HighResolution);
    probe.setPrinterName(m_name);
    QList<PrinterPapers::Offered> offered;
    for (const QPageSize &size : info.supportedPageSizes()) {
        probe.setPageSize(size);
        const QMarginsF margins = probe.pageLayout().minimumMargins();
        const bool toTheEdges = qMax(qMax(margins.left(), margins.top()),
                                     qMax(margins.right(), margins.bottom())) < EdgeMarginMm;
        offered.append({size, toTheEdges || PrinterPapers::namedBorderless(size)});
    }
    m_papers = PrinterPapers::number(offered);
}

bool PrintDevice::takesPaper(const PrintJob::PaperStep &step) const
{
    if (isPdf())
        return true;
    if (step.number == PrintJob::PaperUserDefined)
        return m_customSizes;
    return m_papers.pageSizeFor(step.number).has_value();
}

double PrintDevice::a4PrintableWidth() const
{
    if (isPdf())
        return QPageSize(QPageSize::A4).size(QPageSize::Millimeter).width();
    // A printer object of its own, so the current one keeps its page.
    QPrinter probe(QPrinter::HighResolution);
    probe.setPrinterName(m_name);
    probe.setPageSize(QPageSize(QPageSize::A4));
    probe.setPageOrientation(QPageLayout::Portrait);
    probe.setPageMargins(probe.pageLayout().minimumMargins(), probe.pageLayout().units());
    probe.setFullPage(false);
    return probe.pageRect(QPrinter::Millimeter).width();
}

void PrintDevice::showProperties(QWidget *parent)
{
    // A file has no driver whose properties could be shown.
    if (!m_printer || isPdf())
        return;
    QPrintDialog dialog(m_printer.get(), parent);
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog may have pointed the printer object elsewhere; the current printer
    // is chosen in the print dialog only.
    if (m_printer->printerName() != m_name)
        m_printer->setPrinterName(m_name);
    // An accepted QPrintDialog clears the printer's CUPS options: lay the page again.
    if (accepted)
        m_printer->setPageLayout(QPageLayout(m_printer->pageLayout()));
}

void PrintDevice::applyPaper(const PrintJob::PaperStep &step)
{
    // A paper the printer does not take is refused, and the page stays as it was.
    if (!takesPaper(step))
        return;
    if (step.number == PrintJob::PaperUserDefined)
        m_printer->setPageSize(userDefinedSize(step.widthTwips, step.heightTwips));
    else if (const std::optional<QPageSize> size = m_papers.pageSizeFor(step.number))
        m_printer->setPageSize(*size);
}

PrintPaint::Sheet PrintDevice::layOut(const PrintJob::Description &job)
{
    if (!isPdf())
        m_printer->setPrinterName(m_name);
    for (const PrintJob::PaperStep &step : job.paperSteps)
        applyPaper(step);
    // Queues turn a landscape page onto the sheet each their own way (a driver's PPD one
    // way, CUPS' driverless queues the other), so the sheet always goes out upright and
    // the program turns a landscape page onto it itself. A file is the paper as shown.
    const bool landscape = job.orientation == PrintJob::Orientation::Landscape;
    m_printer->setPageOrientation(landscape && isPdf() ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait);
    // Qt keeps default margins for a user-defined page; the picture must count from the
    // printer's own printable area. A file has no unprintable edge: its area is the sheet.
    const QPageLayout layout = m_printer->pageLayout();
    m_printer->setPageMargins(isPdf() ? QMarginsF() : layout.minimumMargins(), layout.units());
    m_printer->setFullPage(false);

    PrintPaint::Sheet sheet{m_printer->paperRect(QPrinter::Millimeter).size(),
                            m_printer->pageRect(QPrinter::Millimeter), QTransform()};
    if (!isPdf())
        sheet.pageToSheet =
            PrintPaint::turnOntoSheet({landscape, job.upsideDown}, sheet.sizeMm, sheet.printableMm);
    return sheet;
}

PrintPaint::Sheet PrintDevice::sheetFor(const PrintJob::Description &job)
{
    if (!m_printer)
        return {};
    return layOut(job);
}

PrintDevice::JobResult PrintDevice::startJob(const PrintJob::Description &job,
                                             const QImage &picture)
{
    if (!m_printer || !isInstalled(m_name))
        return JobResult::PrinterGone;
    if (job.pages.isEmpty())
        return JobResult::NothingToPrint;
    if (isPdf()) {
        if (m_pdfFile.isEmpty())
            return JobResult::NothingToPrint;
        // Beside the chosen file, so the finished one is renamed into place in one step.
        QTemporaryFile part(m_pdfFile + QStringLiteral(".XXXXXX.part"));
        part.setAutoRemove(false);
        if (!part.open())
            return JobResult::Refused;
        m_pdfPartFile = part.fileName();
        // A file name without ".pdf" keeps the format set here.
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        // A temporary file is private; the PDF gets the rights of the file it replaces,
        // or those of an ordinary new file.
        const QString target = m_pdfFile;
        part.setPermissions(QFile::exists(target) ? QFile::permissions(target)
                                                  : QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ReadGroup | QFile::ReadOther);
        m_printer->setOutputFileName(m_pdfPartFile);
    }

    const PrintPaint::Sheet sheet = layOut(job);
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        if (!m_pdfPartFile.isEmpty())
            QFile::remove(std::exchange(m_pdfPartFile, QString()));
        return JobResult::Refused;
    }
    const double dotsPerMm = m_printer->resolution() / MmPerInch;
    for (qsizetype copy = 0; copy < job.pages.size(); ++copy) {
        if (copy > 0)
            m_printer->newPage();
        PrintPaint::paintCopy(*m_painter, dotsPerMm, job, int(copy), picture, sheet.pageToSheet);
    }
    return JobResult::Started;
}

bool PrintDevice::endDoc()
{
    if (!m_painter)
        return false;
    const bool ended = m_painter->end();
    m_painter.reset();
    if (isPdf()) {
        const QString part = std::exchange(m_pdfPartFile, QString());
        const bool written = ended && m_printer->printerState() != QPrinter::Error &&
                             QFileInfo(part).size() > 0 &&
                             std::rename(QFile::encodeName(part).constData(),
                                         QFile::encodeName(m_pdfFile).constData()) == 0;
        if (!written)
            QFile::remove(part);
        return written;
    }
    return ended && m_printer->printerState() != QPrinter::Error && !cupsRefusedLastJob();
}
