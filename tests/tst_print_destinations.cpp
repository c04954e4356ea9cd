// Each destination's preview shows where it puts the picture, to a tenth of a millimetre:
// the CUPS PDF test printer lays the page on its sheet with its margins and turns, the PDF
// file destination is the paper itself, the picture at its place plus the corrections.
#include "paper/adjust_panel.h"
#include "print/form_prt.h"
#include "print/print_device.h"
#include "print/print_job.h"
#include "print/print_preview.h"
#include "printer/ink_box.h"
#include "printer/pdf_probe.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

constexpr double Tolerance = 0.1;
// Fine enough that a pixel is well under the tolerance.
constexpr int PdfDotsPerInch = 600;
constexpr double PreviewDotsPerMm = 12;

bool near(const QRectF &a, const QRectF &b)
{
    return qAbs(a.left() - b.left()) < Tolerance && qAbs(a.top() - b.top()) < Tolerance &&
           qAbs(a.width() - b.width()) < Tolerance && qAbs(a.height() - b.height()) < Tolerance;
}

QString describe(const QRectF &r)
{
    return QString("%1, %2 size %3 x %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// What one destination produced: the picture's box on the sheet and the sheet, mm.
struct Placed
{
    QRectF box;
    QSizeF sheetMm;
};

} // namespace

class PrintDestinationsTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void previewIsWhatComesOut_data();
    void previewIsWhatComesOut();

  private:
    // Runs `inDialog` inside the print dialog's modal loop, then "印刷開始" unless
    // `inDialog` closed the dialog itself.
    void withDialog(Form1 &w, const std::function<void(FormPrt &)> &inDialog);
    void choose(FormPrt &dialog, const QString &printer, const QString &paperRow);
    // "プレビュー" in the dialog: the picture's box on the shown page (mm from the
    // sheet's corner) and the printable area's corner.
    std::optional<Placed> preview(FormPrt &dialog, Form1 &w);
    std::optional<Placed> readPdf(const QString &path);

    std::unique_ptr<TestWindow> m_home;
};

void PrintDestinationsTest::initTestCase()
{
    PELMO_REQUIRE_PDF_PRINTER();
}

void PrintDestinationsTest::init()
{
    m_home = std::make_unique<TestWindow>();
    PELMO_CLEAR_TEST_PRINTER();
}

void PrintDestinationsTest::cleanup()
{
    m_home.reset();
}

void PrintDestinationsTest::withDialog(Form1 &w, const std::function<void(FormPrt &)> &inDialog)
{
    bool driven = false;
    QTimer::singleShot(0, &w, [&] {
        FormPrt *dialog = w.formPrt;
        QVERIFY(dialog && dialog->isVisible());
        inDialog(*dialog);
        driven = true;
        if (dialog->isVisible())
            dialog->CommandPrt[0]->click();
    });
    w.CommandOption[4]->click();
    QVERIFY(driven);
}

void PrintDestinationsTest::choose(FormPrt &dialog, const QString &printer, const QString &paperRow)
{
    dialog.selectPrinter(dialog.ComboPrt->findText(printer));
    QCOMPARE(dialog.device().name(), printer);
    const int row = dialog.ComboPSL->findText(paperRow, Qt::MatchStartsWith);
    QVERIFY2(row >= 0, qPrintable(paperRow));
    dialog.ComboPSL->setCurrentIndex(row);
    dialog.TextPrt->setText("1");
}

std::optional<Placed> PrintDestinationsTest::preview(FormPrt &dialog, Form1 &w)
{
    std::optional<Placed> placed;
    bool shown = false;
    QTimer::singleShot(0, &w, [&] {
        PrintPreview *preview = w.printPreview;
        QVERIFY(preview && preview->isVisible());
        shown = true;
        QCOMPARE(preview->pageCount(), 1);
        QCOMPARE(preview->pageLabels().size(), 1);
        // The window shows the very image the test measures, at its own scale.
        const double shownScale = preview->shownDotsPerMm() * preview->devicePixelRatioF();
        QCOMPARE(
            preview->pageLabels().first()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            preview->pageImage(0, shownScale));
        const QImage page = preview->pageImage(0, PreviewDotsPerMm);
        if (const std::optional<QRectF> box = InkBox::of(page, PreviewDotsPerMm))
            placed = Placed{*box, QSizeF(page.size()) / PreviewDotsPerMm};
        preview->closeButton()->click();
    });
    dialog.CommandPreview->click();
    return shown ? placed : std::nullopt;
}

std::optional<Placed> PrintDestinationsTest::readPdf(const QString &path)
{
    const std::optional<PdfProbe::Info> info = PdfProbe::info(path);
    if (!info || info->pages != 1)
        return std::nullopt;
    const std::optional<QRectF> box = PdfProbe::darkBox(path, 1, PdfDotsPerInch);
    if (!box)
        return std::nullopt;
    return Placed{*box, info->pageMm};
}

