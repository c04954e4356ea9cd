// One job, three destinations: the CUPS PDF test printer, the PDF file destination and
// the print preview must put the picture at the same place, to a tenth of a millimetre.
#include "paper/adjust_panel.h"
#include "print/form_prt.h"
#include "print/print_device.h"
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
    void samePlaceEverywhere_data();
    void samePlaceEverywhere();

  private:
    // Runs `inDialog` inside the print dialog's modal loop, then "印刷開始" unless
    // `inDialog` closed the dialog itself.
    void withDialog(Form1 &w, const std::function<void(FormPrt &)> &inDialog);
    void choose(FormPrt &dialog, const QString &printer, const QString &paperRow);
    // "プレビュー" in the dialog: the picture's box on the shown page (mm from the
    // sheet's corner) and the printable area's corner.
    std::optional<Placed> preview(FormPrt &dialog, Form1 &w);
    std::optional<Placed> readPdf(const QString &path, bool landscape);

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

std::optional<Placed> PrintDestinationsTest::readPdf(const QString &path, bool landscape)
{
    const std::optional<PdfProbe::Info> info = PdfProbe::info(path);
    if (!info || info->pages != 1)
        return std::nullopt;
    std::optional<QRectF> box = PdfProbe::darkBox(path, 1, PdfDotsPerInch);
    if (!box)
        return std::nullopt;
    if (landscape && info->pageMm.width() < info->pageMm.height())
        return Placed{PdfProbe::unturned(*box, info->pageMm), info->pageMm.transposed()};
    return Placed{*box, info->pageMm};
}

void PrintDestinationsTest::samePlaceEverywhere_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("paperRow"); // start of the dialog's paper row
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("samePaper"); // both destinations get the same sheet
    // Auto-2 centres a portrait paper across the printable width of each destination's
    // A4: the same place across the sheet, not across the printable area.
    QTest::addColumn<bool>("centred");

    // clang-format off
    QTest::newRow("Auto-1 長型３号")           << 5  << "000 Auto-1"    << false << true  << false;
    QTest::newRow("Auto-2 長型４号")           << 3  << "000 Auto-2"    << false << true  << true;
    QTest::newRow("NoSetting 角型３号")        << 12 << "000 NoSetting" << false << false << false;
    QTest::newRow("printer paper Chou3")       << 5  << "073 "          << false << true  << false;
    QTest::newRow("はがき on a postcard paper") << 2  << "000 Auto-1"    << false << true  << false;
    QTest::newRow("Auto-1 長型３号横")         << 6  << "000 Auto-1"    << true  << true  << false;
    // clang-format on
}

void PrintDestinationsTest::samePlaceEverywhere()
{
    QFETCH(int, paper);
    QFETCH(QString, paperRow);
    QFETCH(bool, landscape);
    QFETCH(bool, samePaper);
    QFETCH(bool, centred);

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

    // The printer: its preview, then the job.
    std::optional<Placed> printerPreview;
    withDialog(*w, [&](FormPrt &dialog) {
        choose(dialog, PdfProbe::testPrinter(), paperRow);
        printerPreview = preview(dialog, *w);
    });
    QVERIFY2(m_home->desktop.messages.isEmpty(), qPrintable(m_home->desktop.texts().join(" | ")));
    QVERIFY(printerPreview);
    const std::optional<PdfProbe::Printed> printerPdf = PdfProbe::waitForPrinted();
    QVERIFY(printerPdf);
    const std::optional<Placed> printed = readPdf(printerPdf->path, landscape);
    QVERIFY(printed);

    // The PDF destination: its preview, then the file.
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
    const std::optional<Placed> exported = readPdf(exportPath, landscape);
    QVERIFY(exported);
    // Nothing is left beside the file.
    QCOMPARE(QDir(m_home->path("out")).entryList(QDir::Files), QStringList{"exported.pdf"});

    // The printer's page counts from its printable corner, the file's from the sheet's.
    const double margin = 12 * PdfProbe::MmPerPoint;
    const QRectF printedInJob = printed->box.translated(centred ? 0 : -margin, -margin);
    QVERIFY2(near(printed->box, printerPreview->box),
             qPrintable("printer " + describe(printed->box) + ", its preview " +
                        describe(printerPreview->box)));
    QVERIFY2(near(exported->box, filePreview->box),
             qPrintable("file " + describe(exported->box) + ", its preview " +
                        describe(filePreview->box)));
    QVERIFY2(near(printedInJob, exported->box),
             qPrintable("printer less its margin " + describe(printedInJob) + ", file " +
                        describe(exported->box)));
    // 40.0 x 27.0 mm at magnification 1.
    QVERIFY2(qAbs(exported->box.width() - 40) < Tolerance &&
                 qAbs(exported->box.height() - 27) < Tolerance,
             qPrintable(describe(exported->box)));
    if (samePaper) {
        for (const Placed &other : {*printerPreview, *exported, *filePreview})
            QVERIFY2(qAbs(other.sheetMm.width() - printed->sheetMm.width()) < 0.4 &&
                         qAbs(other.sheetMm.height() - printed->sheetMm.height()) < 0.4,
                     qPrintable(QString("sheet %1 x %2, printed %3 x %4")
                                    .arg(other.sheetMm.width())
                                    .arg(other.sheetMm.height())
                                    .arg(printed->sheetMm.width())
                                    .arg(printed->sheetMm.height())));
    }
}

QTEST_MAIN(PrintDestinationsTest)
#include "tst_print_destinations.moc"
