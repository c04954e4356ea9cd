// Measuring a picture and fitting it into the preview area: the true size in
// millimetres, the zoom and its caption, and the rectangle shown, centred on the area.
// The window's area has 309 inner pixels a side: 0.9 of it is 278.1.
#include "picture/preview_fit.h"

#include <QRectF>
#include <QSize>
#include <QTest>

namespace {

// The shown rectangle, to a thousandth of a pixel.
bool near(const PreviewFit::Fit &fit, const QRectF &shown)
{
    return qAbs(fit.left - shown.left()) < 1e-3 && qAbs(fit.top - shown.top()) < 1e-3 &&
           qAbs(fit.width - shown.width()) < 1e-3 && qAbs(fit.height - shown.height()) < 1e-3;
}

} // namespace

class PreviewFitTest : public QObject
{
    Q_OBJECT

  private slots:
    void fitRule_data();
    void fitRule();
    void fitRuleOnAWideArea();
};

void PreviewFitTest::fitRule_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("area"); // inner pixels of the square preview area
    QTest::addColumn<QString>("trueWidth");
    QTest::addColumn<QString>("trueHeight");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRectF>("shown");

    // clang-format off
    QTest::newRow("200 x 100")                   << QSize(200, 100)   << 309 << "52.9"  << "26.5"  << "実寸表示"    << 1.0         << QRectF(54.5, 104.5, 200, 100);
    QTest::newRow("278 wide: within 0.9")        << QSize(278, 10)    << 309 << "73.6"  << "2.6"   << "実寸表示"    << 1.0         << QRectF(15.5, 149.5, 278, 10);
    QTest::newRow("279 wide: beyond 0.9")        << QSize(279, 10)    << 309 << "73.8"  << "2.6"   << "1. 倍表示"   << 278.1 / 279 << QRectF(15.45, 149.516129, 278.1, 10 * 278.1 / 279);
    QTest::newRow("279 high: the height branch") << QSize(10, 279)    << 309 << "2.6"   << "73.8"  << "1. 倍表示"   << 278.1 / 279 << QRectF(149.516129, 15.45, 10 * 278.1 / 279, 278.1);
    QTest::newRow("square")                      << QSize(400, 400)   << 309 << "105.8" << "105.8" << "0.7 倍表示"  << 0.69525     << QRectF(15.45, 15.45, 278.1, 278.1);
    QTest::newRow("wide")                        << QSize(1000, 500)  << 309 << "264.6" << "132.3" << "0.28 倍表示" << 0.2781      << QRectF(15.45, 84.975, 278.1, 139.05);
    QTest::newRow("one pixel: never enlarged")   << QSize(1, 1)       << 309 << "0.3"   << "0.3"   << "実寸表示"    << 1.0         << QRectF(154, 154, 1, 1);
    // 0.9 of 310 is exactly 279, which is not "too large".
    QTest::newRow("exactly 0.9: true size")      << QSize(279, 279)   << 310 << "73.8"  << "73.8"  << "実寸表示"    << 1.0         << QRectF(15.5, 15.5, 279, 279);
    QTest::newRow("one pixel beyond exactly 0.9") << QSize(280, 279)  << 310 << "74.1"  << "73.8"  << "1. 倍表示"   << 279.0 / 280 << QRectF(15.5, 15.998214, 279, 279 * 279.0 / 280);
    // clang-format on
}

void PreviewFitTest::fitRule()
{
    QFETCH(QSize, pixels);
    QFETCH(int, area);
    QFETCH(QString, trueWidth);
    QFETCH(QString, trueHeight);
    QFETCH(QString, caption);
    QFETCH(double, zoom);
    QFETCH(QRectF, shown);

    QCOMPARE(PreviewFit::trueSizeText(pixels.width()), trueWidth);
    QCOMPARE(PreviewFit::trueSizeText(pixels.height()), trueHeight);
    const PreviewFit::Fit fit = PreviewFit::fit(pixels.width(), pixels.height(), area, area);
    QCOMPARE(fit.caption, caption);
    QCOMPARE(fit.scaled, caption != QStringLiteral("実寸表示"));
    QCOMPARE(fit.zoom, float(zoom));
    QVERIFY(near(fit, shown));
}

void PreviewFitTest::fitRuleOnAWideArea()
{
    // Each side is held to its own side of the area, and centred on it.
    const PreviewFit::Fit within = PreviewFit::fit(300, 100, 400, 200);
    QVERIFY(!within.scaled);
    QVERIFY(near(within, QRectF(50, 50, 300, 100)));
    const PreviewFit::Fit tall = PreviewFit::fit(100, 300, 400, 200);
    QVERIFY(tall.scaled);
    QCOMPARE(tall.zoom, 0.6f);
    QCOMPARE(tall.caption, QStringLiteral("0.6 倍表示"));
    QVERIFY(near(tall, QRectF(170, 10, 60, 180)));
}

QTEST_GUILESS_MAIN(PreviewFitTest)
#include "tst_preview_fit.moc"
