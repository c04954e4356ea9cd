// Printing through the real program to the CUPS PDF test printer, checked with poppler:
// the page size, one page per copy, and the picture's place and size on the page.
#include "paper/adjust_panel.h"
#include "paper/paper_view.h"
#include "print/form_prt.h"
#include "printer/pdf_probe.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// The test printer's printable margin on every side (12 points in its PPD).
constexpr double Margin = 12 * PdfProbe::MmPerPoint;
// Each measured page side, picture edge and picture size may differ from the expected millimetres
// by less than 0.3 mm before a check fails.
constexpr double Tolerance = 0.3;

} // namespace

// Drives a real window: it lays out a picture, opens the print dialog, fills it in and starts
// printing, then reads the PDF the test printer made. Every test gets a fresh home from init and
// loses it in cleanup.
class PrintEndToEndTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printsOnThePage_data();
    void printsOnThePage();
    void phonePhotoFitsThePostcard();
    void refusedPaperKeepsTheOneBefore();
    void noPictureSendsNothing();
    void unavailablePrinterLeavesTheLayout_data();
    void unavailablePrinterLeavesTheLayout();

  private:
    std::unique_ptr<Form1> makeWindow();
    // Opens the black test picture (true size 40.0 x 27.0 mm) and lays it on a paper at
    // a paper position.
    void placePicture(Form1 &w, int paper, const QString &left, const QString &top);
    // Presses "印刷", chooses in the dialog, and presses "印刷開始".
    void print(Form1 &w, const QString &printer, const QString &paperRow, const QString &copies);

    // Created anew in init and dropped in cleanup, so no window, file or recorded desktop message
    // carries from one test to the next. It hands out windows and paths and records every message
    // box the program would have shown.
    std::unique_ptr<TestWindow> m_home;
};

void PrintEndToEndTest::initTestCase()
{
    // Every test here prints to the PDF test printer, so its presence is checked once, before any
    // test runs.
    PELMO_REQUIRE_PDF_PRINTER();
}

void PrintEndToEndTest::init()
{
    m_home = std::make_unique<TestWindow>();
    // The test printer is cleared before each test, so the PDF that waitForPrinted finds
    // afterwards comes from this test's print.
    PELMO_CLEAR_TEST_PRINTER();
}

void PrintEndToEndTest::cleanup()
{
    m_home.reset();
}

std::unique_ptr<Form1> PrintEndToEndTest::makeWindow()
{
    // The caller owns the window; it is destroyed when the unique_ptr goes out of scope, before
    // cleanup drops the home.
    return m_home->open();
}

void PrintEndToEndTest::placePicture(Form1 &w, int paper, const QString &left, const QString &top)
{
    // 151 x 102 pixels at 264.584 mm per 1000 pixels: 40.0 x 27.0 mm as displayed.
    QImage picture(151, 102, QImage::Format_RGB32);
    // A solid black picture, so the whole picture is what the dark box on the printed page
    // measures.
    picture.fill(Qt::black);
    const QString path = m_home->path("black.png");
    QVERIFY(picture.save(path, "PNG"));
    QVERIFY(w.LoadIntoPreview(path, false));
    // The size labels confirm the 40.0 x 27.0 mm size that the expected boxes in the tests are
    // built on.
    QCOMPARE(w.LabelPicsize[0]->text(), QString("40.0"));
    QCOMPARE(w.LabelPicsize[1]->text(), QString("27.0"));
    w.selectPaper(paper);
    // The position fields take text as a user types it; the expected boxes add Margin to these
    // values, because the printer cannot print inside its margin.
    w.TextImg1Ichi[0]->setText(left);
    w.TextImg1Ichi[1]->setText(top);
}

