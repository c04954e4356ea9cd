// The reader of the raster a printer that takes no PDF receives, on raster Ghostscript
// writes as CUPS does for such printers (Apple raster and PWG raster, grey and colour), and
// on damaged files, which give nothing.
#include "printer/pdf_probe.h"
#include "printer/raster_probe.h"

#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int Dpi = 300;
// L判, 252 x 360 pt: whole points, which Qt's PDF and Ghostscript keep as they are.
const QSizeF PageMm(88.9, 127);
// One box per page, mm from the page's top-left corner.
const QList<QRectF> Boxes{QRectF(12.5, 20, 40, 27), QRectF(50, 90.5, 30, 20)};

// A PDF of L判 pages, each black in its box.
bool writePdf(const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(
        QPageLayout(QPageSize(PageMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const double dotsPerMm = writer.resolution() / 25.4;
    for (qsizetype i = 0; i < Boxes.size(); ++i) {
        if (i > 0)
            writer.newPage();
        const QRectF box = Boxes[i];
        painter.fillRect(QRectF(box.topLeft() * dotsPerMm, box.size() * dotsPerMm), Qt::black);
    }
    return painter.end();
}

QByteArray bigEndian(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char(value >> (24 - 8 * i));
    return out;
}

// An Apple raster header for one page of `width` x `height` 8-bit grey pixels at 300 dpi.
QByteArray appleHeader(quint32 pages, quint32 width, quint32 height)
{
    QByteArray header(32, '\0');
    header[0] = 8;
    header[1] = 0; // sGray
    header.replace(12, 4, bigEndian(width));
    header.replace(16, 4, bigEndian(height));
    header.replace(20, 4, bigEndian(Dpi));
    return QByteArray("UNIRAST\0", 8) + bigEndian(pages) + header;
}

// The PDF as Ghostscript rasterises it for a printer, in the format of `device`.
bool rasterise(const QString &pdf, const QString &device, int colourSpace, const QString &out)
{
    return PdfProbe::run(QStringLiteral("gs"),
                         {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                          QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                          QStringLiteral("-sDEVICE=") + device, QStringLiteral("-r%1").arg(Dpi),
                          QStringLiteral("-dcupsColorSpace=%1").arg(colourSpace),
                          QStringLiteral("-dcupsBitsPerColor=8"),
                          QStringLiteral("-sOutputFile=") + out, pdf})
        .ok;
}

bool near(const QRectF &a, const QRectF &b, double tolerance)
{
    return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance &&
           qAbs(a.right() - b.right()) <= tolerance && qAbs(a.bottom() - b.bottom()) <= tolerance;
}

} // namespace

class RasterProbeTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void readsRaster_data();
    void readsRaster();
    void handMadeLines();
    void damagedGivesNothing_data();
    void damagedGivesNothing();

  private:
    QTemporaryDir m_dir;
    QString m_pdf;
    QByteArray m_sample; // a whole Apple raster file, to damage
};

void RasterProbeTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
        QSKIP("Ghostscript is not installed (scripts/packages.sh)");
    m_pdf = m_dir.filePath(QStringLiteral("pages.pdf"));
    QVERIFY(writePdf(m_pdf));
    const QString sample = m_dir.filePath(QStringLiteral("sample.urf"));
    QVERIFY(rasterise(m_pdf, QStringLiteral("appleraster"), 18, sample));
    QFile file(sample);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_sample = file.readAll();
    QVERIFY(RasterProbe::read(m_sample));
}

void RasterProbeTest::readsRaster_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("colourSpace"); // CUPS' numbers: 18 sGray, 19 sRGB
    QTest::addColumn<RasterProbe::Document::Kind>("kind");
    QTest::addColumn<int>("channels");

    using Kind = RasterProbe::Document::Kind;
    // clang-format off
    QTest::newRow("Apple raster, grey")   << "appleraster" << 18 << Kind::AppleRaster << 1;
    QTest::newRow("Apple raster, colour") << "appleraster" << 19 << Kind::AppleRaster << 3;
    QTest::newRow("PWG raster, grey")     << "pwgraster"   << 18 << Kind::PwgRaster   << 1;
    QTest::newRow("PWG raster, colour")   << "pwgraster"   << 19 << Kind::PwgRaster   << 3;
    // clang-format on
}