void PrintDestinationsTest::previewIsWhatComesOut_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("paperRow"); // start of the dialog's paper row
    QTest::addColumn<QSizeF>("paperMm");

    // clang-format off
    QTest::newRow("Auto-1 長型３号")           << 5  << "000 Auto-1"    << QSizeF(120, 235);
    QTest::newRow("Auto-2 長型４号")           << 3  << "000 Auto-2"    << QSizeF(90, 205);
    QTest::newRow("NoSetting 角型３号")        << 12 << "000 NoSetting" << QSizeF(216, 277);
    QTest::newRow("printer paper Chou3")       << 5  << "073 "          << QSizeF(120, 235);
    QTest::newRow("はがき on a postcard paper") << 2  << "000 Auto-1"    << QSizeF(100, 148);
    QTest::newRow("Auto-1 長型３号横")         << 6  << "000 Auto-1"    << QSizeF(235, 120);
    QTest::newRow("Auto-2 角型２号")           << 13 << "000 Auto-2"    << QSizeF(240, 332);
    // clang-format on
}

void PrintDestinationsTest::previewIsWhatComesOut()
{
    QFETCH(int, paper);
    QFETCH(QString, paperRow);
    QFETCH(QSizeF, paperMm);

    auto w = m_home->open();
    QImage picture(151, 102, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QString picturePath = m_home->path("black.png");
    QVERIFY(picture.save(picturePath, "PNG"));
    QVERIFY(w->LoadIntoPreview(picturePath, false));
    w->selectPaper(paper);
    w->adjustPanel()->TextPt[paper]->setText("1.5");
    w->adjustPanel()->TextPy[paper]->setText("-2");
    w->TextImg1Ichi[0]->setText("12.3");
    w->TextImg1Ichi[1]->setText("21.7");

    // The PDF destination first: a printer's job on 角型２号 rewrites its size labels.
    const QString exportPath = m_home->path("out/exported.pdf");
    QVERIFY(QDir().mkpath(m_home->path("out")));
    m_home->desktop.savedFile = exportPath;
    std::optional<Placed> filePreview;
    withDialog(*w, [&](FormPrt &dialog) {
        choose(dialog, PrintDevice::pdfDestination(), paperRow);
        filePreview = preview(dialog, *w);
    });
    QVERIFY2(m_home->desktop.messages.isEmpty(), qPrintable(m_home->desktop.texts().join(" | ")));
    QCOMPARE(m_home->desktop.suggestedSaves, QStringList{m_home->path("black.pdf")});
    QVERIFY(filePreview);
    const std::optional<Placed> exported = readPdf(exportPath);
    QVERIFY(exported);
    // Nothing is left beside the file.
    QCOMPARE(QDir(m_home->path("out")).entryList(QDir::Files), QStringList{"exported.pdf"});

    // The file is the paper: its page the paper's size (whole points, as Qt writes pages),
    // the picture 40.0 x 27.0 mm at its place plus the corrections, from the page's corner.
    QVERIFY2(qAbs(exported->sheetMm.width() - paperMm.width()) < 0.2 &&
                 qAbs(exported->sheetMm.height() - paperMm.height()) < 0.2,
             qPrintable(QString("page %1 x %2 mm")
                            .arg(exported->sheetMm.width())
                            .arg(exported->sheetMm.height())));
    // The horizontal correction moves はがき left, as the printer does, the others right.
    const QRectF typed(12.3 - 2 * PrintJob::horizontalCorrectionSense(paper), 21.7 + 1.5, 40, 27);
    QVERIFY2(near(exported->box, typed),
             qPrintable("file " + describe(exported->box) + ", typed " + describe(typed)));
    QVERIFY2(near(exported->box, filePreview->box),
             qPrintable("file " + describe(exported->box) + ", its preview " +
                        describe(filePreview->box)));

    // The printer: its preview, then the job; the preview shows the sheet as it comes out.
    std::optional<Placed> printerPreview;
    withDialog(*w, [&](FormPrt &dialog) {
        choose(dialog, PdfProbe::testPrinter(), paperRow);
        printerPreview = preview(dialog, *w);
    });
    QVERIFY2(m_home->desktop.messages.isEmpty(), qPrintable(m_home->desktop.texts().join(" | ")));
    QVERIFY(printerPreview);
    const std::optional<PdfProbe::Printed> printerPdf = PdfProbe::waitForPrinted();
    QVERIFY(printerPdf);
    const std::optional<Placed> printed = readPdf(printerPdf->path);
    QVERIFY(printed);
    QVERIFY2(near(printed->box, printerPreview->box),
             qPrintable("printer " + describe(printed->box) + ", its preview " +
                        describe(printerPreview->box)));
    QVERIFY2(qAbs(printed->sheetMm.width() - printerPreview->sheetMm.width()) < 0.4 &&
                 qAbs(printed->sheetMm.height() - printerPreview->sheetMm.height()) < 0.4,
             qPrintable(QString("sheet %1 x %2, its preview %3 x %4")
                            .arg(printed->sheetMm.width())
                            .arg(printed->sheetMm.height())
                            .arg(printerPreview->sheetMm.width())
                            .arg(printerPreview->sheetMm.height())));
}

QTEST_MAIN(PrintDestinationsTest)
#include "tst_print_destinations.moc"
