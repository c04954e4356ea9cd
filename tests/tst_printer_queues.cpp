// The test printers of other kinds, through Qt alone: Qt lists the queues, a driverless
// queue gets the paper a job asks for with the printer's margins, and the queue on the
// vendor's PPD prints at the PPD's size. The printing tests rely on this.
#include "printer/ipp_probe.h"
#include "printer/pdf_probe.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>
#include <optional>

namespace {

// pdfinfo rounds to a thousandth of a point.
constexpr double SizeToleranceMm = 0.05;

// The queue's own paper with this PPD key, as the print dialog offers it.
std::optional<QPageSize> queuePaper(const QString &queue, const QString &key)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
    for (const QPageSize &size : info.supportedPageSizes()) {
        if (size.key() == key)
            return size;
    }
    return std::nullopt;
}

// One page with a frame on it, sent to `queue`.
bool printFrame(const QString &queue, const QPageSize &paper)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    printer.setDocName(QStringLiteral("printer_queues"));
    if (!printer.setPageSize(paper))
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setPen(QPen(Qt::black, printer.resolution() / 25.4));
    painter.drawRect(
        printer.pageLayout().paintRectPixels(printer.resolution()).adjusted(10, 10, -10, -10));
    return painter.end();
}

bool sameSize(const QSizeF &a, const QSizeF &b)
{
    return qAbs(a.width() - b.width()) < SizeToleranceMm &&
           qAbs(a.height() - b.height()) < SizeToleranceMm;
}

QByteArray describe(const QSizeF &mm)
{
    return QStringLiteral("%1 x %2 mm").arg(mm.width()).arg(mm.height()).toUtf8();
}

} // namespace

class PrinterQueuesTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void qtListsTheQueues();
    void driverlessPostcardKeepsMargins();
    void vendorQueuePrintsHagaki();
};

void PrinterQueuesTest::initTestCase()
{
    PELMO_REQUIRE_OTHER_PRINTERS();
}

void PrinterQueuesTest::qtListsTheQueues()
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    for (const QString &queue :
         {IppProbe::ippPrinter(), IppProbe::noCustomPrinter(), IppProbe::vendorPrinter()}) {
        QVERIFY2(names.contains(queue), qPrintable(queue));
        QVERIFY2(!QPrinterInfo::printerInfo(queue).supportedPageSizes().isEmpty(),
                 qPrintable(queue));
    }
    // The driverless printer offers the postcard twice: ordinary and borderless.
    QVERIFY(queuePaper(IppProbe::ippPrinter(), QStringLiteral("Postcard")));
    QVERIFY(queuePaper(IppProbe::ippPrinter(), QStringLiteral("Postcard.Borderless")));
    QVERIFY(QPrinterInfo::printerInfo(IppProbe::ippPrinter()).supportsCustomPageSizes());
    QVERIFY(!queuePaper(IppProbe::noCustomPrinter(), QStringLiteral("EnvChou3")));
}

void PrinterQueuesTest::driverlessPostcardKeepsMargins()
{
    const QString queue = IppProbe::ippPrinter();
    PELMO_CLEAR_IPP_PRINTER(queue);
    const std::optional<QPageSize> postcard = queuePaper(queue, QStringLiteral("Postcard"));
    QVERIFY(postcard);
    QVERIFY(printFrame(queue, *postcard));

    const std::optional<IppProbe::Job> job = IppProbe::waitForJob(queue);
    QVERIFY2(job, "The driverless printer received no job");
    QCOMPARE(job->media, QStringLiteral("jpn_hagaki_100x148mm"));
    QCOMPARE(job->sizeMm, QSizeF(100, 148));
    QVERIFY(job->hasMargins);
    QCOMPARE(job->marginsMm, QMarginsF(3, 3, 3, 3));

    const std::optional<PdfProbe::Info> page = PdfProbe::info(job->document);
    QVERIFY2(page, qPrintable(job->document));
    QCOMPARE(page->pages, 1);
    QVERIFY2(sameSize(page->pageMm, QSizeF(100, 148)), describe(page->pageMm));
}

void PrinterQueuesTest::vendorQueuePrintsHagaki()
{
    PELMO_CLEAR_VENDOR_PRINTER();
    // Gutenprint's はがき: 283 x 420 points.
    const std::optional<QPageSize> hagaki =
        queuePaper(IppProbe::vendorPrinter(), QStringLiteral("w283h420"));
    QVERIFY(hagaki);
    QVERIFY(printFrame(IppProbe::vendorPrinter(), *hagaki));

    const std::optional<PdfProbe::Printed> printed = IppProbe::waitForVendorPdf();
    QVERIFY2(printed, "The vendor queue wrote no PDF");
    QCOMPARE(printed->info.pages, 1);
    const QSizeF expected = QSizeF(283, 420) * PdfProbe::MmPerPoint;
    QVERIFY2(sameSize(printed->info.pageMm, expected), describe(printed->info.pageMm));
    QVERIFY(PdfProbe::darkBox(printed->path, 1, 72));
}

QTEST_MAIN(PrinterQueuesTest)
#include "tst_printer_queues.moc"
