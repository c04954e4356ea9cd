// Corrections per printer, as a user with two printers meets them: each printer prints
// with its own set, a queue added again under another name keeps it, the print dialog says
// whose set a job uses, and the adjustment panel edits the chosen printer's set without
// losing another's. Printed on the driverless test printer (3 mm margins), the vendor PPD
// queue (no margins), the PDF test queue (with the shared set) and to a PDF file, and read
// back from the paper's edge.
#include "base/number_rules.h"
#include "layout/layout.h"
#include "paper/adjust_panel.h"
#include "paper/paper_catalogue.h"
#include "print/form_prt.h"
#include "print/printer_identity.h"
#include "printer/ipp_probe.h"
#include "printer/pdf_probe.h"
#include "printer/print_through_dialog.h"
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
    // The black test picture (40.0 x 27.0 mm) on the paper at 10, 20.
    std::unique_ptr<Form1> windowWithPicture(int paper = 0);
    void print(Form1 &w, const QString &printer, const QString &rowStart);
    void giveOwn(Form1 &w, const QString &queue, int paper, const QString &vertical,
                 const QString &horizontal);
    // Prints on the destination: the picture's box on the page received.
    std::optional<QRectF> printedBox(Form1 &w, const QString &destination);
    void setCorrections(Form1 &w, int paper, const QString &destination, const QString &vertical,
                        const QString &horizontal);

    std::unique_ptr<TestWindow> m_home;
};

void PrinterCorrectionsTest::initTestCase()
{
    PELMO_REQUIRE_OTHER_PRINTERS();
    // The driverless printer added once more, as after a reinstall under another name.
    PdfProbe::run("lpadmin", {"-x", RenamedQueue});
    // With the driver CUPS made for it, as a reinstall from the same printer gives.
    const PdfProbe::Run added =
        PdfProbe::run("lpadmin", {"-p", RenamedQueue, "-E", "-v", "ipp://localhost:8631/ipp/print",
                                  "-P", "/etc/cups/ppd/" + IppProbe::ippPrinter() + ".ppd"});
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

std::unique_ptr<Form1> PrinterCorrectionsTest::windowWithPicture(int paper)
{
    return PrintThroughDialog::windowWithBlackPicture(*m_home, paper);
}

void PrinterCorrectionsTest::print(Form1 &w, const QString &printer, const QString &rowStart)
{
    QVERIFY2(PrintThroughDialog::print(w, printer, rowStart),
             qPrintable(printer + ": no row " + rowStart));
    QVERIFY2(m_home->desktop.messages.isEmpty(), qPrintable(m_home->desktop.texts().join(" | ")));
}

// As the user does it: the adjustment panel, the printer chosen, A4's row typed.
void PrinterCorrectionsTest::giveOwn(Form1 &w, const QString &queue, int paper,
                                     const QString &vertical, const QString &horizontal)
{
    w.CommandAdjust_Click();
    AdjustPanel *panel = w.PictureAdjust;
    QVERIFY(panel);
    const int index = panel->ComboAdjustPrinter->findText(queue);
    QVERIFY2(index > 0, qPrintable(queue));
    panel->ComboAdjustPrinter->setCurrentIndex(index);
    panel->TextPt[paper]->selectAll();
    QTest::keyClicks(panel->TextPt[paper], vertical);
    panel->TextPy[paper]->selectAll();
    QTest::keyClicks(panel->TextPy[paper], horizontal);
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
    QCOMPARE(PrinterIdentity::fromQueue("x", "dnssd://Inkjet._ipp._tcp.local/"
                                             "?uuid=4509A320-00A0-008F-00B6-002507510EEB"),
             QStringLiteral("uuid:4509a320-00a0-008f-00b6-002507510eeb"));
}

void PrinterCorrectionsTest::eachPrinterItsOwn_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("vertical");
    QTest::addColumn<QString>("horizontal");

    // Printer A is the driverless printer, B the vendor queue, each with a set of its own;
    // the PDF test queue has none and prints with the shared set; the PDF file has its own.
    const QList<std::pair<QString, QStringList>> destinations = {{"A", {"1.5", "2"}},
                                                                 {"A renamed", {"1.5", "2"}},
                                                                 {"B", {"3", "-3"}},
                                                                 {"shared", {"0.5", "-1.5"}},
                                                                 {"PDF", {"-1", "1"}}};
    for (int paper : {0, 2, 5}) {
        const QString name =
            PaperCatalogue::unpadded(PaperCatalogue::nameColumn(PaperCatalogue::records()[paper]));
        for (const auto &[destination, corrections] : destinations) {
            if (destination == "A renamed" && paper != 0)
                continue;
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(destination))
                << paper << destination << corrections[0] << corrections[1];
        }
    }
}

