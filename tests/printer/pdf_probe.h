#pragma once

// Reading what the CUPS PDF test printer wrote: the queue's state, the PDF files,
// their pages and the dark rectangle on a page, through poppler's command-line tools.

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>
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

inline QString pdfFolder()
{
    return qEnvironmentVariable("PELMO_PDF_DIR");
}

inline bool printerRequired()
{
    return qEnvironmentVariable("PELMO_REQUIRE_PRINTER") == QLatin1String("1");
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
    QFile file(prefix + QStringLiteral(".pgm"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    // "P5\n<w> <h>\n255\n" then one byte per pixel.
    const QList<QByteArray> head = data.left(64).split('\n');
    if (head.size() < 4 || head[0] != "P5")
        return std::nullopt;
    const QList<QByteArray> dims = head[1].split(' ');
    const int width = dims.value(0).toInt();
    const int height = dims.value(1).toInt();
    const qsizetype offset = head[0].size() + head[1].size() + head[2].size() + 3;
    if (width <= 0 || height <= 0 || data.size() < offset + qsizetype(width) * height)
        return std::nullopt;
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uchar *row =
            reinterpret_cast<const uchar *>(data.constData() + offset) + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            if (row[x] < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    if (right < 0)
        return std::nullopt;
    const double mmPerDot = 25.4 / dotsPerInch;
    return QRectF(left * mmPerDot, top * mmPerDot, (right + 1 - left) * mmPerDot,
                  (bottom + 1 - top) * mmPerDot);
}

} // namespace PdfProbe