void PrintEndToEndTest::print(Form1 &w, const QString &printer, const QString &paperRow,
                              const QString &copies)
{
    // Set only once the timer body has made every choice. A QVERIFY that fails inside the lambda
    // returns only from the lambda, so this flag is what makes such a failure fail the test.
    bool driven = false;
    // Runs inside the dialog's modal loop.
    QTimer::singleShot(0, &w, [&] {
        FormPrt *dialog = w.formPrt;
        QVERIFY(dialog && dialog->isVisible());
        dialog->selectPrinter(dialog->ComboPrt->findText(printer));
        // MatchStartsWith lets a test give only the start of a row, such as "000 Auto-1" or "073
        // ", and not the row's full text.
        const int row = dialog->ComboPSL->findText(paperRow, Qt::MatchStartsWith);
        QVERIFY2(row >= 0, qPrintable(paperRow));
        dialog->ComboPSL->setCurrentIndex(row);
        dialog->TextPrt->setText(copies);
        driven = true;
        // The start button is pressed last, so the job uses the printer, paper row and copies
        // chosen above.
        dialog->CommandPrt[0]->click();
    });
    // Opens the print dialog; the click returns only after the dialog has closed.
    w.CommandOption[4]->click();
    QVERIFY(driven);
}

void PrintEndToEndTest::printsOnThePage_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("paperRow"); // start of the dialog's paper row
    QTest::addColumn<int>("magnification");
    QTest::addColumn<QString>("adjV");
    QTest::addColumn<QString>("adjH");
    QTest::addColumn<int>("copies");
    // For the landscape row this is the page as the program lays it out (270 x 130);
    // printsOnThePage turns it when CUPS reports a portrait sheet.
    QTest::addColumn<QSizeF>("pageMm");    // the page as laid out, before CUPS turns it
    QTest::addColumn<QRectF>("pictureMm"); // from the page's top-left corner
    QTest::addColumn<bool>("landscape");

    // The width of A4 left inside the printer's margins on both sides, used by the Auto-2 row,
    // which centres on A4.
    const double printableA4 = 210 - 2 * Margin;
    // Pictures at paper position 10, 20 and true size 40.0 x 27.0 mm.
    // clang-format off
    QTest::newRow("Auto-1 長型３号, 1.5, 2 copies") << 5 << "000 Auto-1" << 13 << "0" << "0" << 2 << QSizeF(130, 270) << QRectF(Margin + 7.5, Margin + 40, 60, 40.5) << false;
    // In the first row above, magnification 13 is the 1.5 of the row's name, so the box is 40 x
    // 1.5 = 60 mm wide and 27 x 1.5 = 40.5 mm tall. Every other row keeps the true 40 x 27 mm.
    QTest::newRow("Auto-2 長型４号 centred on A4") << 3 << "000 Auto-2" << 8 << "0" << "0" << 1 << QSizeF(210, 297) << QRectF(Margin + 10 - 2.5 + (printableA4 - 90) / 2, Margin + 20 + 15, 40, 27) << false;
    QTest::newRow("NoSetting 角型３号 on the printer's A4") << 12 << "000 NoSetting" << 8 << "0" << "0" << 1 << QSizeF(210, 297) << QRectF(Margin + 10 - 5.5, Margin + 20 + 28, 40, 27) << false;
    QTest::newRow("printer paper Chou3 for 長型３号") << 5 << "073 " << 8 << "1" << "2" << 3 << QSizeF(120, 235) << QRectF(Margin + 10 + 2 - 2.5, Margin + 20 + 1 - 2, 40, 27) << false;
    QTest::newRow("Auto-1 landscape 長型３号横") << 6 << "000 Auto-1" << 8 << "0" << "0" << 1 << QSizeF(270, 130) << QRectF(Margin + 10 + 25 - 7.5, Margin + 20 + 5, 40, 27) << true;
    QTest::newRow("はがき on the later postcard paper") << 2 << "000 Auto-1" << 8 << "2" << "1" << 1 << QSizeF(100, 148) << QRectF(Margin + 10 - 3 - 1, Margin + 20 + 2 - 3, 40, 27) << false;
    // clang-format on
}