void RasterProbeTest::readsRaster()
{
    QFETCH(QString, device);
    QFETCH(int, colourSpace);
    QFETCH(RasterProbe::Document::Kind, kind);
    QFETCH(int, channels);
    const QString out = m_dir.filePath(QStringLiteral("%1-%2.ras").arg(device).arg(colourSpace));
    QVERIFY(rasterise(m_pdf, device, colourSpace, out));

    const std::optional<RasterProbe::Document> doc = RasterProbe::readFile(out);
    QVERIFY(doc);
    QCOMPARE(doc->kind, kind);
    QCOMPARE(doc->pages.size(), Boxes.size());
    const double pixel = 25.4 / Dpi;
    for (qsizetype i = 0; i < Boxes.size(); ++i) {
        const RasterProbe::Page &page = doc->pages[i];
        QCOMPARE(page.dpi, QSize(Dpi, Dpi));
        QCOMPARE(page.channels, channels);
        QVERIFY2(
            qAbs(page.sizeMm().width() - PageMm.width()) <= pixel &&
                qAbs(page.sizeMm().height() - PageMm.height()) <= pixel,
            qPrintable(QString("%1 x %2").arg(page.sizeMm().width()).arg(page.sizeMm().height())));
        QVERIFY(page.darkBoxMm);
        QVERIFY2(near(*page.darkBoxMm, Boxes[i], pixel),
                 qPrintable(QString("page %1: %2, %3 to %4, %5")
                                .arg(i + 1)
                                .arg(page.darkBoxMm->left())
                                .arg(page.darkBoxMm->top())
                                .arg(page.darkBoxMm->right())
                                .arg(page.darkBoxMm->bottom())));
    }
}

// Each kind of run: one line repeated, a repeated pixel, literal pixels, and the rest of a
// line cleared.
void RasterProbeTest::handMadeLines()
{
    // 10 x 4 pixels: line 0 white; lines 1-2 (one line, repeated once) dark at 2-4 and 7;
    // line 3 one dark pixel at 0, then cleared.
    QByteArray data = appleHeader(1, 10, 4);
    data += QByteArray::fromHex("00"
                                "09ff"); // 10 white
    data += QByteArray::fromHex("01"
                                "01ff"
                                "0200"
                                "ff ffff"
                                "0000"
                                "01ff"); // 2 w, 3 k, 2 w (literal), 1 k, 2 w
    data += QByteArray::fromHex("00"
                                "0000"
                                "80"); // 1 k, cleared
    const std::optional<RasterProbe::Document> doc = RasterProbe::read(data);
    QVERIFY(doc);
    QCOMPARE(doc->pages.size(), 1);
    const double pixel = 25.4 / Dpi;
    QVERIFY(doc->pages[0].darkBoxMm);
    QCOMPARE(*doc->pages[0].darkBoxMm, QRectF(0, pixel, 8 * pixel, 3 * pixel));
}

void RasterProbeTest::damagedGivesNothing_data()
{
    QTest::addColumn<int>("cut");         // bytes kept of the sample; -1 for all, -2 for half
    QTest::addColumn<QByteArray>("made"); // or a file of its own

    // clang-format off
    QTest::newRow("no header")            << 4   << QByteArray();
    QTest::newRow("half a page header")   << 20  << QByteArray();
    QTest::newRow("cut inside the pixels") << -2 << QByteArray();
    QTest::newRow("a page of 4 billion lines") << -1 << appleHeader(1, 100, 0xffffffffu) + QByteArray(64, '\x7f');
    QTest::newRow("a line of 4 billion pixels") << -1 << appleHeader(1, 0xfffffff0u, 1) + QByteArray(64, '\x7f');
    QTest::newRow("a run past the line")  << -1  << appleHeader(1, 4, 1) + QByteArray::fromHex("00 f0") + QByteArray(17, '\0');
    QTest::newRow("more pages than are there") << -1 << appleHeader(3, 2, 1) + QByteArray::fromHex("00 01ff");
    QTest::newRow("neither format")       << -1  << QByteArray("%PDF-1.4\n");
    QTest::newRow("PWG header cut short") << -1  << QByteArray("RaS2") + QByteArray(900, '\0');
    QTest::newRow("PWG page of 16-bit colour") << -1 << QByteArray("RaS2") + [] {
        QByteArray h(1796, '\0');
        h.replace(276, 4, bigEndian(300)); h.replace(280, 4, bigEndian(300));
        h.replace(372, 4, bigEndian(2));   h.replace(376, 4, bigEndian(1));
        h.replace(384, 4, bigEndian(16));  h.replace(388, 4, bigEndian(48));
        h.replace(392, 4, bigEndian(12));  h.replace(400, 4, bigEndian(19));
        return h + QByteArray(16, '\0');
    }();
    // clang-format on
}

void RasterProbeTest::damagedGivesNothing()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, made);
    QByteArray data = made;
    if (made.isEmpty()) {
        data = m_sample.left(cut == -2 ? m_sample.size() / 2 : cut);
    }
    QVERIFY(!RasterProbe::read(data));
}

QTEST_MAIN(RasterProbeTest)
#include "tst_raster_probe.moc"
