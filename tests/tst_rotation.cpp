/*
 * Drives the window's quarter turn through its click handler and checks what the window shows
 * afterwards. A 3 x 2 picture's pixels come out turned clockwise as 2 x 3, and the preview and
 * paper share that very image. The placed size on paper swaps width and height while its corner
 * stays put. An empty window does nothing and says nothing. During the turn, the one-pixel
 * progress bar is repainted in steps from the picture's top downwards. Each test builds and starts
 * its own TestWindow, so no state carries between tests.
 */
#include "paper/paper_view.h"
#include "picture/preview_area.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace PictureFiles;

// The quarter turn clockwise in the window: the picture shown, the fit afterwards and
// the progress line. (The turn's pixels: tested below the window.)
class RotationTest : public QObject
{
    Q_OBJECT

  private slots:
    void threeByTwo();
    void fitFollowsTheTurn();
    void noPictureDoesNothing();
    void progressLineMovesDown();
};

namespace {

// Calls the handler directly with argument 0, so no mouse event or visible button is needed.
void turn(Form1 &w)
{
    w.Command1_Click(0); // "回転する"
}

} // namespace

void RotationTest::threeByTwo()
{
    TestWindow pw;
    pw.start();
    Form1 &w = *pw.window;
    const QRgb p = qRgb(255, 0, 0), q = qRgb(0, 255, 0), r = qRgb(0, 0, 255);
    const QRgb s = qRgb(255, 255, 0), t = qRgb(0, 255, 255), u = qRgb(255, 0, 255);
    QImage picture(3, 2, QImage::Format_RGB32);
    const QRgb rows[2][3] = {{p, q, r}, {s, t, u}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, rows[y][x]);
    QVERIFY(w.LoadIntoPreview(pw.write("pq.png", picture), false));
    turn(w);

    const QImage &turned = w.currentPicture();
    QCOMPARE(turned.size(), QSize(2, 3));
    // Rows were p q r over s t u. A clockwise turn makes the old bottom row the new left column,
    // so the new rows read s p, t q, u r.
    const QRgb expected[3][2] = {{s, p}, {t, q}, {u, r}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            QCOMPARE(turned.pixel(x, y), expected[y][x]);
    // The preview and the paper show the turned picture itself, not a copy.
    QCOMPARE(w.Picture1->imageSource()->picture().cacheKey(), turned.cacheKey());
    QCOMPARE(w.Picture2->image1()->picture().cacheKey(), turned.cacheKey());
}

void RotationTest::fitFollowsTheTurn()
{
    TestWindow pw;
    pw.start();
    Form1 &w = *pw.window;
    pw.desktop.chosenFile = pw.write("wide.png", filled(400, 100, Qt::blue));
    w.OpenPictureFile();
    const PlacedPicture *image = w.Picture2->image1();
    const QPointF corner(image->leftMm(), image->topMm());
    const QSizeF placed(image->widthMm(), image->heightMm());
    // The 400 x 100 picture is placed 105.8 by 26.5 before the turn. After the turn both pairs of
    // labels must show these values swapped.
    QCOMPARE(w.LabelPicsize[0]->text(), QStringLiteral("105.8"));
    QCOMPARE(w.LabelPicsize[1]->text(), QStringLiteral("26.5"));
    w.TextImg1Ichi[0]->setFocus();
    turn(w);

    QCOMPARE(w.LabelPicsize[0]->text(), QStringLiteral("26.5"));
    QCOMPARE(w.LabelPicsize[1]->text(), QStringLiteral("105.8"));
    QCOMPARE(w.LabelPicsize[2]->text(), QStringLiteral("26.5"));
    QCOMPARE(w.LabelPicsize[3]->text(), QStringLiteral("105.8"));
    QCOMPARE(w.Labelqqq->text(), QStringLiteral("0.7 倍表示"));
    const PreviewImage *source = w.Picture1->imageSource();
    QVERIFY(source->isVisible());
    QCOMPARE(source->heightPx(), 278.1f);
    QVERIFY(qAbs(source->widthPx() - 69.525f) < 1e-3);
    QVERIFY(qAbs(source->leftPx() - 119.7375f) < 1e-3);
    QCOMPARE(QSizeF(image->widthMm(), image->heightMm()), placed.transposed());
    QCOMPARE(QPointF(image->leftMm(), image->topMm()), corner);
    QCOMPARE(w.Label1->text(), pw.desktop.chosenFile);
    // Focus was on the position box before the turn and must end on ComboIbai.
    QCOMPARE(w.focusWidget(), w.ComboIbai);
    QVERIFY(w.Picture1->shapeBar()->isHidden());
}

void RotationTest::noPictureDoesNothing()
{
    TestWindow pw;
    pw.start();
    Form1 &w = *pw.window;
    turn(w);
    QVERIFY(w.currentPicture().isNull());
    QCOMPARE(w.LabelPicsize[0]->text(), QString());
    QCOMPARE(w.Labelqqq->text(), QString());
    QVERIFY(w.Picture1->imageSource()->isHidden());
    QVERIFY(w.Picture1->shapeBar()->isHidden());
    QVERIFY(pw.desktop.messages.isEmpty());
}

// Records where the line is each time it is painted.
class LineWatcher : public QObject
{
  public:
    QList<int> tops;

  protected:
    // Returns false so every paint still reaches the bar after its y has been noted.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            tops << static_cast<QWidget *>(watched)->y();
        return false;
    }
};

void RotationTest::progressLineMovesDown()
{
    TestWindow pw;
    pw.start();
    Form1 &w = *pw.window;
    QVERIFY(QTest::qWaitForWindowExposed(w.window()));
    QVERIFY(w.LoadIntoPreview(pw.write("big.bmp", noise(1200, 900, 6), "BMP"), false));
    const PreviewImage *source = w.Picture1->imageSource();
    // The bar's first expected y is the preview border plus the picture's rounded top. The last
    // one is the picture's bottom edge, which the bar should come within 10 pixels of without
    // reaching.
    const int first = PreviewArea::Border + qRound(source->topPx());
    const int last = PreviewArea::Border + qRound(source->topPx() + source->heightPx());

    QWidget *bar = w.Picture1->shapeBar();
    QCOMPARE(bar->palette().color(QPalette::Window), QColor(255, 0, 0));
    LineWatcher watcher;
    bar->installEventFilter(&watcher);
    turn(w);

    // Painted while the turn ran, band after band, from the picture's top downwards.
    QVERIFY2(watcher.tops.size() >= 32, qPrintable(QString::number(watcher.tops.size())));
    QCOMPARE(watcher.tops.first(), first);
    QVERIFY(watcher.tops.last() < last);
    QVERIFY(watcher.tops.last() > last - 10);
    // Many paints in sorted order show the bar moved band by band while the turn ran, not only
    // once at its end.
    QVERIFY(std::is_sorted(watcher.tops.begin(), watcher.tops.end()));
    QCOMPARE(bar->height(), 1);
    QCOMPARE(bar->width(), w.Picture1->width());
    QVERIFY(bar->isHidden());
}

QTEST_MAIN(RotationTest)
#include "tst_rotation.moc"