void PrintEndToEndTest::printsOnThePage()
{
    QFETCH(int, paper);
    QFETCH(QString, paperRow);
    QFETCH(int, magnification);
    QFETCH(QString, adjV);
    QFETCH(QString, adjH);
    QFETCH(int, copies);
    QFETCH(QSizeF, pageMm);
    QFETCH(QRectF, pictureMm);
    QFETCH(bool, landscape);

    auto w = makeWindow();
    // The magnification and the chosen paper's two adjustment fields are set before the picture is
    // placed, so the print uses them.
    w->selectMagnification(magnification);
    w->adjustPanel()->TextPt[paper]->setText(adjV);
    w->adjustPanel()->TextPy[paper]->setText(adjH);
    placePicture(*w, paper, "10", "20");
    print(*w, PdfProbe::testPrinter(), paperRow, QString::number(copies));
    // Any message box means the print was refused or failed; its first text becomes the failure
    // message.
    QVERIFY2(m_home->desktop.messages.isEmpty(),
             qPrintable(m_home->desktop.messages.value(0).text));

    // Empty when no PDF arrived; otherwise it holds the PDF's path and what poppler read from it.
    const std::optional<PdfProbe::Printed> printed = PdfProbe::waitForPrinted();
    QVERIFY(printed);
    const auto &[pdf, info] = *printed;
    // One page is expected for each copy.
    QCOMPARE(info.pages, copies);

    // CUPS lays a landscape page onto the portrait sheet a quarter turn anticlockwise.
    QSizeF expectedSheet = pageMm;
    QRectF expectedBox = pictureMm;
    // The box is turned only when CUPS reports a portrait sheet. In the landscape row, the box at
    // left Margin+27.5, top Margin+25, 40 x 27 becomes left Margin+25, top 270-(Margin+27.5)-40 =
    // 202.5-Margin, 27 x 40.
    if (landscape && info.pageMm.width() < info.pageMm.height()) {
        expectedSheet = pageMm.transposed();
        expectedBox = QRectF(pictureMm.top(), pageMm.width() - pictureMm.right(),
                             pictureMm.height(), pictureMm.width());
    }
    QVERIFY2(
        qAbs(info.pageMm.width() - expectedSheet.width()) < Tolerance &&
            qAbs(info.pageMm.height() - expectedSheet.height()) < Tolerance,
        qPrintable(QString("page %1 x %2 mm").arg(info.pageMm.width()).arg(info.pageMm.height())));
    // Every copy is checked, not only the first, so a later page that moved or shrank also fails.
    for (int page = 1; page <= copies; ++page) {
        // Empty when the page has no dark area, which the next check turns into a failure.
        const std::optional<QRectF> box = PdfProbe::darkBox(pdf, page);
        QVERIFY(box);
        const QString where = QString("page %1: picture at %2, %3 size %4 x %5 mm, expected "
                                      "%6, %7 size %8 x %9")
                                  .arg(page)
                                  .arg(box->left())
                                  .arg(box->top())
                                  .arg(box->width())
                                  .arg(box->height())
                                  .arg(expectedBox.left())
                                  .arg(expectedBox.top())
                                  .arg(expectedBox.width())
                                  .arg(expectedBox.height());
        QVERIFY2(qAbs(box->left() - expectedBox.left()) < Tolerance &&
                     qAbs(box->top() - expectedBox.top()) < Tolerance &&
                     qAbs(box->width() - expectedBox.width()) < Tolerance &&
                     qAbs(box->height() - expectedBox.height()) < Tolerance,
                 qPrintable(where));
    }
}

