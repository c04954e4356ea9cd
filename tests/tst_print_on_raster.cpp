// Printing on a driverless printer that takes no PDF, as most home inkjets: CUPS rasterises
// the page (pdftopdf, Ghostscript, rastertopwg) and the printer receives Apple raster. What
// it received is read back dot by dot: where the picture landed, how many pages came. Also
// the page Pelmora itself writes and sends, which is the paper's exact size, and the print
// dialog's word on a picture partly in the printer's margin.
#include "print/form_prt.h"
#include "print/print_device.h"
#include "print/print_preview.h"
#include "printer/ipp_probe.h"
#include "printer/pdf_probe.h"
#include "printer/print_through_dialog.h"
#include "printer/raster_probe.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Where the rules place the picture, to within this on the URF printer: Ghostscript is
// given the paper in whole points and the raster counts whole dots (0.085 mm at 300 dpi).
constexpr double RasterToleranceMm = 0.35;
// Pelmora's own page against the paper's size.
constexpr double ExactPageMm = 0.01;
// The test printers' margin on every side.
constexpr double MarginMm = 3;
const QString MarginWarning = QStringLiteral("画像の一部が印刷できない余白にかかっています");

QString describe(const QRectF &r)
{
    return QString("%1, %2 size %3 x %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

bool near(const QRectF &a, const QRectF &b, double tolerance)
{
    return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance &&
           qAbs(a.width() - b.width()) <= tolerance && qAbs(a.height() - b.height()) <= tolerance;
}

bool sameSize(const QSizeF &a, const QSizeF &b, double tolerance)
{
    return qAbs(a.width() - b.width()) <= tolerance && qAbs(a.height() - b.height()) <= tolerance;
}

// The black test picture on a paper, at left, top as typed.
std::unique_ptr<Form1> windowAt(TestWindow &home, int paper, const QString &left,
                                const QString &top)
{
    auto w = PrintThroughDialog::windowWithBlackPicture(home, paper);
    if (w) {
        w->TextImg1Ichi[0]->setText(left);
        w->TextImg1Ichi[1]->setText(top);
    }
    return w;
}

QString sizeText(const QSizeF &s)
{
    return QString("%1 x %2 mm").arg(s.width(), 0, 'f', 3).arg(s.height(), 0, 'f', 3);
}

} // namespace

class PrintOnRasterTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void landsWhereTheRulesPlaceIt_data();
    void landsWhereTheRulesPlaceIt();
    void everyCopyIsAPage();
    void sameRuleOnEveryKindOfQueue_data();
    void sameRuleOnEveryKindOfQueue();
    void ownPageIsThePapersSize_data();
    void ownPageIsThePapersSize();
    void marginWarning_data();
    void marginWarning();
    void furtherPaperMissingIsSaid();
    void marginPartStaysBlank();
    void previewShowsTheLostPart();

  private:
    // Prints the window's layout on the URF printer: the one job's raster.
    std::optional<RasterProbe::Document> printOnUrf(Form1 &w, const QString &rowStart,
                                                    IppProbe::Job *job = nullptr);

    // What a destination of `kind` received: the page and the picture's box on it.
    std::optional<std::pair<QSizeF, QRectF>> printOn(Form1 &w, const QString &kind,
                                                     const QString &rowStart);

    std::unique_ptr<TestWindow> m_home;
};

void PrintOnRasterTest::initTestCase()
{
    if (!IppProbe::urfPrinterReady()) {
        if (PdfProbe::printerRequired())
            QFAIL("The driverless test printer without PDF is missing: source "
                  "scripts/start-cups.sh");
        QSKIP("No driverless test printer without PDF (source scripts/start-cups.sh)");
    }
}

void PrintOnRasterTest::init()
{
    m_home = std::make_unique<TestWindow>();
    PELMO_CLEAR_IPP_PRINTER(IppProbe::urfPrinter());
}

void PrintOnRasterTest::cleanup()
{
    m_home.reset();
}

