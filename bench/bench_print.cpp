// Printing a 6000 x 4000 picture, 3 copies, on the CUPS PDF test printer: the time to
// compose the job and hand it to CUPS, against a plain QPrinter job of the same pages;
// and the size of the PDF the queue writes for 3 copies against one copy.
#include "bench_common.h"
#include "paper/paper_catalogue.h"
#include "print/print_device.h"
#include "print/print_job.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QThread>

namespace {

QString testPrinter()
{
    return qEnvironmentVariable("PELMO_TEST_PRINTER");
}

QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// Jobs handed over for timing are not needed as PDFs.
void cancelJobs()
{
    runTool(QStringLiteral("cancel"), {QStringLiteral("-a"), testPrinter()});
}

PrintJob::Description composeJob(const QString &copies)
{
    const QString record = PaperCatalogue::records().at(5); // 長型３号封筒, Auto-1
    PrintJob::LayoutValues layout;
    layout.paperIndex = 5;
    layout.paperRecord = record;
    layout.paperSize = QSizeF(120, 235);
    layout.paperWidth = 120;
    layout.paperHeight = 235;
    layout.flap = 25;
    layout.adjustV = layout.adjustH = 0;
    layout.trueSize = QSizeF(1587.5, 1058.3); // 6000 pixels
    layout.magnification = 0.2;
    layout.position = QPointF(10, 20);
    PrintJob::JobChoice choice;
    choice.modeRow = PrintJob::Auto1;
    choice.copies = PrintJob::copiesFrom(copies);
    return PrintJob::compose(layout, choice);
}

bool printOurs(PrintDevice &device, const QImage &picture, const QString &copies)
{
    const PrintJob::Description job = composeJob(copies);
    return device.startJob(job, picture) == PrintDevice::JobResult::Started && device.endDoc();
}

void printReference(const QImage &picture)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(testPrinter());
    printer.setPageSize(QPageSize(QSizeF(130, 270), QPageSize::Millimeter));
    QPainter painter(&printer);
    const double dotsPerMm = printer.resolution() / 25.4;
    const QRectF mm = composeJob(QStringLiteral("1")).pages.first();
    for (int copy = 0; copy < 3; ++copy) {
        if (copy > 0)
            printer.newPage();
        painter.drawImage(QRectF(mm.topLeft() * dotsPerMm, mm.size() * dotsPerMm), picture);
    }
}

// The size of the PDF the queue writes for one job, once it is whole.
qint64 outputSize(PrintDevice &device, const QImage &picture, const QString &copies)
{
    const QDir folder(qEnvironmentVariable("PELMO_PDF_DIR"));
    for (const QString &name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files))
        QFile::remove(folder.filePath(name));
    if (!printOurs(device, picture, copies))
        return -1;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300000) {
        const QStringList pdfs = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        const bool idle =
            runTool(QStringLiteral("lpstat"), {QStringLiteral("-o"), testPrinter()}).isEmpty();
        if (idle && pdfs.size() == 1) {
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), {folder.filePath(pdfs.first())});
            info.waitForFinished(60000);
            if (info.exitCode() == 0)
                return QFileInfo(folder.filePath(pdfs.first())).size();
        }
        QThread::msleep(200); // polling the queue, not a timed assertion
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (testPrinter().isEmpty() || qEnvironmentVariable("PELMO_PDF_DIR").isEmpty()) {
        std::fprintf(stderr, "bench_print: no CUPS PDF test printer; source "
                             "scripts/start-cups.sh first\n");
        return 0;
    }
    const QImage picture(Bench::bigJpeg());
    PrintDevice device;
    device.makeCurrent(testPrinter());

    const Bench::Medians spool = Bench::compare(
        cancelJobs, [&] { printOurs(device, picture, QStringLiteral("3")); },
        [&] { printReference(picture); });
    cancelJobs();
    Bench::printRow("print 6000x4000, 3 copies, to CUPS", spool.ours, spool.reference, "ms", 1.5);

    // The same job against writing the picture once into a PDF file with QPdfWriter.
    const QString pdf = Bench::workFolder() + QStringLiteral("/once.pdf");
    const Bench::Medians once = Bench::compare(
        cancelJobs, [&] { printOurs(device, picture, QStringLiteral("3")); },
        [&] {
            QPdfWriter writer(pdf);
            QPainter painter(&writer);
            painter.drawImage(QRectF(0, 0, writer.width(), writer.height()), picture);
        });
    cancelJobs();
    Bench::printRow("print 6000x4000, 3 copies (vs QPdfWriter once)", once.ours, once.reference,
                    "ms", 2.0);

    const qint64 one = outputSize(device, picture, QStringLiteral("1"));
    const qint64 three = outputSize(device, picture, QStringLiteral("3"));
    if (one > 0 && three > 0)
        Bench::printRow("queue's PDF: 3 copies vs 1 copy", three / 1024.0, one / 1024.0, "KB", 1.2);
    return 0;
}
