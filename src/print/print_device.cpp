#include "print/print_device.h"

#include <QImage>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>

namespace {

constexpr double MmPerInch = 25.4;
constexpr double TwipsPerInch = 1440;

// The printer counts a user-defined page in true twips (1440 per inch).
QPageSize userDefinedSize(int widthTwips, int heightTwips)
{
    return QPageSize(QSizeF(widthTwips, heightTwips) * (MmPerInch / TwipsPerInch),
                     QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Whether CUPS takes jobs for the printer. Qt sends a job to a queue that rejects jobs
// without a word, so ask the scheduler first; when it cannot be asked, try anyway.
bool acceptsJobs(const QString &name)
{
    QProcess lpstat;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    lpstat.setProcessEnvironment(environment);
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-a"), name});
    if (!lpstat.waitForFinished(5000) || lpstat.exitCode() != 0) {
        lpstat.kill();
        return true;
    }
    const QString answer = QString::fromUtf8(lpstat.readAllStandardOutput());
    return !answer.contains(QStringLiteral("not accepting"));
}

} // namespace

PrintDevice::PrintDevice() = default;
PrintDevice::~PrintDevice() = default;

QStringList PrintDevice::installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

bool PrintDevice::isInstalled(const QString &name)
{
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
        m_printer->setPrinterName(name);
        m_printer->setDocName(QStringLiteral("Pelmora"));
        // Pictures print in colour unless the user picks grey in the printer's properties.
        m_printer->setColorMode(QPrinter::Color);
    }
    refreshPapers();
}

void PrintDevice::refreshPapers()
{
    m_papers = PrinterPapers::number(QPrinterInfo::printerInfo(m_name).supportedPageSizes());
}

double PrintDevice::a4PrintableWidth() const
{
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
    if (!m_printer)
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
    if (step.number == PrintJob::PaperUserDefined) {
        if (QPrinterInfo::printerInfo(m_name).supportsCustomPageSizes())
            m_printer->setPageSize(userDefinedSize(step.widthTwips, step.heightTwips));
        return;
    }
    // A number the printer does not list is refused, and the page stays as it was.
    if (const std::optional<QPageSize> size = m_papers.pageSizeFor(step.number))
        m_printer->setPageSize(*size);
}

PrintDevice::JobResult PrintDevice::startJob(const PrintJob::Description &job,
                                             const QImage &picture)
{
    if (!m_printer || !isInstalled(m_name))
        return JobResult::PrinterGone;
    if (!acceptsJobs(m_name))
        return JobResult::Refused;
    if (job.pages.isEmpty())
        return JobResult::NothingToPrint;

    m_printer->setPrinterName(m_name);
    for (const PrintJob::PaperStep &step : job.paperSteps)
        applyPaper(step);
    m_printer->setPageOrientation(job.orientation == PrintJob::Orientation::Landscape
                                      ? QPageLayout::Landscape
                                      : QPageLayout::Portrait);
    // Qt keeps default margins for a user-defined page; the picture must count from the
    // printer's own printable area.
    const QPageLayout layout = m_printer->pageLayout();
    m_printer->setPageMargins(layout.minimumMargins(), layout.units());
    m_printer->setFullPage(false);

    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        return JobResult::Refused;
    }
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Millimetres from the printable area's corner, kept in floating point.
    const double dotsPerMm = m_printer->resolution() / MmPerInch;
    for (qsizetype copy = 0; copy < job.pages.size(); ++copy) {
        if (copy > 0)
            m_printer->newPage();
        const QRectF mm = job.pages[copy];
        if (!picture.isNull())
            m_painter->drawImage(QRectF(mm.topLeft() * dotsPerMm, mm.size() * dotsPerMm), picture);
    }
    return JobResult::Started;
}

bool PrintDevice::endDoc()
{
    if (!m_painter)
        return false;
    const bool ended = m_painter->end();
    m_painter.reset();
    return ended && m_printer->printerState() != QPrinter::Error;
}