std::optional<RasterProbe::Document>
PrintOnRasterTest::printOnUrf(Form1 &w, const QString &rowStart, IppProbe::Job *job)
{
    if (!PrintThroughDialog::print(w, IppProbe::urfPrinter(), rowStart)) {
        qWarning() << "no row" << rowStart;
        return std::nullopt;
    }
    if (!m_home->desktop.messages.isEmpty()) {
        qWarning() << m_home->desktop.texts();
        return std::nullopt;
    }
    const std::optional<IppProbe::Job> received = IppProbe::waitForJob(IppProbe::urfPrinter());
    if (!received)
        return std::nullopt;
    if (job)
        *job = *received;
    return RasterProbe::readFile(received->document);
}

void PrintOnRasterTest::landsWhereTheRulesPlaceIt_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("rowStart");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QSizeF>("sheetMm");
    QTest::addColumn<QRectF>("expected"); // the picture, mm from the sheet's corner

    // はがき and A4 take the printer's margins back: the picture lands where typed. An
    // envelope on the printer's paper lands 0.5, 1 mm on (the rules' adjV - 2, adjH - 2.5).
    // 長型３号封筒横 goes on a sheet of its own, upright, the page a quarter turn
    // anticlockwise: at 10 + 17.5, 20 + 5 on the page from its printable corner.
    const double pageX = MarginMm + 10 + 17.5;
    const double pageY = MarginMm + 20 + 5;
    // clang-format off
    QTest::newRow("はがき")       << 2 << "000 Auto-1" << "jpn_hagaki_100x148mm" << QSizeF(100, 148) << QRectF(10, 20, 40, 27);
    QTest::newRow("Ａ４")         << 0 << "009 "       << "iso_a4_210x297mm"     << QSizeF(210, 297) << QRectF(10, 20, 40, 27);
    QTest::newRow("長型３号封筒") << 5 << "073 "       << "jpn_chou3_120x235mm"  << QSizeF(120, 235) << QRectF(10.5, 21, 40, 27);
    QTest::newRow("長型３号封筒横") << 6 << "000 Auto-1" << QString()            << QSizeF(130, 270) << QRectF(pageY, 270 - pageX - 40, 27, 40);
    // clang-format on

    // Every paper after the sixteen asks for the printer's own paper by its PWG name and
    // gets a page of that paper's size, the picture where it was typed (the printer's 3 mm
    // margins taken back). A landscape paper is the portrait sheet with the page a quarter
    // turn anticlockwise: its top along the sheet's left edge.
    const QRectF typed(10, 20, 40, 27);
    const auto turned = [](double longSide) { return QRectF(20, longSide - 50, 27, 40); };
    // clang-format off
    QTest::newRow("Ｌ判")           << 16 << "000 Auto-1" << "oe_photo-l_3.5x5in"   << QSizeF(88.9, 127)   << typed;
    QTest::newRow("２Ｌ判")         << 17 << "000 Auto-1" << "na_5x7_5x7in"         << QSizeF(127, 177.8)  << typed;
    QTest::newRow("ＫＧ")           << 18 << "000 Auto-1" << "na_index-4x6_4x6in"   << QSizeF(101.6, 152.4) << typed;
    QTest::newRow("往復はがき")     << 19 << "000 Auto-1" << "jpn_oufuku_148x200mm" << QSizeF(148, 200)    << typed;
    QTest::newRow("往復はがき横")   << 20 << "000 Auto-1" << "jpn_oufuku_148x200mm" << QSizeF(148, 200)    << turned(200);
    QTest::newRow("長型４０号封筒") << 21 << "000 Auto-1" << "jpn_chou40_90x225mm"  << QSizeF(90, 225)     << typed;
    QTest::newRow("長型４０号横")   << 22 << "000 Auto-1" << "jpn_chou40_90x225mm"  << QSizeF(90, 225)     << turned(225);
    QTest::newRow("洋型４号封筒")   << 23 << "000 Auto-1" << "jpn_you4_105x235mm"   << QSizeF(105, 235)    << typed;
    QTest::newRow("洋型４号封筒横") << 24 << "000 Auto-1" << "jpn_you4_105x235mm"   << QSizeF(105, 235)    << turned(235);
    QTest::newRow("洋長３号封筒")   << 25 << "000 Auto-1" << "jpn_chou3_120x235mm"  << QSizeF(120, 235)    << typed;
    QTest::newRow("Ａ５")           << 26 << "000 Auto-1" << "iso_a5_148x210mm"     << QSizeF(148, 210)    << typed;
    QTest::newRow("Ａ６")           << 27 << "000 Auto-1" << "iso_a6_105x148mm"     << QSizeF(105, 148)    << typed;
    // clang-format on
}

