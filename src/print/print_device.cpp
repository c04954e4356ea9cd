#include "print/print_device.h"

#include "print/pdf_page_box.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <cups/cups.h>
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

// The job's document is painted at the resolution Qt prints PDF at for a printer.
constexpr int DocumentDpi = 1200;
// Qt's key for the options the printer's properties set (QPrintDialog's CUPS options).
const auto CupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);
// Whole points are up to half a point (0.18 mm) off the size they stand for.
constexpr double HalfPointMm = 25.4 / 72 / 2 + 0.001;

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

bool withinHalfAPoint(const QSizeF &a, const QSizeF &b)
{
    return std::abs(a.width() - b.width()) <= HalfPointMm &&
           std::abs(a.height() - b.height()) <= HalfPointMm;
}

// Qt knows some papers by their key in its own orientation: CUPS' "DoublePostcardRotated"
// is the return postcard upright (148 x 200 mm), Qt's is 200 x 148. The page takes the
// size the driver gives the paper, so no queue turns it.
// The size the paper's own name stands for, as CUPS reads it: "Postcard.Borderless" is a
// postcard, "Custom.WxH" a size of its own.
std::optional<QSizeF> namedSizeMm(const QPageSize &size)
{
    QByteArray key = size.key().toUtf8();
    if (!key.startsWith("Custom.") && key.contains('.'))
        key.truncate(key.indexOf('.'));
    const pwg_media_t *media = pwgMediaForPPD(key.constData());
    if (!media)
        return std::nullopt;
    return QSizeF(media->width / 100.0, media->length / 100.0);
}

QPageSize driverSized(const QPageSize &size)
{
    const std::optional<QSizeF> named = namedSizeMm(size);
    const QSizeF qtMm = size.size(QPageSize::Millimeter);
    if (!named || withinHalfAPoint(*named, qtMm) || !withinHalfAPoint(*named, qtMm.transposed()))
        return size;
    return QPageSize(*named, QPageSize::Millimeter, size.name(), QPageSize::ExactMatch);
}

} // namespace

QSizeF PrintDevice::exactSizeMm(const QPageSize &size)
{
    const QSizeF qtMm = size.size(QPageSize::Millimeter);
    // A size given in mm or inches is its own; only whole points were rounded.
    if (size.definitionUnits() != QPageSize::Point)
        return qtMm;
    if (const std::optional<QSizeF> named = namedSizeMm(size);
        named && withinHalfAPoint(*named, qtMm))
        return *named;
    if (size.id() != QPageSize::Custom) {
        const QSizeF standard = QPageSize(size.id()).size(QPageSize::Millimeter);
        if (withinHalfAPoint(standard, qtMm))
            return standard;
    }
    return qtMm;
}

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

std::optional<int> PrintDevice::ownSizedPaper(const PrintJob::PaperStep &step) const
{
    QStringList names;
    if (!step.media.isEmpty()) {
        names << step.media;
        if (const pwg_media_t *media = pwgMediaForPWG(step.media.toUtf8().constData()))
            if (media->ppd)
                names << QString::fromUtf8(media->ppd);
    }
    const QSizeF mm = QSizeF(step.widthTwips, step.heightTwips) * (MmPerInch / TwipsPerInch);
    return m_papers.numberFor(mm, names);
}

bool PrintDevice::takesPaper(const PrintJob::PaperStep &step) const
{
    if (isPdf())
        return true;
    if (step.number == PrintJob::PaperUserDefined)
        return m_customSizes;
    if (step.number == PrintJob::PaperOfSize)
        return ownSizedPaper(step) || m_customSizes;
    return m_papers.pageSizeFor(step.number).has_value();
}

PrintJob::JobChoice PrintDevice::jobChoice(const PrintChoice &choice) const
{
    PrintJob::JobChoice job;
    job.modeRow = choice.paperRow;
    job.printerPaper = choice.printerPaper();
    job.postcardPaper = choice.postcardPaper;
    job.copies = choice.copies;
    if (job.modeRow == PrintJob::Auto2)
        job.a4PrintableWidth = a4PrintableWidth();
    job.toFile = isPdf();
    if (job.modeRow >= PrintJob::PrinterPaper) {
        const std::optional<QPageSize> row = m_papers.pageSizeFor(job.printerPaper);
        job.rowIsPostcard = row && PrinterPapers::isPostcard(*row);
    }
    return job;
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
    std::optional<int> number = step.number;
    if (step.number == PrintJob::PaperOfSize)
        number = isPdf() ? std::nullopt : ownSizedPaper(step);
    if (!number || step.number == PrintJob::PaperUserDefined) {
        m_printer->setPageSize(userDefinedSize(step.widthTwips, step.heightTwips));
        m_mediaKey.clear();
    } else if (const std::optional<QPageSize> size = m_papers.pageSizeFor(*number)) {
        m_printer->setPageSize(driverSized(*size));
        m_mediaKey = size->key();
    }
}

