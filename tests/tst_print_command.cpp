// Printing needs no window and no dialog: a layout, a print choice and a picture are all
// the print command takes, on a real CUPS queue and to a PDF file.
#include "app/print_command.h"
#include "fake_desktop.h"
#include "layout/layout.h"
#include "print/form_prt.h"
#include "print/print_device.h"
#include "printer/pdf_probe.h"
#include "widgets/limited_line_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class PrintCommandTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void printsALayoutWithoutAWindow_data();
    void printsALayoutWithoutAWindow();
};

void PrintCommandTest::initTestCase()
{
    PELMO_REQUIRE_PDF_PRINTER();
}

void PrintCommandTest::init()
{
    PELMO_CLEAR_TEST_PRINTER();
}

void PrintCommandTest::printsALayoutWithoutAWindow_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::newRow("PDF file") << true;
    QTest::newRow("CUPS queue") << false;
}

void PrintCommandTest::printsALayoutWithoutAWindow()
{
    QFETCH(bool, toFile);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    FakeDesktop desktop;

    // はがき, the picture 151 x 102 pixels (40.0 x 27.0 mm) at 12.3, 21.7 mm, corrected
    // 1.5 mm down and 2 mm left.
    Layout layout;
    layout.setPaper(2);
    layout.setPictureSize(QSize(151, 102));
    layout.setTextImg1Ichi(0, QStringLiteral("12.3"));
    layout.setTextImg1Ichi(1, QStringLiteral("21.7"));
    layout.corrections().setText(2, 0, QStringLiteral("1.5"));
    layout.corrections().setText(2, 1, QStringLiteral("-2"));
    QImage picture(151, 102, QImage::Format_RGB32);
    picture.fill(Qt::black);

    FormPrt dialog(desktop);
    dialog.load(folder.path());
    const QString printer = toFile ? PrintDevice::pdfDestination() : PdfProbe::testPrinter();
    dialog.selectPrinter(dialog.ComboPrt->findText(printer));
    QCOMPARE(dialog.device().name(), printer);
    dialog.ComboPSL->setCurrentIndex(0); // Auto-1
    dialog.TextPrt->setText(QStringLiteral("1"));
    desktop.savedFile = folder.filePath(QStringLiteral("postcard.pdf"));

    // The dialog only shows and edits the choice: the print takes the choice.
    const PrintChoice choice = dialog.printChoice();
    QCOMPARE(choice.printer, printer);
    QCOMPARE(choice.paperRow, int(PrintJob::Auto1));
    QCOMPARE(choice.copies, 1);
    PrintDevice device;
    QSignalSpy workingValues(&layout, &Layout::workingCorrectionChanged);
    QSignalSpy paperSize(&layout, &Layout::paperSizeChanged);
    const std::optional<PrintJob::Description> job =
        PrintCommand(desktop, device, folder.path()).print(layout, choice, picture, QString());
    QVERIFY2(desktop.messages.isEmpty(), qPrintable(desktop.texts().join(" | ")));
    QVERIFY(job);
    QCOMPARE(device.name(), printer);
    // The paper's corrections are the layout's as they were printed; the print wrote
    // nothing into it.
    QCOMPARE(layout.workingCorrection(0), QStringLiteral("1.5"));
    QCOMPARE(layout.workingCorrection(1), QStringLiteral("-2"));
    QCOMPARE(workingValues.size(), 0);
    QCOMPARE(paperSize.size(), 0);

    QString pdf = desktop.savedFile;
    if (!toFile) {
        const std::optional<PdfProbe::Printed> printed = PdfProbe::waitForPrinted();
        QVERIFY(printed);
        pdf = printed->path;
    }
    const std::optional<PdfProbe::Info> info = PdfProbe::info(pdf);
    QVERIFY(info);
    QCOMPARE(info->pages, 1);
    const std::optional<QRectF> box = PdfProbe::darkBox(pdf, 1, 600);
    QVERIFY(box);
    QVERIFY2(qAbs(box->width() - 40) < 0.2 && qAbs(box->height() - 27) < 0.2,
             qPrintable(QString("%1 x %2").arg(box->width()).arg(box->height())));
    if (toFile) {
        // The file is the paper: the picture at its place plus the corrections, the
        // horizontal one moving a postcard left as the printer does.
        QVERIFY2(qAbs(box->left() - 14.3) < 0.1 && qAbs(box->top() - 23.2) < 0.1,
                 qPrintable(QString("%1, %2").arg(box->left()).arg(box->top())));
    }
}

QTEST_MAIN(PrintCommandTest)
#include "tst_print_command.moc"