void PrintOnRasterTest::landsWhereTheRulesPlaceIt()
{
    QFETCH(int, paper);
    QFETCH(QString, rowStart);
    QFETCH(QString, media);
    QFETCH(QSizeF, sheetMm);
    QFETCH(QRectF, expected);
    auto w = PrintThroughDialog::windowWithBlackPicture(*m_home, paper);
    QVERIFY(w);
    IppProbe::Job job;
    const std::optional<RasterProbe::Document> raster = printOnUrf(*w, rowStart, &job);
    QVERIFY(raster);
    QCOMPARE(job.attributes.value("DOCUMENT_FORMAT_SUPPLIED"), QString("image/urf"));
    QCOMPARE(job.media, media);
    QCOMPARE(raster->pages.size(), 1);
    const RasterProbe::Page &page = raster->pages.first();
    // A size of the job's own CUPS cuts to whole points (130 x 270 mm to 368 x 765 pt);
    // a printer's paper comes to the dot.
    const double dot = 25.4 / page.dpi.width();
    const double pageTolerance = media.isEmpty() ? 25.4 / 72 + dot : dot;
    QVERIFY2(sameSize(page.sizeMm(), sheetMm, pageTolerance), qPrintable(sizeText(page.sizeMm())));
    QVERIFY(page.darkBoxMm);
    qInfo("%s: landed at %s, %+.2f, %+.2f mm from the rule", QTest::currentDataTag(),
          qPrintable(describe(*page.darkBoxMm)), page.darkBoxMm->left() - expected.left(),
          page.darkBoxMm->top() - expected.top());
    QVERIFY2(near(*page.darkBoxMm, expected, RasterToleranceMm),
             qPrintable(describe(*page.darkBoxMm) + ", expected " + describe(expected)));
}

void PrintOnRasterTest::everyCopyIsAPage()
{
    auto w = PrintThroughDialog::windowWithBlackPicture(*m_home, 2); // はがき
    QVERIFY(w);
    QVERIFY(
        PrintThroughDialog::print(*w, IppProbe::urfPrinter(), "000 Auto-1", [](FormPrt &dialog) {
            dialog.TextPrt->setText("3");
            dialog.CommandPrt[0]->click();
        }));
    QVERIFY2(m_home->desktop.messages.isEmpty(), qPrintable(m_home->desktop.texts().join(" | ")));
    const std::optional<IppProbe::Job> job = IppProbe::waitForJob(IppProbe::urfPrinter());
    QVERIFY(job);
    const std::optional<RasterProbe::Document> raster = RasterProbe::readFile(job->document);
    QVERIFY(raster);
    QCOMPARE(raster->pages.size(), 3);
    for (const RasterProbe::Page &page : raster->pages) {
        QVERIFY(page.darkBoxMm);
        QVERIFY2(near(*page.darkBoxMm, QRectF(10, 20, 40, 27), RasterToleranceMm),
                 qPrintable(describe(*page.darkBoxMm)));
    }
}

