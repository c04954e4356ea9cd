#pragma once

// Reading what the other test printers received (scripts/test-printers.sh): the jobs the
// driverless IPP Everywhere printers kept, one folder each with the document and the
// job's IPP attributes, and the PDFs of the queue on the vendor's PPD.

#include "pdf_probe.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMarginsF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTest>
#include <optional>

namespace IppProbe {

inline QString ippPrinter()
{
    return qEnvironmentVariable("PELMO_IPP_PRINTER");
}

inline QString noCustomPrinter()
{
    return qEnvironmentVariable("PELMO_IPP_NOCUSTOM_PRINTER");
}

// The driverless queue whose printer takes no PDF: it receives raster.
inline QString urfPrinter()
{
    return qEnvironmentVariable("PELMO_URF_PRINTER");
}

inline QString vendorPrinter()
{
    return qEnvironmentVariable("PELMO_VENDOR_PRINTER");
}

inline QString vendorPdfFolder()
{
    return qEnvironmentVariable("PELMO_VENDOR_PDF_DIR");
}

// The folder where a driverless queue's printer keeps its jobs.
inline QString jobsFolder(const QString &queue)
{
    if (queue == noCustomPrinter())
        return qEnvironmentVariable("PELMO_IPP_NOCUSTOM_JOBS");
    if (queue == ippPrinter())
        return qEnvironmentVariable("PELMO_IPP_JOBS");
    if (queue == urfPrinter())
        return qEnvironmentVariable("PELMO_URF_JOBS");
    return {};
}

// The queues are installed and the places their jobs land are known.
inline bool printersReady()
{
    const QStringList queues{ippPrinter(), noCustomPrinter(), vendorPrinter()};
    for (const QString &queue : queues) {
        if (queue.isEmpty() ||
            !PdfProbe::run(QStringLiteral("lpstat"), {QStringLiteral("-p"), queue}).ok)
            return false;
    }
    return !jobsFolder(ippPrinter()).isEmpty() && !jobsFolder(noCustomPrinter()).isEmpty() &&
           !vendorPdfFolder().isEmpty();
}

inline bool urfPrinterReady()
{
    return !urfPrinter().isEmpty() && !jobsFolder(urfPrinter()).isEmpty() &&
           PdfProbe::run(QStringLiteral("lpstat"), {QStringLiteral("-p"), urfPrinter()}).ok;
}

// The test printer's papers by size in hundredths of a millimetre: CUPS asks for a paper by
// its size (media-col) and gives its name only sometimes.
inline QString mediaNameOf(int width, int length)
{
    struct Named
    {
        int width, length;
        const char *name;
    };
    static const Named papers[] = {
        {21000, 29700, "iso_a4_210x297mm"},     {18200, 25700, "jis_b5_182x257mm"},
        {10000, 14800, "jpn_hagaki_100x148mm"}, {14800, 20000, "jpn_oufuku_148x200mm"},
        {12000, 23500, "jpn_chou3_120x235mm"},  {9000, 20500, "jpn_chou4_90x205mm"},
        {24000, 33200, "jpn_kaku2_240x332mm"},  {10500, 23500, "jpn_you4_105x235mm"},
        {16200, 22900, "iso_c5_162x229mm"},     {11400, 16200, "iso_c6_114x162mm"},
        {11000, 22000, "iso_dl_110x220mm"},     {8890, 12700, "oe_photo-l_3.5x5in"},
        {10160, 15240, "na_index-4x6_4x6in"},   {12700, 17780, "na_5x7_5x7in"},
        {9000, 22500, "jpn_chou40_90x225mm"},   {14800, 21000, "iso_a5_148x210mm"},
        {10500, 14800, "iso_a6_105x148mm"},
    };
    for (const Named &paper : papers) {
        if (paper.width == width && paper.length == length)
            return QString::fromLatin1(paper.name);
    }
    return {};
}

// One job the driverless printer received.
struct Job
{
    QString folder;
    QString document;                   // the file as received (a PDF, or raster)
    QHash<QString, QString> attributes; // IPP_MEDIA_COL=..., without the "IPP_"
    // The paper asked for: the "media" keyword, or else the printer's paper of the
    // media-col size; empty for a size the printer does not list.
    QString media;
    QSizeF sizeMm;       // media-col's media-size; empty without media-col
    QMarginsF marginsMm; // media-col's margins (left, top, right, bottom)
    bool hasMargins = false;
    // "portrait", "landscape", "reverse-landscape", "reverse-portrait"; empty when the job
    // did not say.
    QString orientation;
};

inline int member(const QString &collection, const QString &name, bool *found)
{
    const QRegularExpression value(QStringLiteral("(?:^|[{ ])%1=(\\d+)").arg(name));
    const QRegularExpressionMatch match = value.match(collection);
    if (found)
        *found = *found && match.hasMatch();
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// A job folder read back; nothing while it is not whole.
inline std::optional<Job> readJob(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("attributes")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Job job;
    job.folder = folder;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        QString name = QString::fromUtf8(line.left(equals));
        if (name.startsWith(QLatin1String("IPP_")))
            name = name.mid(4);
        job.attributes.insert(name, QString::fromUtf8(line.mid(equals + 1)));
    }
    const QStringList documents = QDir(folder).entryList({QStringLiteral("document.*")});
    if (documents.size() != 1)
        return std::nullopt;
    job.document = QDir(folder).filePath(documents.first());

    const QString col = job.attributes.value(QStringLiteral("MEDIA_COL"));
    if (!col.isEmpty()) {
        bool sized = true;
        const int width = member(col, QStringLiteral("x-dimension"), &sized);
        const int length = member(col, QStringLiteral("y-dimension"), &sized);
        if (sized) {
            job.sizeMm = QSizeF(width / 100.0, length / 100.0);
            job.media = mediaNameOf(width, length);
        }
        bool margins = true;
        const int left = member(col, QStringLiteral("media-left-margin"), &margins);
        const int top = member(col, QStringLiteral("media-top-margin"), &margins);
        const int right = member(col, QStringLiteral("media-right-margin"), &margins);
        const int bottom = member(col, QStringLiteral("media-bottom-margin"), &margins);
        job.hasMargins = margins;
        if (margins)
            job.marginsMm = QMarginsF(left / 100.0, top / 100.0, right / 100.0, bottom / 100.0);
    }
    const QString media = job.attributes.value(QStringLiteral("MEDIA"));
    if (!media.isEmpty())
        job.media = media;
    job.orientation = job.attributes.value(QStringLiteral("ORIENTATION_REQUESTED"));
    return job;
}

// The job folders, oldest first; the half-written one (".incoming") is not among them.
inline QStringList jobFolders(const QString &queue)
{
    const QDir dir(jobsFolder(queue));
    QStringList out;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        out.append(dir.filePath(name));
    return out;
}

// Waits for the jobs sent before to finish, then forgets them: the next folder is the next
// job's.
inline bool clearJobs(const QString &queue)
{
    if (!QTest::qWaitFor([&queue] { return PdfProbe::queueIdle(queue); }, PdfProbe::JobWaitMs))
        return false;
    for (const QString &folder : jobFolders(queue))
        QDir(folder).removeRecursively();
    return jobFolders(queue).isEmpty();
}

// Waits for the queue to hand the one job over: that job.
inline std::optional<Job> waitForJob(const QString &queue)
{
    std::optional<Job> job;
    const bool found = QTest::qWaitFor(
        [&] {
            const QStringList folders = jobFolders(queue);
            if (folders.size() != 1 || !PdfProbe::queueIdle(queue))
                return false;
            job = readJob(folders.first());
            return job.has_value();
        },
        PdfProbe::JobWaitMs);
    return found ? job : std::nullopt;
}

// No job reached the printer, once the queue has nothing left: for a print that must
// not happen. False also when the queue stays busy.
inline bool noJobArrived(const QString &queue)
{
    return QTest::qWaitFor([&queue] { return PdfProbe::queueIdle(queue); }, PdfProbe::JobWaitMs) &&
           jobFolders(queue).isEmpty();
}

// The vendor queue: cups-pdf writes its PDFs into a folder of their own.
inline QStringList vendorPdfFiles()
{
    const QDir dir(vendorPdfFolder());
    QStringList out;
    for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        out.append(dir.filePath(name));
    return out;
}

inline bool clearVendorPrinter()
{
    if (!QTest::qWaitFor([] { return PdfProbe::queueIdle(vendorPrinter()); }, PdfProbe::JobWaitMs))
        return false;
    for (const QString &path : vendorPdfFiles())
        QFile::remove(path);
    return vendorPdfFiles().isEmpty();
}

// Waits for the vendor queue to finish and its one PDF to be whole: that PDF.
inline std::optional<PdfProbe::Printed> waitForVendorPdf()
{
    std::optional<PdfProbe::Printed> whole;
    const bool found = QTest::qWaitFor(
        [&whole] {
            whole.reset();
            const QStringList files = vendorPdfFiles();
            if (files.size() != 1 || !PdfProbe::queueIdle(vendorPrinter()))
                return false;
            if (const std::optional<PdfProbe::Info> read = PdfProbe::info(files.first()))
                whole = PdfProbe::Printed{files.first(), *read};
            return whole.has_value();
        },
        PdfProbe::JobWaitMs);
    return found ? whole : std::nullopt;
}

} // namespace IppProbe

// In initTestCase: skips without the driverless and vendor test printers, or fails when
// the run asks for them (PELMO_REQUIRE_PRINTER).
#define PELMO_REQUIRE_OTHER_PRINTERS()                                                             \
    do {                                                                                           \
        if (!IppProbe::printersReady()) {                                                          \
            if (PdfProbe::printerRequired())                                                       \
                QFAIL("The driverless and vendor test printers are missing: source "               \
                      "scripts/start-cups.sh");                                                    \
            QSKIP("No driverless or vendor test printer (source scripts/start-cups.sh)");          \
        }                                                                                          \
    } while (false)

// Before each case that prints on the driverless printer `queue`: no job of the case
// before is still on its way, and no folder of it is left.
#define PELMO_CLEAR_IPP_PRINTER(queue)                                                             \
    QVERIFY2(IppProbe::clearJobs(queue), "The driverless test printer's queue stays busy")

#define PELMO_CLEAR_VENDOR_PRINTER()                                                               \
    QVERIFY2(IppProbe::clearVendorPrinter(), "The vendor test printer's queue stays busy")
