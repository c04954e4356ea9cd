// Corrections per printer, as a user with two printers meets them: each printer prints
// with its own set, a queue added again under another name keeps it, the print dialog says
// whose set a job uses, and the adjustment panel edits the chosen printer's set without
// losing another's. Printed on the driverless test printer (3 mm margins) and the vendor
// PPD queue (no margins), and read back from the paper's edge.
#include "layout/layout.h"
#include "paper/adjust_panel.h"
#include "print/form_prt.h"
#include "print/printer_identity.h"
#include "printer/ipp_probe.h"
#include "printer/pdf_probe.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

constexpr double PlaceToleranceMm = 0.2;
const QString RenamedQueue = QStringLiteral("PelmoTestIPPRenamed");

std::optional<QRectF> boxOf(const QString &pdf)
{
    return PdfProbe::darkBox(pdf, 1, 600);
}

QString describe(const QRectF &r)
{
    return QString("%1, %2 size %3 x %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

bool nearPlace(const QRectF &box, const QPointF &expected)
{
    return qAbs(box.left() - expected.x()) < PlaceToleranceMm &&
           qAbs(box.top() - expected.y()) < PlaceToleranceMm;
}

} // namespace

class PrinterCorrectionsTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void identitySurvivesANewName();
    void eachPrinterItsOwn_data();
    void eachPrinterItsOwn();
    void dialogSaysWhoseCorrections();
    void panelEditsTheChosenPrinter();

  private:
    // The black test picture (40.0 x 27.0 mm) on A4 at 10, 20.
    std::unique_ptr<Form1> windowWithPicture();
    void print(Form1 &w, const QString &printer, const QString &rowStart);
    void giveOwn(Form1 &w, const QString &queue, const QString &vertical,
                 const QString &horizontal);
    // Prints A4 on the printer: the picture's box on the page received.
    std::optional<QRectF> printedBox(Form1 &w, const QString &printer, bool vendor);

    std::unique_ptr<TestWindow> m_home;
};

void PrinterCorrectionsTest::initTestCase()
{
    PELMO_REQUIRE_OTHER_PRINTERS();
    // The driverless printer added once more, as after a reinstall under another name.
    PdfProbe::run("lpadmin", {"-x", RenamedQueue});
    const PdfProbe::Run added =
        PdfProbe::run("lpadmin", {"-p", RenamedQueue, "-E", "-v", "ipp://localhost:8631/ipp/print",
                                  "-m", "everywhere"});
    QVERIFY2(added.ok, "lpadmin could not add the driverless printer again");
    PdfProbe::run("cupsenable", {RenamedQueue});
    PdfProbe::run("cupsaccept", {RenamedQueue});
}

void PrinterCorrectionsTest::cleanupTestCase()
{
    PdfProbe::run("lpadmin", {"-x", RenamedQueue});
}

void PrinterCorrectionsTest::init()
{
    m_home = std::make_unique<TestWindow>();
    PELMO_CLEAR_IPP_PRINTER(IppProbe::ippPrinter());
    PELMO_CLEAR_VENDOR_PRINTER();
}

void PrinterCorrectionsTest::cleanup()
{
    m_home.reset();
}

std::unique_ptr<Form1> PrinterCorrectionsTest::windowWithPicture()
{
    auto w = m_home->open();
    const QString path = m_home->path("black.png");
    PictureFiles::writeBytes(
        path, PictureFiles::encode(PictureFiles::filled(151, 102, Qt::black), "PNG"));
    if (!w->LoadIntoPreview(path, false))
        return nullptr;
    w->selectPaper(0);
    w->TextImg1Ichi[0]->setText("10");
    w->TextImg1Ichi[1]->setText("20");
    return w;
}