std::optional<QRectF> PrinterCorrectionsTest::printedBox(Form1 &w, const QString &destination)
{
    if (destination == "PDF") {
        const QString file = m_home->path("layout.pdf");
        QFile::remove(file);
        m_home->desktop.savedFile = file;
        print(w, PrintDevice::pdfDestination(), "000 Auto-1");
        return boxOf(file);
    }
    if (destination == "shared") {
        print(w, PdfProbe::testPrinter(), "000 Auto-1");
        const std::optional<PdfProbe::Printed> printed = PdfProbe::waitForPrinted();
        if (!printed)
            return std::nullopt;
        const std::optional<QRectF> box = boxOf(printed->path);
        PdfProbe::clearTestPrinter();
        return box;
    }
    if (destination == "B") {
        print(w, IppProbe::vendorPrinter(), "000 Auto-1");
        const std::optional<PdfProbe::Printed> printed = IppProbe::waitForVendorPdf();
        if (!printed)
            return std::nullopt;
        const std::optional<QRectF> box = boxOf(printed->path);
        IppProbe::clearVendorPrinter();
        return box;
    }
    print(w, destination == "A" ? IppProbe::ippPrinter() : RenamedQueue, "000 Auto-1");
    const std::optional<IppProbe::Job> job = IppProbe::waitForJob(IppProbe::ippPrinter());
    if (!job)
        return std::nullopt;
    const std::optional<QRectF> box = boxOf(job->document);
    IppProbe::clearJobs(IppProbe::ippPrinter());
    return box;
}

// The corrections that move the print of `destination`: a printer's own row, or the
// shared one for the printer that has none.
void PrinterCorrectionsTest::setCorrections(Form1 &w, int paper, const QString &destination,
                                            const QString &vertical, const QString &horizontal)
{
    Layout &layout = w.layout();
    if (destination == "shared") {
        layout.corrections().setText(paper, PaperCorrections::Vertical, vertical);
        layout.corrections().setText(paper, PaperCorrections::Horizontal, horizontal);
        return;
    }
    const QString queue = destination == "B"     ? IppProbe::vendorPrinter()
                          : destination == "A"   ? IppProbe::ippPrinter()
                          : destination == "PDF" ? PrintDevice::pdfDestination()
                                                 : IppProbe::ippPrinter();
    giveOwn(w, queue, paper, vertical, horizontal);
}

void PrinterCorrectionsTest::eachPrinterItsOwn()
{
    QFETCH(int, paper);
    QFETCH(QString, destination);
    QFETCH(QString, vertical);
    QFETCH(QString, horizontal);
    if (destination == "shared")
        PELMO_CLEAR_TEST_PRINTER();
    auto w = windowWithPicture(paper);
    QVERIFY(w);
    // Every other destination's set is far off: none of them may be used.
    w->layout().corrections().setText(paper, PaperCorrections::Vertical, "-9");
    w->layout().corrections().setText(paper, PaperCorrections::Horizontal, "9");
    for (const QString other : {"A", "B", "PDF"}) {
        if (other != destination && !(other == "A" && destination == "A renamed"))
            setCorrections(*w, paper, other, "-5", "5");
    }

    // First with corrections of 0: where this destination puts the picture by itself.
    setCorrections(*w, paper, destination, "0", "0");
    const std::optional<QRectF> plain = printedBox(*w, destination);
    QVERIFY(plain);
    setCorrections(*w, paper, destination, vertical, horizontal);
    const std::optional<QRectF> box = printedBox(*w, destination);
    QVERIFY(box);

    // Moved by exactly the corrections in force, the way the paper's rule says.
    const QPointF wanted(PrintJob::horizontalCorrectionSense(paper) *
                             NumberRules::textToNumber(horizontal),
                         NumberRules::textToNumber(vertical));
    const QPointF moved = box->topLeft() - plain->topLeft();
    qInfo().noquote() << QString("%1: typed 10, 20 + correction %2, %3 = %4, %5; landed %6, %7 "
                                 "(uncorrected %8, %9)")
                             .arg(QTest::currentDataTag())
                             .arg(wanted.x())
                             .arg(wanted.y())
                             .arg(10 + wanted.x())
                             .arg(20 + wanted.y())
                             .arg(box->left(), 0, 'f', 2)
                             .arg(box->top(), 0, 'f', 2)
                             .arg(plain->left(), 0, 'f', 2)
                             .arg(plain->top(), 0, 'f', 2);
    QVERIFY2(qAbs(moved.x() - wanted.x()) < PlaceToleranceMm &&
                 qAbs(moved.y() - wanted.y()) < PlaceToleranceMm,
             qPrintable(QString("moved %1, %2").arg(moved.x()).arg(moved.y())));
    // The paper is the PDF file's page: there the picture lands at typed + correction.
    if (destination == "PDF")
        QVERIFY2(nearPlace(*box, QPointF(10, 20) + wanted), qPrintable(describe(*box)));
    // The settings file's working corrections are the shared set's, whatever printed.
    w->layout().ApplyPaperAdjust();
    QCOMPARE(w->layout().workingCorrection(0),
             destination == "shared" ? vertical : QStringLiteral("-9"));
}

void PrinterCorrectionsTest::dialogSaysWhoseCorrections()
{
    auto w = windowWithPicture();
    QVERIFY(w);
    giveOwn(*w, IppProbe::ippPrinter(), 0, "-.5", "1.5");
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
    giveOwn(*w, IppProbe::ippPrinter(), 0, "1", "1");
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