void PrintEndToEndTest::phonePhotoFitsThePostcard()
{
    // A phone photo held sideways: 4032 x 3024 stored, Orientation 6, so 800.1 mm wide
    // and 1066.8 mm tall as it is seen.
    const QString photo = m_home->path("IMG_0001.JPG");
    // Stored 4032 x 3024 with EXIF Orientation 6, so the program has to turn the photo to show it
    // upright.
    QVERIFY(PictureFiles::writeBytes(
        photo, PictureFiles::jpegWithOrientation(PictureFiles::filled(4032, 3024, Qt::black), 6)));
    auto w = makeWindow();
    w->selectPaper(2); // はがき, 100 x 148 mm
    m_home->desktop.chosenFile = photo;
    w->OpenPictureFile();
    // The labels show the turned size, wider than tall no more: width and height are swapped from
    // the stored pixels.
    QCOMPARE(w->LabelPicsize[0]->text(), QString("800.1"));
    QCOMPARE(w->LabelPicsize[1]->text(), QString("1066.8"));

    w->CommandFit->click();
    // (148 - 6) / 1066.8 and (100 - 6) / 800.1, the smaller rounded down to 0.11.
    QCOMPARE(w->layout().magnification(), QString("0.11"));
    // 800.1 x 0.11 = 88.011 shows as 88.0, and 1066.8 x 0.11 = 117.348 shows as 117.3.
    QCOMPARE(w->LabelPicsize[2]->text(), QString("88.0"));
    QCOMPARE(w->LabelPicsize[3]->text(), QString("117.3"));
    // Both positions equal centring on the card: (100 - 88.0) / 2 = 6 and (148 - 117.3) / 2 =
    // 15.35.
    QCOMPARE(w->TextImg1Ichi[0]->text(), QString("6"));
    QCOMPARE(w->TextImg1Ichi[1]->text(), QString("15.35"));

    print(*w, PdfProbe::testPrinter(), "000 Auto-1", "1");
    QVERIFY2(m_home->desktop.messages.isEmpty(),
             qPrintable(m_home->desktop.messages.value(0).text));
    const std::optional<PdfProbe::Printed> printed = PdfProbe::waitForPrinted();
    QVERIFY(printed);
    const auto &[pdf, info] = *printed;
    // A single page for the one copy, on the 100 x 148 mm postcard sheet.
    QCOMPARE(info.pages, 1);
    QVERIFY(qAbs(info.pageMm.width() - 100) < Tolerance &&
            qAbs(info.pageMm.height() - 148) < Tolerance);
    const std::optional<QRectF> box = PdfProbe::darkBox(pdf, 1);
    QVERIFY(box);
    // Upright and whole on the card: the postcard's own offset is 3 mm up and left.
    const QRectF expected(Margin + 6 - 3, Margin + 15.35 - 3, 88.0, 117.3);
    const QString where = QString("picture at %1, %2 size %3 x %4 mm")
                              .arg(box->left())
                              .arg(box->top())
                              .arg(box->width())
                              .arg(box->height());
    QVERIFY2(qAbs(box->left() - expected.left()) < Tolerance &&
                 qAbs(box->top() - expected.top()) < Tolerance &&
                 qAbs(box->width() - expected.width()) < Tolerance &&
                 qAbs(box->height() - expected.height()) < Tolerance,
             qPrintable(where));
    // The whole picture lies within the card's 100 x 148 mm, so nothing of the photo was cut off.
    QVERIFY(QRectF(0, 0, 100, 148).contains(*box));
}