void PrinterCorrectionsTest::print(Form1 &w, const QString &printer, const QString &rowStart)
{
    bool driven = false;
    QTimer::singleShot(0, &w, [&] {
        FormPrt *dialog = w.formPrt;
        dialog->selectPrinter(dialog->ComboPrt->findText(printer));
        const int row = dialog->ComboPSL->findText(rowStart, Qt::MatchStartsWith);
        dialog->ComboPSL->setCurrentIndex(row);
        driven = dialog->device().name() == printer && row >= 0;
        dialog->CommandPrt[driven ? 0 : 1]->click();
    });
    w.CommandOption[4]->click();
    QVERIFY2(driven, qPrintable(printer + ": no row " + rowStart));
    QVERIFY2(m_home->desktop.messages.isEmpty(), qPrintable(m_home->desktop.texts().join(" | ")));
}

// As the user does it: the adjustment panel, the printer chosen, A4's row typed.
void PrinterCorrectionsTest::giveOwn(Form1 &w, const QString &queue, const QString &vertical,
                                     const QString &horizontal)
{
    w.CommandAdjust_Click();
    AdjustPanel *panel = w.PictureAdjust;
    QVERIFY(panel);
    const int index = panel->ComboAdjustPrinter->findText(queue);
    QVERIFY2(index > 0, qPrintable(queue));
    panel->ComboAdjustPrinter->setCurrentIndex(index);
    panel->TextPt[0]->selectAll();
    QTest::keyClicks(panel->TextPt[0], vertical);
    panel->TextPy[0]->selectAll();
    QTest::keyClicks(panel->TextPy[0], horizontal);
}

void PrinterCorrectionsTest::identitySurvivesANewName()
{
    const QString ipp = PrinterIdentity::of(IppProbe::ippPrinter());
    QCOMPARE(PrinterIdentity::of(RenamedQueue), ipp);
    QVERIFY(ipp != PrinterIdentity::of(IppProbe::vendorPrinter()));
    QVERIFY(ipp != PrinterIdentity::of(IppProbe::noCustomPrinter()));
    QVERIFY(PrinterIdentity::of(IppProbe::vendorPrinter()) !=
            PrinterIdentity::of(PdfProbe::testPrinter()));
    QCOMPARE(PrinterIdentity::of(PrintDevice::pdfDestination()), PrinterIdentity::Pdf);
    // A driverless printer found by DNS-SD names its own UUID, whichever host found it.
    QCOMPARE(PrinterIdentity::fromQueue("x",
                                        "dnssd://Inkjet._ipp._tcp.local/"
                                        "?uuid=4509A320-00A0-008F-00B6-002507510EEB",
                                        "EPSON EP-885A"),
             QStringLiteral("uuid:4509a320-00a0-008f-00b6-002507510eeb"));
}

void PrinterCorrectionsTest::eachPrinterItsOwn_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<bool>("vendor");
    QTest::addColumn<QString>("vertical");
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<QPointF>("expected"); // where the picture's corner lands, paper mm

    // A4 goes out on the printer's A4; a larger horizontal correction moves it left. The
    // driverless printer's 3 mm margins are those the layout's rules assume; the vendor
    // queue declares none, so its prints come 3 mm up and left until corrected.
    // clang-format off
    QTest::newRow("driverless, its own")            << "ipp"     << false << "1.5" << "2"  << QPointF(8, 21.5);
    QTest::newRow("the same added under a new name") << "renamed" << false << "1.5" << "2"  << QPointF(8, 21.5);
    QTest::newRow("vendor, its own")                << "vendor"  << true  << "3"   << "-3" << QPointF(10, 20);
    // clang-format on
}