std::optional<std::pair<QSizeF, QRectF>> PrintOnRasterTest::printOn(Form1 &w, const QString &kind,
                                                                    const QString &rowStart)
{
    using Result = std::optional<std::pair<QSizeF, QRectF>>;
    const auto fromPdf = [](const QString &path) -> Result {
        const std::optional<PdfProbe::Info> info = PdfProbe::info(path);
        const std::optional<QRectF> box = PdfProbe::darkBox(path, 1, 300);
        if (!info || !box)
            return std::nullopt;
        return std::make_pair(info->pageMm, *box);
    };
    if (kind == QLatin1String("URF")) {
        const std::optional<RasterProbe::Document> raster = printOnUrf(w, rowStart);
        if (!raster || raster->pages.size() != 1 || !raster->pages.first().darkBoxMm)
            return std::nullopt;
        return std::make_pair(raster->pages.first().sizeMm(), *raster->pages.first().darkBoxMm);
    }
    const QString printer = kind == QLatin1String("file")     ? PrintDevice::pdfDestination()
                            : kind == QLatin1String("vendor") ? IppProbe::vendorPrinter()
                                                              : IppProbe::ippPrinter();
    if (kind == QLatin1String("file"))
        m_home->desktop.savedFile = m_home->path("out.pdf");
    if (!PrintThroughDialog::print(w, printer, rowStart) || !m_home->desktop.messages.isEmpty()) {
        qWarning() << printer << rowStart << m_home->desktop.texts();
        return std::nullopt;
    }
    if (kind == QLatin1String("file"))
        return fromPdf(m_home->desktop.savedFile);
    if (kind == QLatin1String("vendor")) {
        const std::optional<PdfProbe::Printed> pdf = IppProbe::waitForVendorPdf();
        return pdf ? fromPdf(pdf->path) : std::nullopt;
    }
    const std::optional<IppProbe::Job> job = IppProbe::waitForJob(printer);
    return job ? fromPdf(job->document) : std::nullopt;
}

void PrintOnRasterTest::sameRuleOnEveryKindOfQueue_data()
{
    QTest::addColumn<QString>("kind"); // IPP (takes PDF), URF, vendor (a PPD), file
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("rowStart");
    QTest::addColumn<QSizeF>("pageMm");
    QTest::addColumn<QRectF>("expected");

    // As landsWhereTheRulesPlaceIt; the vendor's custom sheet has no margins. A file is the
    // paper, the picture at its place. (The vendor queue's cups-pdf writes the whole page of
    // a paper with margins, not the printer's print of it: A4 and はがき are not compared.)
    const auto turned = [](double margin) {
        return QRectF(margin + 20 + 5, 270 - (margin + 10 + 17.5) - 40, 27, 40);
    };
    const QRectF typed(10, 20, 40, 27);
    // clang-format off
    QTest::newRow("はがき, IPP")           << "IPP"    << 2 << "000 Auto-1" << QSizeF(100, 148) << typed;
    QTest::newRow("はがき, URF")           << "URF"    << 2 << "000 Auto-1" << QSizeF(100, 148) << typed;
    QTest::newRow("はがき, file")          << "file"   << 2 << "000 Auto-1" << QSizeF(100, 148) << typed;
    QTest::newRow("Ａ４, IPP")             << "IPP"    << 0 << "009 "       << QSizeF(210, 297) << typed;
    QTest::newRow("Ａ４, URF")             << "URF"    << 0 << "009 "       << QSizeF(210, 297) << typed;
    QTest::newRow("Ａ４, file")            << "file"   << 0 << "000 Auto-1" << QSizeF(210, 297) << typed;
    QTest::newRow("長型３号封筒, IPP")     << "IPP"    << 5 << "073 "       << QSizeF(120, 235) << QRectF(10.5, 21, 40, 27);
    QTest::newRow("長型３号封筒, URF")     << "URF"    << 5 << "073 "       << QSizeF(120, 235) << QRectF(10.5, 21, 40, 27);
    QTest::newRow("長型３号封筒, file")    << "file"   << 5 << "000 Auto-1" << QSizeF(120, 235) << typed;
    QTest::newRow("長型３号封筒横, IPP")   << "IPP"    << 6 << "000 Auto-1" << QSizeF(130, 270) << turned(MarginMm);
    QTest::newRow("長型３号封筒横, URF")   << "URF"    << 6 << "000 Auto-1" << QSizeF(130, 270) << turned(MarginMm);
    QTest::newRow("長型３号封筒横, vendor") << "vendor" << 6 << "000 Auto-1" << QSizeF(130, 270) << turned(0);
    QTest::newRow("長型３号封筒横, file")  << "file"   << 6 << "000 Auto-1" << QSizeF(235, 120) << typed;
    // The papers after the sixteen go on the printer's own paper of their size, as A4, from
    // the sheet's corner; the vendor's PPD has no L paper and takes a page of L's size.
    QTest::newRow("Ｌ判, IPP")             << "IPP"    << 16 << "000 Auto-1" << QSizeF(88.9, 127) << typed;
    QTest::newRow("Ｌ判, URF")             << "URF"    << 16 << "000 Auto-1" << QSizeF(88.9, 127) << typed;
    QTest::newRow("Ｌ判, vendor")          << "vendor" << 16 << "000 Auto-1" << QSizeF(89, 127) << QRectF(7, 17, 40, 27);
    QTest::newRow("Ｌ判, file")            << "file"   << 16 << "000 Auto-1" << QSizeF(89, 127) << typed;
    QTest::newRow("往復はがき横, IPP")     << "IPP"    << 20 << "000 Auto-1" << QSizeF(148, 200) << QRectF(20, 150, 27, 40);
    QTest::newRow("往復はがき横, URF")     << "URF"    << 20 << "000 Auto-1" << QSizeF(148, 200) << QRectF(20, 150, 27, 40);
    QTest::newRow("往復はがき横, file")    << "file"   << 20 << "000 Auto-1" << QSizeF(200, 148) << typed;
    // clang-format on
}

