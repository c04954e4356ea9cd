// Printing through the window on the kinds of printer people have: a driverless IPP
// Everywhere printer (CUPS' ippeveprinter) and a queue on a vendor's PPD (Gutenprint).
// What each received is read back: the paper asked for, the page and where the picture is
// on it, from the paper's edge.
#include "paper/adjust_panel.h"
#include "print/form_prt.h"
#include "printer/ipp_probe.h"
#include "printer/pdf_probe.h"
#include "printer/print_through_dialog.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

constexpr double PlaceToleranceMm = 0.5;
constexpr double PageToleranceMm = 0.3;
// The driverless printer's margins on every side.
constexpr double IppMarginMm = 3;

// What came out: the page and the picture's box on it, mm from the page's corner.
struct Received
{
    QSizeF pageMm;
    QRectF box;
};

std::optional<Received> readPdf(const QString &path)
{
    const std::optional<PdfProbe::Info> info = PdfProbe::info(path);
    const std::optional<QRectF> box = PdfProbe::darkBox(path, 1, 300);
    if (!info || !box)
        return std::nullopt;
    return Received{info->pageMm, *box};
}

QString describe(const QRectF &r)
{
    return QString("%1, %2 size %3 x %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

bool near(const QRectF &a, const QRectF &b, double tolerance)
{
    return qAbs(a.left() - b.left()) < tolerance && qAbs(a.top() - b.top()) < tolerance &&
           qAbs(a.width() - b.width()) < tolerance && qAbs(a.height() - b.height()) < tolerance;
}

} // namespace

class PrintOnQueuesTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void postcardKeepsItsMargins_data();
    void postcardKeepsItsMargins();
    void printerPaperIsRequested_data();
    void printerPaperIsRequested();
    void landscapeSameWayRound_data();
    void landscapeSameWayRound();
    void upsideDownTurnsTheSheet();
    void noSheetForThePaper();

  private:
    // Opens the black test picture (true size 40.0 x 27.0 mm) on a paper at 10, 20.
    std::unique_ptr<Form1> windowWithPicture(int paper);
    // In the print dialog: chooses the printer and the first row starting with rowStart
    // (or the row `pickRow` picks), then runs `then` (by default "印刷開始").
    void print(Form1 &w, const QString &printer, const QString &rowStart,
               const std::function<void(FormPrt &)> &then = {});
    std::optional<Received> printedOnIpp(Form1 &w, int paper, const QString &rowStart,
                                         IppProbe::Job *job = nullptr);

    std::unique_ptr<TestWindow> m_home;
};

void PrintOnQueuesTest::initTestCase()
{
    PELMO_REQUIRE_OTHER_PRINTERS();
}

void PrintOnQueuesTest::init()
{
    m_home = std::make_unique<TestWindow>();
    PELMO_CLEAR_IPP_PRINTER(IppProbe::ippPrinter());
    PELMO_CLEAR_IPP_PRINTER(IppProbe::noCustomPrinter());
    PELMO_CLEAR_VENDOR_PRINTER();
}

void PrintOnQueuesTest::cleanup()
{
    m_home.reset();
}

std::unique_ptr<Form1> PrintOnQueuesTest::windowWithPicture(int paper)
{
    return PrintThroughDialog::windowWithBlackPicture(*m_home, paper);
}

void PrintOnQueuesTest::print(Form1 &w, const QString &printer, const QString &rowStart,
                              const std::function<void(FormPrt &)> &then)
{
    QVERIFY2(PrintThroughDialog::print(w, printer, rowStart, then),
             qPrintable(printer + ": no row " + rowStart));
}

std::optional<Received> PrintOnQueuesTest::printedOnIpp(Form1 &w, int paper,
                                                        const QString &rowStart, IppProbe::Job *job)
{
    Q_UNUSED(paper);
    print(w, IppProbe::ippPrinter(), rowStart);
    if (!m_home->desktop.messages.isEmpty()) {
        qWarning() << m_home->desktop.texts();
        return std::nullopt;
    }
    const std::optional<IppProbe::Job> received = IppProbe::waitForJob(IppProbe::ippPrinter());
    if (!received)
        return std::nullopt;
    if (job)
        *job = *received;
    return readPdf(received->document);
}

