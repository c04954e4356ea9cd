// The calibration sheet ("テスト印刷" in the adjustment panel) printed on the CUPS PDF test
// printer and to a PDF file: its marks stand where the paper's corrections put them.
#include "paper/adjust_panel.h"
#include "print/calibration_chart.h"
#include "print/form_prt.h"
#include "print/print_device.h"
#include "printer/pdf_probe.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Movements are exact to a tenth of a millimetre; places on the printer's PDF are off by
// up to 0.2 mm where its paper is not whole points.
constexpr double Tolerance = 0.1;
constexpr double PlaceTolerance = 0.3;
constexpr int DotsPerInch = 600;
// The marks' arms are the outermost ink: this far inside the paper's edges.
constexpr double InkInset = CalibrationChart::MarkInset - CalibrationChart::ArmLength;

} // namespace

class CalibrationSheetTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void marksFollowTheCorrections_data();
    void marksFollowTheCorrections();

  private:
    // The ink of the sheet printed with corrections adjV / adjH, mm from the printable
    // area's corner.
    std::optional<QRectF> printSheet(Form1 &w, int paper, const QString &adjV, const QString &adjH,
                                     bool toFile, bool landscape);

    std::unique_ptr<TestWindow> m_home;
};

void CalibrationSheetTest::initTestCase()
{
    PELMO_REQUIRE_PDF_PRINTER();
}

void CalibrationSheetTest::init()
{
    m_home = std::make_unique<TestWindow>();
}

void CalibrationSheetTest::cleanup()
{
    m_home.reset();
}

std::optional<QRectF> CalibrationSheetTest::printSheet(Form1 &w, int paper, const QString &adjV,
                                                       const QString &adjH, bool toFile,
                                                       bool landscape)
{
    w.adjustPanel()->TextPt[paper]->setText(adjV);
    w.adjustPanel()->TextPy[paper]->setText(adjH);
    const QString file = m_home->path(QString("sheet %1 %2.pdf").arg(adjV, adjH));
    m_home->desktop.savedFile = file;
    if (!toFile) {
        if (!PdfProbe::clearTestPrinter())
            return std::nullopt;
    }
    w.adjustPanel()->CommandTestPrint->click();
    if (!m_home->desktop.messages.isEmpty())
        return std::nullopt;
    QString pdf = file;
    if (!toFile) {
        const std::optional<PdfProbe::Printed> printed = PdfProbe::waitForPrinted();
        if (!printed)
            return std::nullopt;
        pdf = printed->path;
    }
    const std::optional<PdfProbe::Info> info = PdfProbe::info(pdf);
    std::optional<QRectF> box = PdfProbe::darkBox(pdf, 1, DotsPerInch);
    if (!info || info->pages != 1 || !box)
        return std::nullopt;
    if (landscape && info->pageMm.width() < info->pageMm.height())
        box = PdfProbe::unturned(*box, info->pageMm);
    // The printer's page counts from its printable corner, 12 points in.
    return toFile ? *box : box->translated(-12 * PdfProbe::MmPerPoint, -12 * PdfProbe::MmPerPoint);
}

void CalibrationSheetTest::marksFollowTheCorrections_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("paperRow");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSizeF>("paperMm");
    QTest::addColumn<QPointF>("paperAt"); // the paper's corner with corrections 0
    QTest::addColumn<int>("horizontalSense");

    // clang-format off
    // 長型３号 120 x 235, flap 25, Auto-1: offsets adjV + flap - 5, adjH - 2.5.
    QTest::newRow("長型３号 Auto-1")          << 5 << "000 Auto-1" << false << false << QSizeF(120, 235) << QPointF(-2.5, 20) << 1;
    // はがき on the printer's postcard paper: adjV - 3, -3 - adjH.
    QTest::newRow("はがき Auto-1")            << 2 << "000 Auto-1" << false << false << QSizeF(100, 148) << QPointF(-3, -3)   << -1;
    // 長型３号横 235 x 120, flap 25, Auto-1: adjV + 5, adjH + flap - 7.5.
    QTest::newRow("長型３号横 Auto-1")        << 6 << "000 Auto-1" << false << true  << QSizeF(235, 120) << QPointF(17.5, 5)  << 1;
    // A file is the paper: the chart lies on the page's corner, moved by the corrections.
    QTest::newRow("長型３号 Auto-1 to a file")   << 5 << "000 Auto-1" << true  << false << QSizeF(120, 235) << QPointF(0, 0)     << 1;
    QTest::newRow("長型３号横 Auto-2 to a file") << 6 << "000 Auto-2" << true  << true  << QSizeF(235, 120) << QPointF(0, 0)     << 1;
    // The horizontal correction moves はがき left in a file too, as on the printer.
    QTest::newRow("はがき NoSetting to a file")  << 2 << "000 NoSetting" << true << false << QSizeF(100, 148) << QPointF(0, 0)    << -1;
    // clang-format on
}