PrintPaint::Sheet PrintDevice::layOut(const PrintJob::Description &job)
{
    if (!isPdf())
        m_printer->setPrinterName(m_name);
    m_mediaKey.clear();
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

    // The paper's own size; a file's page is all printable.
    const QPageLayout laid = m_printer->pageLayout();
    QSizeF paperMm = exactSizeMm(laid.pageSize());
    // CUPS makes a sheet of whole points for a size of the job's own, whatever it is sent.
    if (!isPdf() && laid.pageSize().key().startsWith(QLatin1String("Custom.")))
        paperMm = QSizeF(laid.pageSize().sizePoints()) * (MmPerInch / 72);
    if (laid.orientation() == QPageLayout::Landscape)
        paperMm.transpose();
    PrintPaint::Sheet sheet{paperMm, m_printer->pageRect(QPrinter::Millimeter), QTransform()};
    if (isPdf())
        sheet.printableMm = QRectF(QPointF(0, 0), paperMm);
    else
        sheet.pageToSheet =
            PrintPaint::turnOntoSheet({landscape, job.upsideDown}, sheet.sizeMm, sheet.printableMm);
    return sheet;
}

PrintPaint::Sheet PrintDevice::sheetFor(const PrintJob::Description &job)
{
    if (!m_printer)
        return {};
    // Only a look: the page stays as it was, for a job that leaves the paper alone.
    const QPageLayout before = m_printer->pageLayout();
    const PrintPaint::Sheet sheet = layOut(job);
    m_printer->setPageLayout(before);
    return sheet;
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
        // A temporary file is private; the PDF gets the rights of the file it replaces,
        // or those of an ordinary new file.
        const QString target = m_pdfFile;
        part.setPermissions(QFile::exists(target) ? QFile::permissions(target)
                                                  : QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ReadGroup | QFile::ReadOther);
    }

    const PrintPaint::Sheet sheet = layOut(job);
    m_jobPaperMm = sheet.sizeMm;
    m_document.clear();
    m_documentBuffer = std::make_unique<QBuffer>(&m_document);
    m_documentBuffer->open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(m_documentBuffer.get());
    m_writer->setResolution(DocumentDpi);
    m_writer->setTitle(m_printer->docName());
    m_writer->setCreator(m_printer->docName());
    // Whole points at least the paper's size, the paper at its top-left corner; endDoc
    // writes the paper's own box.
    m_writer->setPageLayout(
        QPageLayout(QPageSize(PdfPageBox::wholePointSheet(m_jobPaperMm), QPageSize::Point,
                              QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get())) {
        m_painter.reset();
        m_writer.reset();
        m_documentBuffer.reset();
        if (!m_pdfPartFile.isEmpty())
            QFile::remove(std::exchange(m_pdfPartFile, QString()));
        return JobResult::Refused;
    }
    const double dotsPerMm = m_writer->resolution() / MmPerInch;
    for (qsizetype copy = 0; copy < job.pages.size(); ++copy) {
        if (copy > 0)
            m_writer->newPage();
        // paintCopy counts from the printable area's corner.
        m_painter->save();
        m_painter->translate(sheet.printableMm.topLeft() * dotsPerMm);
        PrintPaint::paintCopy(*m_painter, dotsPerMm, job, int(copy), picture, sheet.pageToSheet);
        m_painter->restore();
    }
    return JobResult::Started;
}

bool PrintDevice::endDoc()
{
    if (!m_painter)
        return false;
    const bool ended = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_documentBuffer.reset();
    QByteArray pdf = std::exchange(m_document, QByteArray());
    // Should Qt ever write its boxes otherwise, the page goes out as Qt wrote it.
    PdfPageBox::writeExactBox(pdf, m_jobPaperMm);
    if (isPdf()) {
        const QString part = std::exchange(m_pdfPartFile, QString());
        const bool written = ended && !pdf.isEmpty() && writeWhole(part, pdf) &&
                             std::rename(QFile::encodeName(part).constData(),
                                         QFile::encodeName(m_pdfFile).constData()) == 0;
        if (!written)
            QFile::remove(part);
        return written;
    }
    return ended && !pdf.isEmpty() && sendToQueue(pdf);
}

bool PrintDevice::sendToQueue(const QByteArray &pdf)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/pelmora-XXXXXX.pdf"));
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return false;

    // The options Qt gives CUPS for its own jobs: the paper by the printer's name for it,
    // the copies and sides of the properties, then every option they set.
    cups_option_t *cupsOptions = nullptr;
    int count = 0;
    const auto add = [&](const QByteArray &name, const QByteArray &value) {
        count = cupsAddOption(name.constData(), value.constData(), count, &cupsOptions);
    };
    add("media",
        (m_mediaKey.isEmpty() ? m_printer->pageLayout().pageSize().key() : m_mediaKey).toUtf8());
    if (m_printer->copyCount() > 1) {
        add("copies", QByteArray::number(m_printer->copyCount()));
        if (m_printer->collateCopies())
            add("Collate", "True");
    }
    switch (m_printer->duplex()) {
    case QPrinter::DuplexNone:
        add("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
    case QPrinter::DuplexLongSide:
        add("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        add("sides", "two-sided-short-edge");
        break;
    }
    const QStringList set = m_printer->printEngine()->property(CupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < set.size(); i += 2)
        add(set[i].toUtf8(), set[i + 1].toUtf8());
    // A queue name of "printer/instance" prints on the printer.
    const QByteArray queue = m_name.section(u'/', 0, 0).toUtf8();
    const int jobId =
        cupsPrintFile(queue.constData(), QFile::encodeName(file.fileName()).constData(),
                      m_printer->docName().toUtf8().constData(), count, cupsOptions);
    cupsFreeOptions(count, cupsOptions);
    return jobId > 0;
}