void PrintOnQueuesTest::postcardKeepsItsMargins_data()
{
    QTest::addColumn<QString>("rowStart");
    // clang-format off
    QTest::newRow("Auto-1")                    << "000 Auto-1";
    QTest::newRow("the printer's postcard row") << "043 ";
    // clang-format on
}

void PrintOnQueuesTest::postcardKeepsItsMargins()
{
    QFETCH(QString, rowStart);
    auto w = windowWithPicture(2); // はがき
    QVERIFY(w);
    IppProbe::Job job;
    const std::optional<Received> received = printedOnIpp(*w, 2, rowStart, &job);
    QVERIFY(received);
    // The ordinary postcard, not its borderless twin listed after it.
    QCOMPARE(job.media, QString("jpn_hagaki_100x148mm"));
    QVERIFY(job.hasMargins);
    QVERIFY2(
        job.marginsMm.left() > 0 && job.marginsMm.top() > 0,
        qPrintable(QString("margins %1, %2").arg(job.marginsMm.left()).arg(job.marginsMm.top())));
    QVERIFY(qAbs(received->pageMm.width() - 100) < PageToleranceMm &&
            qAbs(received->pageMm.height() - 148) < PageToleranceMm);
    // The postcard's offsets take its 3 mm back: the picture lands where it was typed.
    QVERIFY2(near(received->box, QRectF(10, 20, 40, 27), PlaceToleranceMm),
             qPrintable(describe(received->box)));
}

void PrintOnQueuesTest::printerPaperIsRequested_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("rowStart");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QSizeF>("pageMm");
    QTest::addColumn<QPointF>("offsetMm"); // where the picture lands less where it was typed

    // With 3 mm margins A4 and B5 land where typed; a printer's paper for an envelope is
    // printed with the margins of the layout's rules (adjV - 2, adjH - 2.5 from them).
    // clang-format off
    QTest::newRow("Ａ４")         << 0  << "009 " << "iso_a4_210x297mm"      << QSizeF(210, 297) << QPointF(0, 0);
    QTest::newRow("Ｂ５")         << 1  << "013 " << "jis_b5_182x257mm"      << QSizeF(182, 257) << QPointF(0, 0);
    QTest::newRow("長型３号封筒") << 5  << "073 " << "jpn_chou3_120x235mm"   << QSizeF(120, 235) << QPointF(0.5, 1);
    QTest::newRow("角型２号封筒") << 13 << "071 " << "jpn_kaku2_240x332mm"   << QSizeF(240, 332) << QPointF(0.5, 1);
    // clang-format on
}

void PrintOnQueuesTest::printerPaperIsRequested()
{
    QFETCH(int, paper);
    QFETCH(QString, rowStart);
    QFETCH(QString, media);
    QFETCH(QSizeF, pageMm);
    QFETCH(QPointF, offsetMm);
    auto w = windowWithPicture(paper);
    QVERIFY(w);
    IppProbe::Job job;
    const std::optional<Received> received = printedOnIpp(*w, paper, rowStart, &job);
    QVERIFY(received);
    QCOMPARE(job.media, media);
    QVERIFY(job.hasMargins && job.marginsMm.left() > 0);
    QVERIFY2(
        qAbs(received->pageMm.width() - pageMm.width()) < PageToleranceMm &&
            qAbs(received->pageMm.height() - pageMm.height()) < PageToleranceMm,
        qPrintable(
            QString("page %1 x %2").arg(received->pageMm.width()).arg(received->pageMm.height())));
    const QRectF expected(QPointF(10, 20) + offsetMm, QSizeF(40, 27));
    QVERIFY2(near(received->box, expected, PlaceToleranceMm),
             qPrintable(describe(received->box) + ", expected " + describe(expected)));
}

void PrintOnQueuesTest::landscapeSameWayRound_data()
{
    QTest::addColumn<bool>("vendor");
    QTest::addColumn<double>("marginMm"); // the queue's margin on every side
    // clang-format off
    QTest::newRow("driverless, which turns landscape pages clockwise") << false << IppMarginMm;
    QTest::newRow("vendor PPD, which turns them anticlockwise")        << true  << 0.0;
    // clang-format on
}