std::optional<QRectF> PrinterCorrectionsTest::printedBox(Form1 &w, const QString &printer,
                                                         bool vendor)
{
    print(w, printer, "009 ");
    if (vendor) {
        const std::optional<PdfProbe::Printed> printed = IppProbe::waitForVendorPdf();
        if (!printed)
            return std::nullopt;
        const std::optional<QRectF> box = boxOf(printed->path);
        IppProbe::clearVendorPrinter();
        return box;
    } else {
        const std::optional<IppProbe::Job> job = IppProbe::waitForJob(IppProbe::ippPrinter());
        if (!job || job->media != QStringLiteral("iso_a4_210x297mm"))
            return std::nullopt;
        const std::optional<QRectF> box = boxOf(job->document);
        IppProbe::clearJobs(IppProbe::ippPrinter());
        return box;
    }
}

void PrinterCorrectionsTest::eachPrinterItsOwn()
{
    QFETCH(QString, queue);
    QFETCH(bool, vendor);
    QFETCH(QString, vertical);
    QFETCH(QString, horizontal);
    QFETCH(QPointF, expected);
    auto w = windowWithPicture();
    QVERIFY(w);
    // The shared set, which every other printer uses, is far off: it must not be used.
    w->layout().corrections().setText(0, PaperCorrections::Vertical, "-9");
    w->layout().corrections().setText(0, PaperCorrections::Horizontal, "9");
    // The other printer's own set, different again.
    giveOwn(*w, vendor ? IppProbe::ippPrinter() : IppProbe::vendorPrinter(), "-5", "5");
    const QString printer = queue == "renamed" ? RenamedQueue
                            : vendor           ? IppProbe::vendorPrinter()
                                               : IppProbe::ippPrinter();
    // First with a set of its own that corrects nothing: where this printer puts A4 by
    // itself. Given on the first queue; the renamed one finds it by its device.
    giveOwn(*w, vendor ? IppProbe::vendorPrinter() : IppProbe::ippPrinter(), "0", "0");
    QCOMPARE(w->layout().printerCorrections().printers().size(), 2);
    const std::optional<QRectF> plain = printedBox(*w, printer, vendor);
    QVERIFY(plain);
    // The printer's own placement, before any correction: the layout's rules assume 3 mm
    // margins, which the driverless printer has and the vendor queue has not.
    const QPointF uncorrected = vendor ? QPointF(7, 17) : QPointF(10, 20);
    QVERIFY2(qAbs(plain->left() - uncorrected.x()) < 0.5 &&
                 qAbs(plain->top() - uncorrected.y()) < 0.5,
             qPrintable(describe(*plain)));

    giveOwn(*w, vendor ? IppProbe::vendorPrinter() : IppProbe::ippPrinter(), vertical, horizontal);
    const std::optional<QRectF> box = printedBox(*w, printer, vendor);
    QVERIFY(box);
    // Moved by exactly the printer's own corrections, from where the printer puts it.
    const QPointF landed = box->topLeft() - plain->topLeft() + uncorrected;
    QVERIFY2(nearPlace(QRectF(landed, box->size()), expected),
             qPrintable(describe(*box) + QString(", corrected to %1, %2, expected %3, %4")
                                             .arg(landed.x())
                                             .arg(landed.y())
                                             .arg(expected.x())
                                             .arg(expected.y())));
    // The settings file's working corrections are still the shared set's.
    QCOMPARE(w->layout().TextIchi(0), QString("-9"));
}

void PrinterCorrectionsTest::dialogSaysWhoseCorrections()
{
    auto w = windowWithPicture();
    QVERIFY(w);
    giveOwn(*w, IppProbe::ippPrinter(), "-.5", "1.5");
    QStringList lines;
    QTimer::singleShot(0, w.get(), [&] {
        FormPrt *dialog = w->formPrt;
        for (const QString &printer :
             {IppProbe::ippPrinter(), IppProbe::vendorPrinter(), RenamedQueue}) {
            dialog->selectPrinter(dialog->ComboPrt->findText(printer));
            lines << (dialog->LabelCorrections->isVisibleTo(dialog)
                          ? dialog->LabelCorrections->text()
                          : QString());
        }
        dialog->CommandPrt[1]->click();
    });
    w->CommandOption[4]->click();
    QCOMPARE(lines, QStringList({QStringLiteral("このプリンタの補正: 横 +1.5 mm 縦 −0.5 mm"),
                                 QStringLiteral("プリンタ共通の補正"),
                                 QStringLiteral("このプリンタの補正: 横 +1.5 mm 縦 −0.5 mm")}));
}

