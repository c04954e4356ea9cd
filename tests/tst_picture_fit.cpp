#include "paper/paper_view.h"
#include "picture/preview_area.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace PictureFiles;

// The window's preview area shows the fit of the picture, and the placed picture follows
// it. The area is 313 pixels square with a two-pixel border: 309 inner pixels, so 0.9
// of it is 278.1. The fit rule itself is tested on its own.
class PictureFitTest : public QObject
{
    Q_OBJECT

  private slots:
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
