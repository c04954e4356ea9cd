#include "paper/paper_view.h"
#include "picture/preview_area.h"
#include "picture/preview_fit.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace PictureFiles;

namespace {

// The shown rectangle, to a thousandth of a pixel.
bool near(const PreviewFit::Fit &fit, const QRectF &shown)
{
    return qAbs(fit.left - shown.left()) < 1e-3 && qAbs(fit.top - shown.top()) < 1e-3 &&
           qAbs(fit.width - shown.width()) < 1e-3 && qAbs(fit.height - shown.height()) < 1e-3;
}

} // namespace

// Measuring a picture and fitting it into the preview area. The area is 313 pixels
// square with a two-pixel border: 309 inner pixels, so 0.9 of it is 278.1.
class PictureFitTest : public QObject
{
    Q_OBJECT

  private slots:
    void fitRule_data();
    void fitRule();
    void fitRuleOnAWideArea();
    void fitShownInTheWindow();
    void exactLimitStaysTrueSize();
    void placedPictureFollowsTheFit();
    void magnificationChangeMatchesANewFit();

  private:
    static void load(TestWindow &pw, QSize size)
    {
        QVERIFY(pw.window->LoadIntoPreview(
            pw.write("p.png", filled(size.width(), size.height(), Qt::gray)), false));
    }
};

void PictureFitTest::fitRule_data()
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

void PictureFitTest::fitRule()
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

void PictureFitTest::fitRuleOnAWideArea()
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

void PictureFitTest::fitShownInTheWindow()
{
    // The window passes its own area and shows what the rule gives.
    const QSize pixels(1000, 500);
    TestWindow pw;
    pw.start();
    load(pw, pixels);
    Form1 &w = *pw.window;
    QCOMPARE(w.Picture1->innerWidth(), 309);
    QCOMPARE(w.LabelPicsize[0]->text(), QStringLiteral("264.6"));
    QCOMPARE(w.LabelPicsize[1]->text(), QStringLiteral("132.3"));
    QCOMPARE(w.LabelPicsize[2]->text(), QStringLiteral("264.6")); // magnification 1.0
    QCOMPARE(w.LabelPicsize[3]->text(), QStringLiteral("132.3"));
    QCOMPARE(w.Labelqqq->text(), QStringLiteral("0.28 倍表示"));
    const PreviewImage *source = w.Picture1->imageSource();
    // Shown at 0.2781 of its pixels.
    QVERIFY(qAbs(source->widthPx() / pixels.width() - 0.2781) < 1e-6);
    QVERIFY(source->isVisible());
    QVERIFY(source->stretch());
    QVERIFY(qAbs(source->leftPx() - 15.45) < 1e-3);
    QVERIFY(qAbs(source->topPx() - 84.975) < 1e-3);
    QVERIFY(qAbs(source->widthPx() - 278.1) < 1e-3);
    QVERIFY(qAbs(source->heightPx() - 139.05) < 1e-3);
    QCOMPARE(w.currentPicture().size(), pixels);
}

void PictureFitTest::exactLimitStaysTrueSize()
{
    TestWindow pw;
    pw.start();
    Form1 &w = *pw.window;
    // 310 inner pixels: 0.9 of it is exactly 279, which is not "too large".
    w.Picture1->resize(314, 314);
    load(pw, QSize(279, 279));
    QCOMPARE(w.Labelqqq->text(), QStringLiteral("実寸表示"));
    QCOMPARE(w.Picture1->imageSource()->widthPx(), 279.0f);
    QCOMPARE(w.Picture1->imageSource()->leftPx(), 15.5f);
    load(pw, QSize(280, 279));
    QCOMPARE(w.Labelqqq->text(), QStringLiteral("1. 倍表示"));
    QCOMPARE(w.Picture1->imageSource()->widthPx(), 279.0f);
}

void PictureFitTest::placedPictureFollowsTheFit()
{
    TestWindow pw;
    pw.start();
    Form1 &w = *pw.window;
    w.selectMagnification(18); // "2.0"
    const float left = w.Picture2->image1()->leftMm();
    const float top = w.Picture2->image1()->topMm();
    load(pw, QSize(200, 100));

    QCOMPARE(w.LabelPicsize[2]->text(), QStringLiteral("105.8"));
    QCOMPARE(w.LabelPicsize[3]->text(), QStringLiteral("53.0"));
    const PlacedPicture *image = w.Picture2->image1();
    QCOMPARE(w.layout().paperScale(), 0.3f);
    QCOMPARE(image->widthMm(), float(52.9 * double(0.3f) * 2.0));
    QCOMPARE(image->heightMm(), float(26.5 * double(0.3f) * 2.0));
    // The fit keeps the placed picture's top-left corner and gives it the picture.
    QCOMPARE(image->leftMm(), left);
    QCOMPARE(image->topMm(), top);
    QCOMPARE(image->picture().cacheKey(), w.currentPicture().cacheKey());
}

void PictureFitTest::magnificationChangeMatchesANewFit()
{
    TestWindow pw;
    pw.start();
    Form1 &w = *pw.window;
    load(pw, QSize(211, 97));
    w.selectMagnification(4); // "0.6"
    const QStringList changed = {w.LabelPicsize[2]->text(), w.LabelPicsize[3]->text()};
    const QSizeF changedSize(w.Picture2->image1()->widthMm(), w.Picture2->image1()->heightMm());
    load(pw, QSize(211, 97));
    QCOMPARE(QStringList({w.LabelPicsize[2]->text(), w.LabelPicsize[3]->text()}), changed);
    QCOMPARE(QSizeF(w.Picture2->image1()->widthMm(), w.Picture2->image1()->heightMm()),
             changedSize);
}

QTEST_MAIN(PictureFitTest)
#include "tst_picture_fit.moc"