void CalibrationSheetTest::marksFollowTheCorrections()
{
    QFETCH(int, paper);
    QFETCH(QString, paperRow);
    QFETCH(bool, toFile);
    QFETCH(bool, landscape);
    QFETCH(QSizeF, paperMm);
    QFETCH(QPointF, paperAt);
    QFETCH(int, horizontalSense);

    Form1 &w = m_home->start();
    w.selectPaper(paper);
    QPushButton *button = w.adjustPanel()->CommandTestPrint;
    QVERIFY(!button->accessibleName().isEmpty());
    QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width());

    // The sheet goes to the printer and mode chosen in the print dialog.
    bool chosen = false;
    QTimer::singleShot(0, &w, [&] {
        FormPrt *dialog = w.formPrt;
        const QString printer = toFile ? PrintDevice::pdfDestination() : PdfProbe::testPrinter();
        dialog->selectPrinter(dialog->ComboPrt->findText(printer));
        dialog->ComboPSL->setCurrentIndex(dialog->ComboPSL->findText(paperRow));
        chosen = dialog->device().name() == printer && dialog->ComboPSL->currentText() == paperRow;
        dialog->CommandPrt[1]->click();
    });
    w.CommandOption[4]->click();
    QVERIFY(chosen);
    // No picture is needed for the sheet.
    QVERIFY(w.currentPicture().isNull());

    const std::optional<QRectF> plain = printSheet(w, paper, "0", "0", toFile, landscape);
    QVERIFY2(plain, qPrintable(m_home->desktop.texts().join(" | ")));
    const QRectF expected(paperAt + QPointF(InkInset, InkInset),
                          paperMm - QSizeF(2 * InkInset, 2 * InkInset));
    const auto where = [](const QRectF &r) {
        return QString("%1, %2 size %3 x %4")
            .arg(r.left())
            .arg(r.top())
            .arg(r.width())
            .arg(r.height());
    };
    // A file has no printer between the chart and the page: a tenth of a millimetre.
    const double place = toFile ? Tolerance : PlaceTolerance;
    QVERIFY2(qAbs(plain->left() - expected.left()) < place &&
                 qAbs(plain->top() - expected.top()) < place &&
                 qAbs(plain->width() - expected.width()) < Tolerance &&
                 qAbs(plain->height() - expected.height()) < Tolerance,
             qPrintable(where(*plain) + ", expected " + where(expected)));

    const std::optional<QRectF> corrected = printSheet(w, paper, "2", "-.5", toFile, landscape);
    QVERIFY2(corrected, qPrintable(m_home->desktop.texts().join(" | ")));
    const QPointF moved = corrected->topLeft() - plain->topLeft();
    QVERIFY2(qAbs(moved.y() - 2) < Tolerance &&
                 qAbs(moved.x() - (-0.5 * horizontalSense)) < Tolerance,
             qPrintable(QString("moved %1, %2").arg(moved.x()).arg(moved.y())));
    QVERIFY(qAbs(corrected->width() - plain->width()) < Tolerance &&
            qAbs(corrected->height() - plain->height()) < Tolerance);
}

QTEST_MAIN(CalibrationSheetTest)
#include "tst_calibration_sheet.moc"