// The table of the README: on each kind of queue the page received and where the picture
// lands against the rule.
void PrintOnRasterTest::sameRuleOnEveryKindOfQueue()
{
    QFETCH(QString, kind);
    QFETCH(int, paper);
    QFETCH(QString, rowStart);
    QFETCH(QSizeF, pageMm);
    QFETCH(QRectF, expected);
    if (kind == QLatin1String("IPP"))
        PELMO_CLEAR_IPP_PRINTER(IppProbe::ippPrinter());
    if (kind == QLatin1String("vendor"))
        PELMO_CLEAR_VENDOR_PRINTER();
    auto w = PrintThroughDialog::windowWithBlackPicture(*m_home, paper);
    QVERIFY(w);
    const std::optional<std::pair<QSizeF, QRectF>> received = printOn(*w, kind, rowStart);
    QVERIFY(received);
    const auto &[page, box] = *received;
    qInfo("%s: page %s, picture %+.2f, %+.2f mm from the rule", QTest::currentDataTag(),
          qPrintable(sizeText(page)), box.left() - expected.left(), box.top() - expected.top());
    // A size of the job's own CUPS cuts to whole points.
    QVERIFY2(sameSize(page, pageMm, 25.4 / 72 + 0.1), qPrintable(sizeText(page)));
    QVERIFY2(near(box, expected, RasterToleranceMm),
             qPrintable(describe(box) + ", expected " + describe(expected)));
}

// A printer without the paper and without sizes of the job's own: the red line names it.
void PrintOnRasterTest::furtherPaperMissingIsSaid()
{
    auto w = PrintThroughDialog::windowWithBlackPicture(*m_home, 26); // Ａ５
    QVERIFY(w);
    bool shown = false, startable = true;
    QString text;
    QVERIFY(PrintThroughDialog::print(*w, IppProbe::noCustomPrinter(), "000 Auto-1",
                                      [&](FormPrt &dialog) {
                                          shown = dialog.LabelNoPaper->isVisible();
                                          text = dialog.LabelNoPaper->text();
                                          startable = dialog.CommandPrt[0]->isEnabled();
                                          dialog.CommandPrt[1]->click();
                                      }));
    QVERIFY(shown);
    QVERIFY2(text.contains(QStringLiteral("Ａ５に合う用紙がありません")), qPrintable(text));
    QVERIFY(!startable);
}