void PrintEndToEndTest::refusedPaperKeepsTheOneBefore()
{
    // Drives the print device directly with no window or dialog, so only the device's handling of
    // paper steps is tested.
    PrintDevice device;
    device.makeCurrent(PdfProbe::testPrinter());
    PrintJob::Description job;
    // 999 is no paper of this printer: the Chou3 envelope set before stays.
    job.paperSteps = {{73, 0, 0}, {999, 0, 0}};
    job.pages = {QRectF(10, 20, 30, 40)};
    QImage picture(30, 40, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // A paper the printer refuses does not stop the job from starting.
    QCOMPARE(device.startJob(job, picture), PrintDevice::JobResult::Started);
    // Ending the document is what sends the job to CUPS.
    QVERIFY(device.endDoc());

    const std::optional<PdfProbe::Printed> printed = PdfProbe::waitForPrinted();
    QVERIFY(printed);
    const auto &[pdf, info] = *printed;
    // The page is still 120 x 235 mm, the size the same printer paper "073" gives in
    // printsOnThePage.
    QVERIFY(qAbs(info.pageMm.width() - 120) < Tolerance);
    QVERIFY(qAbs(info.pageMm.height() - 235) < Tolerance);
    const std::optional<QRectF> box = PdfProbe::darkBox(pdf, 1);
    QVERIFY(box);
    // The job's page rectangle is measured from the printable corner, so the picture lands at
    // Margin plus 10 and 20 mm.
    QVERIFY(qAbs(box->left() - (Margin + 10)) < Tolerance);
    QVERIFY(qAbs(box->top() - (Margin + 20)) < Tolerance);
}

void PrintEndToEndTest::noPictureSendsNothing()
{
    auto w = makeWindow();
    w->selectPaper(5);
    // The last job number before the attempt; jobsSince counts every job after it.
    const int lastBefore = PdfProbe::lastJob();
    print(*w, PdfProbe::testPrinter(), "000 Auto-1", "1");
    // Exactly one message, an information box saying there is no picture.
    QCOMPARE(m_home->desktop.messages.size(), 1);
    QCOMPARE(m_home->desktop.messages.first().icon, QMessageBox::Information);
    QVERIFY(m_home->desktop.messages.first().text.contains("画像がありません"));
    // No job is left open on the dialog's device after the refusal.
    QVERIFY(!w->formPrt->device().jobOpen());
    // Handing a job to CUPS is done before the print command returns.
    QCOMPARE(PdfProbe::jobsSince(lastBefore), 0);
}

void PrintEndToEndTest::unavailablePrinterLeavesTheLayout_data()
{
    QTest::addColumn<QString>("printer");
    // Arguments for the tool in the next column, run after the printer has been chosen in the open
    // dialog and before printing starts.
    QTest::addColumn<QStringList>("whileOpen"); // lpadmin/cupsreject arguments
    QTest::addColumn<QString>("tool");
    // clang-format off
    QTest::newRow("removed while the dialog is open") << "PelmoVanishing" << QStringList{"-x", "PelmoVanishing"} << "lpadmin";
    QTest::newRow("rejecting jobs")                   << "PelmoRefusing"  << QStringList{"PelmoRefusing"}        << "cupsreject";
    // clang-format on
}

void PrintEndToEndTest::unavailablePrinterLeavesTheLayout()
{
    QFETCH(QString, printer);
    QFETCH(QStringList, whileOpen);
    QFETCH(QString, tool);
    // A separate queue shaped like the test printer, so removing it or making it refuse jobs
    // leaves the test printer as it was.
    QVERIFY(PdfProbe::addQueueLikeTestPrinter(printer));

    auto w = makeWindow();
    placePicture(*w, 13, "10", "20"); // 角型２号: Auto-1 would rewrite its size labels
    bool driven = false;
    // Same timing as print(), but the printer is broken after the dialog has accepted it, so the
    // failure only shows when printing starts.
    QTimer::singleShot(0, w.get(), [&] {
        FormPrt *dialog = w->formPrt;
        dialog->selectPrinter(dialog->ComboPrt->findText(printer));
        PdfProbe::run(tool, whileOpen);
        driven = true;
        dialog->CommandPrt[0]->click();
    });
    w->CommandOption[4]->click();
    // The temporary queue is removed after the dialog returns, in both rows; in the first row it
    // is already gone.
    PdfProbe::run("lpadmin", {"-x", printer});
    QVERIFY(driven);

    // Exactly one critical message, and it names the failing printer.
    QCOMPARE(m_home->desktop.messages.size(), 1);
    QCOMPARE(m_home->desktop.messages.first().icon, QMessageBox::Critical);
    QVERIFY(m_home->desktop.messages.first().text.contains(printer));
    // The size labels still read 240 and 332, so the failed print did not rewrite the layout.
    QCOMPARE(w->layout().LabelSize(0), QString("240"));
    QCOMPARE(w->layout().LabelSize(1), QString("332"));
    QVERIFY(!w->formPrt->device().jobOpen());
}

// Creates the application and runs every private slot as a test; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PrintEndToEndTest)
#include "tst_print_e2e.moc"
