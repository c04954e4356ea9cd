// The one paint function and the sheet the preview shows: where the picture lands, what
// the printable area cuts off, and the calibration chart's marks.
#include "print/calibration_chart.h"
#include "print/print_paint.h"
#include "printer/ink_box.h"

#include <QPainter>
#include <QTest>

using namespace PrintJob;

namespace {

constexpr double DotsPerMm = 10;

// The ink on a rendered sheet, mm from its top-left corner.
std::optional<QRectF> darkBox(const QImage &image)
{
    return InkBox::of(image, DotsPerMm);
}

bool withinAPixel(const QRectF &box, const QRectF &seen)
{
    const double pixel = 1 / DotsPerMm;
    return qAbs(box.left() - seen.left()) <= pixel && qAbs(box.top() - seen.top()) <= pixel &&
           qAbs(box.width() - seen.width()) <= pixel && qAbs(box.height() - seen.height()) <= pixel;
}

QString describe(const QRectF &r)
{
    return QString("%1, %2 size %3 x %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

QImage black(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    return picture;
}

} // namespace

class PrintPaintTest : public QObject
{
    Q_OBJECT

  private slots:
    void pictureOnTheSheet_data();
    void pictureOnTheSheet();
    void turnedOntoTheSheet_data();
    void turnedOntoTheSheet();
    void everyCopyHasItsPage();
    void marginReached_data();
    void marginReached();
    void marginPartShowsPale();
    void chartMarksStandAtTheirInset();
};

void PrintPaintTest::pictureOnTheSheet_data()
{
    QTest::addColumn<QRectF>("printable"); // on a 100 x 150 mm sheet
    QTest::addColumn<QRectF>("picture");   // from the printable corner
    QTest::addColumn<QRectF>("seen");      // on the sheet

    // clang-format off
    QTest::newRow("inside")               << QRectF(5, 7, 90, 136) << QRectF(10, 20, 30, 40.5) << QRectF(15, 27, 30, 40.5);
    QTest::newRow("whole sheet printable") << QRectF(0, 0, 100, 150) << QRectF(2.5, 3.3, 20, 10) << QRectF(2.5, 3.3, 20, 10);
    QTest::newRow("cut at the left edge")  << QRectF(5, 7, 90, 136) << QRectF(-3, 10, 20, 10)   << QRectF(5, 17, 17, 10);
    QTest::newRow("cut at the bottom")     << QRectF(5, 7, 90, 136) << QRectF(10, 130, 20, 30) << QRectF(15, 137, 20, 6);
    // clang-format on
}

void PrintPaintTest::pictureOnTheSheet()
{
    QFETCH(QRectF, printable);
    QFETCH(QRectF, picture);
    QFETCH(QRectF, seen);
    Description job;
    job.pages = {picture};
    const PrintPaint::Sheet sheet{QSizeF(100, 150), printable};
    const QImage image = PrintPaint::renderSheet(sheet, DotsPerMm, job, 0, black(60, 80));
    QCOMPARE(image.size(), QSize(1000, 1500));
    const std::optional<QRectF> box = darkBox(image);
    QVERIFY(box);
    QVERIFY2(withinAPixel(*box, seen), qPrintable(describe(*box)));
    // The printable area's outline is light: it never reaches the paper.
    QVERIFY(qGray(image.pixel(int(printable.left() * DotsPerMm) + 1, 600)) >= 128);
}

void PrintPaintTest::turnedOntoTheSheet_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("upsideDown");
    QTest::addColumn<QRectF>("printable"); // on a 100 x 150 mm portrait sheet
    QTest::addColumn<QRectF>("seen");      // the picture at 10, 20 size 30 x 40 on the page

    // A landscape page lies a quarter turn anticlockwise, its top along the sheet's left
    // edge: its margins are the sheet's turned (left = the sheet's bottom, top = its left).
    // Half a turn is about the sheet's centre, 50, 75.
    // clang-format off
    QTest::newRow("landscape")                        << true  << false << QRectF(5, 7, 90, 136) << QRectF(25, 103, 40, 30);
    QTest::newRow("landscape, uneven margins")        << true  << false << QRectF(4, 6, 90, 140) << QRectF(24, 106, 40, 30);
    QTest::newRow("portrait upside down")             << false << true  << QRectF(5, 7, 90, 136) << QRectF(55, 83, 30, 40);
    QTest::newRow("landscape upside down")            << true  << true  << QRectF(5, 7, 90, 136) << QRectF(35, 17, 40, 30);
    QTest::newRow("neither")                          << false << false << QRectF(5, 7, 90, 136) << QRectF(15, 27, 30, 40);
    // clang-format on
}

void PrintPaintTest::turnedOntoTheSheet()
{
    QFETCH(bool, landscape);
    QFETCH(bool, upsideDown);
    QFETCH(QRectF, printable);
    QFETCH(QRectF, seen);
    Description job;
    job.pages = {QRectF(10, 20, 30, 40)};
    const QSizeF size(100, 150);
    const PrintPaint::Sheet sheet{
        size, printable, PrintPaint::turnOntoSheet({landscape, upsideDown}, size, printable)};
    const std::optional<QRectF> box =
        darkBox(PrintPaint::renderSheet(sheet, DotsPerMm, job, 0, black(30, 40)));
    QVERIFY(box);
    QVERIFY2(withinAPixel(*box, seen), qPrintable(describe(*box)));
}

void PrintPaintTest::everyCopyHasItsPage()
{
    Description job;
    job.pages = {QRectF(10, 10, 20, 20), QRectF(40, 50, 20, 20)};
    const PrintPaint::Sheet sheet{QSizeF(100, 100), QRectF(0, 0, 100, 100)};
    QCOMPARE(darkBox(PrintPaint::renderSheet(sheet, DotsPerMm, job, 1, black(10, 10)))->topLeft(),
             QPointF(40, 50));
    // A copy past the last, or no picture, paints nothing.
    QVERIFY(!darkBox(PrintPaint::renderSheet(sheet, DotsPerMm, job, 2, black(10, 10))));
    QVERIFY(!darkBox(PrintPaint::renderSheet(sheet, DotsPerMm, job, 0, QImage())));
}

void PrintPaintTest::chartMarksStandAtTheirInset()
{
    // A chart replaces the picture; its outermost ink is the marks' arms.
    Description job;
    CalibrationChart::Chart chart;
    chart.paperMm = QSizeF(120, 235);
    chart.paperName = "長型３号封筒";
    chart.adjustV = "0";
    chart.adjustH = "0";
    job.chart = chart;
    job.pages = {QRectF(QPointF(-2.5, 20), chart.paperMm)};
    const PrintPaint::Sheet sheet{QSizeF(130, 270), QRectF(4, 4, 122, 262)};
    const std::optional<QRectF> box =
        darkBox(PrintPaint::renderSheet(sheet, DotsPerMm, job, 0, black(10, 10)));
    QVERIFY(box);
    const double inset = CalibrationChart::MarkInset - CalibrationChart::ArmLength;
    const QRectF expected(4 - 2.5 + inset, 4 + 20 + inset, 120 - 2 * inset, 235 - 2 * inset);
    const double pixel = 1 / DotsPerMm;
    QVERIFY(qAbs(box->left() - expected.left()) <= pixel);
    QVERIFY(qAbs(box->top() - expected.top()) <= pixel);
    QVERIFY(qAbs(box->right() - expected.right()) <= pixel);
    QVERIFY(qAbs(box->bottom() - expected.bottom()) <= pixel);
}

void PrintPaintTest::marginReached_data()
{
    QTest::addColumn<QRectF>("printable"); // on a 100 x 150 mm portrait sheet
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QList<QRectF>>("pictures"); // one per copy, from the printable corner
    QTest::addColumn<bool>("reaches");

    const QRectF margins3(3, 3, 94, 144);
    const QRectF uneven(4, 6, 90, 140);
    const QRectF whole(0, 0, 100, 150);
    using L = QList<QRectF>;
    // clang-format off
    QTest::newRow("filling the printable area")   << margins3 << false << L{{0, 0, 94, 144}}        << false;
    QTest::newRow("0.1 mm into the left margin")  << margins3 << false << L{{-0.1, 10, 20, 10}}     << true;
    QTest::newRow("flush with the right edge")    << margins3 << false << L{{74, 10, 20, 10}}       << false;
    QTest::newRow("0.05 mm into the right margin") << margins3 << false << L{{74.05, 10, 20, 10}}   << true;
    QTest::newRow("flush with the top edge")      << margins3 << false << L{{10, 0, 20, 10}}        << false;
    QTest::newRow("0.05 mm into the top margin")  << margins3 << false << L{{10, -0.05, 20, 10}}    << true;
    QTest::newRow("into the bottom margin")       << margins3 << false << L{{10, 134.1, 20, 10}}    << true;
    QTest::newRow("wholly past the paper")        << margins3 << false << L{{-60, 10, 20, 10}}      << false;
    QTest::newRow("only the second copy")         << margins3 << false << L{{10, 10, 20, 10}, {80, 10, 20, 10}} << true;
    QTest::newRow("a file: all of it prints")     << whole    << false << L{{-5, -5, 20, 10}}       << false;
    // A landscape page's printable area is the sheet's turned: 140 x 90.
    QTest::newRow("landscape, filling it")        << uneven   << true  << L{{0, 0, 140, 90}}        << false;
    QTest::newRow("landscape, 0.1 mm past its right") << uneven << true << L{{120.1, 10, 20, 10}}   << true;
    QTest::newRow("landscape, 0.1 mm past its bottom") << uneven << true << L{{10, 80.1, 20, 10}}   << true;
    // clang-format on
}

void PrintPaintTest::marginReached()
{
    QFETCH(QRectF, printable);
    QFETCH(bool, landscape);
    QFETCH(QList<QRectF>, pictures);
    QFETCH(bool, reaches);
    const QSizeF size(100, 150);
    Description job;
    job.pages = pictures;
    const PrintPaint::Sheet sheet{size, printable,
                                  PrintPaint::turnOntoSheet({landscape, false}, size, printable)};
    QCOMPARE(PrintPaint::reachesIntoMargin(sheet, job), reaches);
}

void PrintPaintTest::marginPartShowsPale()
{
    const PrintPaint::Sheet sheet{QSizeF(100, 150), QRectF(5, 7, 90, 136)};
    Description job;
    // From 2 mm left of the printable area: 3 to 5 mm from the sheet's edge is margin.
    job.pages = {QRectF(-2, 10, 20, 10)};
    const QImage image = PrintPaint::renderSheet(sheet, DotsPerMm, job, 0, black(60, 80));
    // Where it will not print the picture shows, yet lighter than anything that prints.
    const int shown = qGray(image.pixel(4 * DotsPerMm, 22 * DotsPerMm));
    QVERIFY2(shown < 250 && shown >= 128, qPrintable(QString::number(shown)));
    QCOMPARE(qGray(image.pixel(10 * DotsPerMm, 22 * DotsPerMm)), 0);
    // Inside the printable area, or with nothing in the margin, the margin stays white.
    job.pages = {QRectF(0, 10, 20, 10)};
    const QImage inside = PrintPaint::renderSheet(sheet, DotsPerMm, job, 0, black(60, 80));
    QCOMPARE(qGray(inside.pixel(4 * DotsPerMm, 22 * DotsPerMm)), 255);
}

QTEST_MAIN(PrintPaintTest)
#include "tst_print_paint.moc"