void PrintOnRasterTest::ownPageIsThePapersSize_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("rowStart");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<QSizeF>("pageMm");

    const QString file = PrintDevice::pdfDestination();
    // clang-format off
    // はがき is 283.46 x 419.53 pt, Ａ４ 595.28 x 841.89: neither is whole points.
    QTest::newRow("はがき, file")            << 2 << "000 Auto-1" << true  << QSizeF(100, 148);
    QTest::newRow("Ａ４, file")              << 0 << "000 Auto-1" << true  << QSizeF(210, 297);
    QTest::newRow("長型３号封筒横, file")    << 6 << "000 Auto-1" << true  << QSizeF(235, 120);
    QTest::newRow("はがき, printer's paper") << 2 << "043 "       << false << QSizeF(100, 148);
    QTest::newRow("Ｂ５, printer's paper")   << 1 << "013 "       << false << QSizeF(182, 257);
    QTest::newRow("長型３号封筒, printer's paper") << 5 << "073 "     << false << QSizeF(120, 235);
    // The papers after the sixteen: the file is the paper, the printer's paper its own size.
    QTest::newRow("ＫＧ, file")              << 18 << "000 Auto-1" << true  << QSizeF(102, 152);
    QTest::newRow("往復はがき横, file")      << 20 << "000 Auto-1" << true  << QSizeF(200, 148);
    QTest::newRow("ＫＧ, printer's paper")   << 18 << "000 Auto-1" << false << QSizeF(101.6, 152.4);
    QTest::newRow("往復はがき, printer's paper") << 19 << "000 Auto-1" << false << QSizeF(148, 200);
    // clang-format on
}

void PrintOnRasterTest::ownPageIsThePapersSize()
{
    QFETCH(int, paper);
    QFETCH(QString, rowStart);
    QFETCH(bool, toFile);
    QFETCH(QSizeF, pageMm);
    auto w = PrintThroughDialog::windowWithBlackPicture(*m_home, paper);
    QVERIFY(w);
    QString pdf;
    if (toFile) {
        pdf = m_home->path("out.pdf");
        m_home->desktop.savedFile = pdf;
        QVERIFY(PrintThroughDialog::print(*w, PrintDevice::pdfDestination(), rowStart));
        QVERIFY2(m_home->desktop.messages.isEmpty(),
                 qPrintable(m_home->desktop.texts().join(" | ")));
    } else {
        // The driverless printer that takes PDF: the page is what it receives.
        const QString queue = IppProbe::ippPrinter();
        if (queue.isEmpty() || IppProbe::jobsFolder(queue).isEmpty())
            QSKIP("No driverless test printer taking PDF");
        PELMO_CLEAR_IPP_PRINTER(queue);
        QVERIFY(PrintThroughDialog::print(*w, queue, rowStart));
        QVERIFY2(m_home->desktop.messages.isEmpty(),
                 qPrintable(m_home->desktop.texts().join(" | ")));
        const std::optional<IppProbe::Job> job = IppProbe::waitForJob(queue);
        QVERIFY(job);
        pdf = job->document;
    }
    const std::optional<PdfProbe::Info> info = PdfProbe::info(pdf);
    QVERIFY(info);
    QVERIFY2(sameSize(info->pageMm, pageMm, ExactPageMm), qPrintable(sizeText(info->pageMm)));
}

void PrintOnRasterTest::marginWarning_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("rowStart");
    QTest::addColumn<QString>("left"); // the picture's place, as typed
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<bool>("warned");

    // はがき lands where typed, its printable area 3 to 97 across and 3 to 145 down; the
    // picture is 40 x 27 mm.
    // clang-format off
    QTest::newRow("on the left edge")        << 2 << "000 Auto-1" << "3"    << "20"  << false << false;
    QTest::newRow("0.1 mm over the left")    << 2 << "000 Auto-1" << "2.9"  << "20"  << false << true;
    QTest::newRow("on the right edge")       << 2 << "000 Auto-1" << "57"   << "20"  << false << false;
    QTest::newRow("0.1 mm over the right")   << 2 << "000 Auto-1" << "57.1" << "20"  << false << true;
    QTest::newRow("on the bottom edge")      << 2 << "043 "       << "10"   << "118" << false << false;
    QTest::newRow("0.1 mm over the bottom")  << 2 << "043 "       << "10"   << "118.1" << false << true;
    QTest::newRow("a file has no margin")    << 2 << "000 Auto-1" << "1"    << "1"   << true  << false;
    // clang-format on
}

