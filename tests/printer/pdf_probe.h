#pragma once

// Reading what the CUPS PDF test printer wrote: the queue's state, the PDF files,
// their pages and the dark rectangle on a page, through poppler's command-line tools.

#include "ink_box.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>

namespace PdfProbe {

inline constexpr double MmPerPoint = 25.4 / 72.0;

struct Run
{
    bool ok = false;
    QByteArray out;
};

// Runs a tool with an argument list, never a shell; bounded in time.
inline Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            process.readAllStandardOutput()};
}

inline QString testPrinter()
{
    return qEnvironmentVariable("PELMO_TEST_PRINTER");
}

// The test printer's job numbers, oldest first. CUPS forgets old jobs once its history is
// full, so jobs are told apart by number, never counted.
inline QList<int> jobNumbers()
{
    const Run jobs = run("lpstat", {"-W", "all", "-o", testPrinter()});
    static const QRegularExpression number(QStringLiteral("^\\S+-(\\d+)\\s"));
    QList<int> numbers;
    for (const QByteArray &line : jobs.out.split('\n')) {
        const QRegularExpressionMatch match = number.match(QString::fromUtf8(line));
        if (match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

inline int lastJob()
{
    const QList<int> numbers = jobNumbers();
    return numbers.isEmpty() ? 0 : numbers.last();
}

// How many jobs the test printer got after the one numbered `after`.
inline int jobsSince(int after)
{
    const QList<int> numbers = jobNumbers();
    return int(std::count_if(numbers.begin(), numbers.end(), [after](int n) { return n > after; }));
}

inline QString pdfFolder()
{
    return qEnvironmentVariable("PELMO_PDF_DIR");
}

inline bool printerRequired()
{
    return qEnvironmentVariable("PELMO_REQUIRE_PRINTER") == QLatin1String("1");
}

// How long a job may take from the program to the PDF folder.
inline constexpr int JobWaitMs = 60000;

// The queue is installed; `readsPdfs`: and the folder its PDFs land in is known.
inline bool testPrinterReady(bool readsPdfs)
{
    const QString printer = testPrinter();
    return !printer.isEmpty() && (!readsPdfs || !pdfFolder().isEmpty()) &&
           run(QStringLiteral("lpstat"), {QStringLiteral("-p"), printer}).ok;
}

// Adds a queue that prints like the test printer, for a test to take away or refuse.
inline bool addQueueLikeTestPrinter(const QString &name)
{
    const QString ppd = QStringLiteral(PELMO_SOURCE_DIR "/tests/printer/pelmo-test.ppd");
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("cups-pdf:/pelmo"), QStringLiteral("-P"), ppd})
        .ok;
}

// Jobs of the queue not yet completed.
inline bool queueIdle(const QString &queue)
{
    const Run jobs = run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    return jobs.ok && jobs.out.trimmed().isEmpty();
}

inline QStringList pdfFiles()
{
    const QDir dir(pdfFolder());
    QStringList out;
    for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        out.append(dir.filePath(name));
    return out;
}

// The one whole PDF the printer wrote, read once: the folder may change between looks.
inline std::optional<QString> onlyPdf()
{
    const QStringList files = pdfFiles();
    if (files.size() != 1)
        return std::nullopt;
    return files.first();
}

inline void removePdfFiles()
{
    for (const QString &path : pdfFiles())
        QFile::remove(path);
}

inline bool testQueueIdle()
{
    return queueIdle(testPrinter());
}

struct Info
{
    int pages = 0;
    QSizeF pageMm; // the first page
};

// Nothing until the file is a whole PDF.
inline std::optional<Info> info(const QString &path)
{
    const Run result = run(QStringLiteral("pdfinfo"), {path});
    if (!result.ok)
        return std::nullopt;
    Info out;
    const QString text = QString::fromUtf8(result.out);
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch p = pages.match(text);
    const QRegularExpressionMatch s = size.match(text);
    if (!p.hasMatch() || !s.hasMatch())
        return std::nullopt;
    out.pages = p.captured(1).toInt();
    out.pageMm = QSizeF(s.captured(1).toDouble(), s.captured(2).toDouble()) * MmPerPoint;
    return out;
}

// The bounding box of the dark pixels of one page, mm from the page's top-left corner,
// rendered at `dotsPerInch`.
inline std::optional<QRectF> darkBox(const QString &path, int page, int dotsPerInch = 300)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    if (!run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-gray"),
              QStringLiteral("-f"), number, QStringLiteral("-l"), number,
              QStringLiteral("-singlefile"), path, prefix})
             .ok)
        return std::nullopt;
    const QImage rendered(prefix + QStringLiteral(".pgm"));
    if (rendered.isNull())
        return std::nullopt;
    return InkBox::of(rendered, dotsPerInch / 25.4);
}

// Waits for the jobs sent before to finish, then empties the folder: the next PDF in it is
// the next job's.
inline bool clearTestPrinter()
{
    if (!QTest::qWaitFor(testQueueIdle, JobWaitMs))
        return false;
    removePdfFiles();
    return true;
}

struct Printed
{
    QString path;
    Info info;
};

// Waits for the queue to finish and the one PDF it wrote to be whole: that PDF.
inline std::optional<Printed> waitForPrinted()
{
    std::optional<Printed> whole;
    const bool found = QTest::qWaitFor(
        [&whole] {
            whole.reset();
            const std::optional<QString> only = onlyPdf();
            if (!testQueueIdle() || !only)
                return false;
            if (const std::optional<Info> read = info(*only))
                whole = Printed{*only, *read};
            return whole.has_value();
        },
        JobWaitMs);
    return found ? whole : std::nullopt;
}

// A page CUPS laid onto the portrait sheet a quarter turn anticlockwise, read back as the
// landscape page it was.
inline QRectF unturned(const QRectF &box, const QSizeF &sheetMm)
{
    return QRectF(sheetMm.height() - box.bottom(), box.left(), box.height(), box.width());
}

} // namespace PdfProbe

// In initTestCase: skips the test without the test printer, or fails when the run asks
// for it (PELMO_REQUIRE_PRINTER). Macros, because QSKIP and QFAIL return from the test
// function they stand in.
#define PELMO_REQUIRE_TEST_PRINTER_(readsPdfs)                                                     \
    do {                                                                                           \
        if (!PdfProbe::testPrinterReady(readsPdfs)) {                                              \
            if (PdfProbe::printerRequired())                                                       \
                QFAIL("The CUPS PDF test printer is missing: source scripts/start-cups.sh");       \
            QSKIP("No CUPS PDF test printer (source scripts/start-cups.sh to print)");             \
        }                                                                                          \
    } while (false)

// The queue, for tests that only choose it.
#define PELMO_REQUIRE_TEST_PRINTER() PELMO_REQUIRE_TEST_PRINTER_(false)
// The queue and its PDF folder, for tests that read back what it printed.
#define PELMO_REQUIRE_PDF_PRINTER() PELMO_REQUIRE_TEST_PRINTER_(true)

// Before each case that prints: no job of the case before is still on its way.
#define PELMO_CLEAR_TEST_PRINTER()                                                                 \
    QVERIFY2(PdfProbe::clearTestPrinter(), "The test printer's queue stays busy")