void PrinterCorrectionsTest::panelEditsTheChosenPrinter()
{
    auto w = windowWithPicture();
    QVERIFY(w);
    Layout &layout = w->layout();
    layout.corrections().setText(3, PaperCorrections::Vertical, "2");
    giveOwn(*w, IppProbe::ippPrinter(), "1", "1");
    AdjustPanel *panel = w->PictureAdjust;
    const QString ipp = PrinterIdentity::of(IppProbe::ippPrinter());
    QCOMPARE(panel->chosenPrinter(), ipp);
    // Started from the shared set: its other rows came along.
    QCOMPARE(panel->TextPt[3]->text(), QString("2"));
    panel->TextScaleAcross[0]->selectAll();
    QTest::keyClicks(panel->TextScaleAcross[0], "99,5");
    QCOMPARE(layout.printerCorrections().own(ipp)->scale(0, PaperCorrections::Across),
             QString("99.5"));

    // Another printer without a set shows the shared rows; nothing typed is lost.
    panel->ComboAdjustPrinter->setCurrentIndex(
        panel->ComboAdjustPrinter->findText(IppProbe::vendorPrinter()));
    QCOMPARE(panel->TextPt[0]->text(), QString("0"));
    QVERIFY(panel->TextScaleAcross[0]->isEnabled());
    QCOMPARE(panel->TextScaleAcross[0]->text(), QString("100"));
    panel->ComboAdjustPrinter->setCurrentIndex(0); // プリンタ共通
    QCOMPARE(panel->ComboAdjustPrinter->currentText(), QString("プリンタ共通"));
    QVERIFY(!panel->TextScaleAcross[0]->isEnabled());
    panel->TextPt[5]->selectAll();
    QTest::keyClicks(panel->TextPt[5], "4");
    QCOMPARE(layout.corrections().text(5, PaperCorrections::Vertical), QString("4"));
    QVERIFY(!layout.printerCorrections().own(PrinterIdentity::of(IppProbe::vendorPrinter())));
    panel->ComboAdjustPrinter->setCurrentIndex(panel->ComboAdjustPrinter->findData(ipp));
    QCOMPARE(panel->TextPt[0]->text(), QString("1"));
    QCOMPARE(panel->TextScaleAcross[0]->text(), QString("99.5"));

    // Kept across a restart, the settings file's rows untouched by the printer's.
    w->queryUnload();
    w.reset();
    auto again = m_home->open();
    QVERIFY(again->layout().printerCorrections().own(ipp));
    QCOMPARE(again->layout().printerCorrections().own(ipp)->text(0, PaperCorrections::Vertical),
             QString("1"));
    QCOMPARE(again->layout().corrections().text(0, PaperCorrections::Vertical), QString("0"));
    // A printer that is gone stays in the list, its set in reach.
    again->CommandAdjust_Click();
    AdjustPanel *shown = again->PictureAdjust;
    QVERIFY(shown->ComboAdjustPrinter->findData(ipp) > 0);

    // "共通に戻す": the printer prints with the shared set again.
    shown->ComboAdjustPrinter->setCurrentIndex(shown->ComboAdjustPrinter->findData(ipp));
    QVERIFY(shown->CommandSharedAgain->isEnabled());
    shown->CommandSharedAgain->click();
    QVERIFY(!again->layout().printerCorrections().own(ipp));
    QCOMPARE(shown->TextPt[0]->text(), QString("0"));
    QVERIFY(!shown->CommandSharedAgain->isEnabled());
}

QTEST_MAIN(PrinterCorrectionsTest)
#include "tst_printer_corrections.moc"