void PrintOnRasterTest::marginWarning()
{
    QFETCH(int, paper);
    QFETCH(QString, rowStart);
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(bool, toFile);
    QFETCH(bool, warned);
    auto w = windowAt(*m_home, paper, left, top);
    QVERIFY(w);
    const QString printer = toFile ? PrintDevice::pdfDestination() : IppProbe::urfPrinter();
    bool shown = false, startable = false, correctionsShown = false;
    QString text;
    QVERIFY(PrintThroughDialog::print(*w, printer, rowStart, [&](FormPrt &dialog) {
        shown = dialog.LabelNoPaper->isVisible();
        text = dialog.LabelNoPaper->text();
        startable = dialog.CommandPrt[0]->isEnabled();
        correctionsShown = dialog.LabelCorrections->isVisible();
        dialog.CommandPrt[1]->click();
    }));
    QCOMPARE(shown, warned);
    if (warned)
        QCOMPARE(text, MarginWarning);
    // A warning only: the job can start; the corrections line gives way to the red one.
    QVERIFY(startable);
    QCOMPARE(correctionsShown, !warned);
}

// Printed all the same, the part in the margin stays blank: the ink starts at the margin.
void PrintOnRasterTest::marginPartStaysBlank()
{
    auto w = windowAt(*m_home, 2, "1", "20"); // はがき
    QVERIFY(w);
    const std::optional<RasterProbe::Document> raster = printOnUrf(*w, "000 Auto-1");
    QVERIFY(raster);
    QCOMPARE(raster->pages.size(), 1);
    const std::optional<QRectF> box = raster->pages.first().darkBoxMm;
    QVERIFY(box);
    QVERIFY2(box->left() > MarginMm - RasterToleranceMm && box->left() < MarginMm + 0.2,
             qPrintable(describe(*box)));
    QVERIFY2(qAbs(box->right() - 41) < RasterToleranceMm, qPrintable(describe(*box)));
}

// The preview shows the part in the margin, pale and hatched, and says why.
void PrintOnRasterTest::previewShowsTheLostPart()
{
    auto w = windowAt(*m_home, 2, "1", "20"); // はがき, 2 mm of it in the margin
    QVERIFY(w);
    constexpr double DotsPerMm = 10;
    QImage page;
    QString caption;
    QVERIFY(
        PrintThroughDialog::print(*w, IppProbe::urfPrinter(), "000 Auto-1", [&](FormPrt &dialog) {
            QTimer::singleShot(0, w.get(), [&] {
                PrintPreview *preview = w->printPreview;
                QVERIFY(preview && preview->isVisible());
                page = preview->pageImage(0, DotsPerMm);
                if (const auto *label = preview->findChild<QLabel *>("PreviewCaption"))
                    caption = label->text();
                preview->closeButton()->click();
            });
            dialog.CommandPreview->click();
            dialog.CommandPrt[1]->click();
        }));
    QVERIFY(!page.isNull());
    QVERIFY2(caption.contains("斜線の部分は印刷できない余白にかかり"), qPrintable(caption));
    QVERIFY2(caption.contains("PDFを受け付けないプリンタでは"), qPrintable(caption));
    // 2 mm from the edge the picture shows pale; 5 mm from it, past the margin, it prints.
    const int inMargin = qGray(page.pixel(int(2 * DotsPerMm), int(30 * DotsPerMm)));
    QVERIFY2(inMargin >= 128 && inMargin < 250, qPrintable(QString::number(inMargin)));
    QCOMPARE(qGray(page.pixel(int(5 * DotsPerMm), int(30 * DotsPerMm))), 0);
}

QTEST_MAIN(PrintOnRasterTest)
#include "tst_print_on_raster.moc"