void PrintOnQueuesTest::landscapeSameWayRound()
{
    QFETCH(bool, vendor);
    QFETCH(double, marginMm);
    auto w = windowWithPicture(6); // 長型３号封筒横: 235 x 120, flap 25
    QVERIFY(w);
    const QString queue = vendor ? IppProbe::vendorPrinter() : IppProbe::ippPrinter();
    print(*w, queue, "000 Auto-1");
    QVERIFY2(m_home->desktop.messages.isEmpty(), qPrintable(m_home->desktop.texts().join(" | ")));
    std::optional<Received> received;
    if (vendor) {
        const std::optional<PdfProbe::Printed> pdf = IppProbe::waitForVendorPdf();
        QVERIFY(pdf);
        received = readPdf(pdf->path);
    } else {
        const std::optional<IppProbe::Job> job = IppProbe::waitForJob(queue);
        QVERIFY(job);
        received = readPdf(job->document);
    }
    QVERIFY(received);
    // An upright sheet of 130 x 270 mm (the envelope and 5 mm round it, the flap along it).
    QVERIFY2(
        qAbs(received->pageMm.width() - 130) < PageToleranceMm &&
            qAbs(received->pageMm.height() - 270) < PageToleranceMm,
        qPrintable(
            QString("page %1 x %2").arg(received->pageMm.width()).arg(received->pageMm.height())));
    // On the landscape page the picture is at 10 + 17.5, 20 + 5 from the printable corner;
    // the page lies on the sheet a quarter turn anticlockwise, its top along the sheet's
    // left edge, so the picture stands near the sheet's bottom-left corner, turned.
    const double pageX = marginMm + 10 + 17.5;
    const double pageY = marginMm + 20 + 5;
    const QRectF expected(pageY, received->pageMm.height() - pageX - 40, 27, 40);
    QVERIFY2(near(received->box, expected, PlaceToleranceMm),
             qPrintable(describe(received->box) + ", expected " + describe(expected)));
}

void PrintOnQueuesTest::upsideDownTurnsTheSheet()
{
    auto w = windowWithPicture(5); // 長型３号封筒 on the printer's Chou3
    QVERIFY(w);
    w->adjustPanel()->CheckUpsideDown[5]->setChecked(true);
    const std::optional<Received> received = printedOnIpp(*w, 5, "073 ");
    QVERIFY(received);
    // Upright it lands at 10.5, 21 (see printerPaperIsRequested); half a turn about the
    // sheet's centre puts it at the opposite corner.
    const QRectF expected(120 - 10.5 - 40, 235 - 21 - 27, 40, 27);
    QVERIFY2(near(received->box, expected, PlaceToleranceMm),
             qPrintable(describe(received->box) + ", expected " + describe(expected)));
}

void PrintOnQueuesTest::noSheetForThePaper()
{
    auto w = windowWithPicture(5); // 長型３号封筒: Auto-1 asks for a size of its own
    QVERIFY(w);
    bool warned = false;
    bool clearedForA4 = false;
    print(*w, IppProbe::noCustomPrinter(), "000 Auto-1", [&](FormPrt &dialog) {
        warned = dialog.LabelNoPaper->isVisible() && !dialog.CommandPrt[0]->isEnabled() &&
                 dialog.LabelNoPaper->text().contains("長型３号封筒");
        // Auto-2 prints on the printer's A4, which it has.
        dialog.ComboPSL->setCurrentIndex(1);
        clearedForA4 = !dialog.LabelNoPaper->isVisible() && dialog.CommandPrt[0]->isEnabled();
        dialog.ComboPSL->setCurrentIndex(0);
        // Enter presses the default button, which stays disabled.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        dialog.CommandPrt[1]->click();
    });
    QVERIFY(warned);
    QVERIFY(clearedForA4);
    QVERIFY(IppProbe::noJobArrived(IppProbe::noCustomPrinter()));
    // The same layout on the printer that takes sizes of its own: no warning.
    bool fine = false;
    print(*w, IppProbe::ippPrinter(), "000 Auto-1", [&](FormPrt &dialog) {
        fine = !dialog.LabelNoPaper->isVisible() && dialog.CommandPrt[0]->isEnabled();
        dialog.CommandPrt[1]->click();
    });
    QVERIFY(fine);
}

QTEST_MAIN(PrintOnQueuesTest)
#include "tst_print_on_queues.moc"
