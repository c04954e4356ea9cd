/*
 * Drives a TestWindow through the placement of its picture on the paper view, using synthesized
 * mouse presses, drag enter, move, leave and drop events, or the window's own handlers. Most tests
 * first pick a paper by name and load a 200 x 100 picture, then read both the two position boxes
 * and the placed picture's left and top in millimetres. The boxes hold the placed millimetres
 * divided by the paper scale, 0.5 on 洋型２号封筒横 and 0.3 on Ａ４, so the expected values below are
 * traced through that division. A press on the picture must come before any drag, since it sets
 * the point by which the picture is held.
 */
#include "base/number_rules.h"
#include "base/units.h"
#include "paper/paper_view.h"
#include "picture/preview_area.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

using namespace PictureFiles;

// Placing the picture on the paper: dragging, typing positions, magnification and
// centring.
class PlacementTest : public QObject
{
    Q_OBJECT

  private slots:
    void dragOverPaperAndDrop();
    void dragEventsInPixels();
    void dragOverThePicture();
    void pressWithoutMovingLeavesThePicture();
    void dropOnTheStampEndsTheDrag();
    void dragEndedElsewhere();
    void foreignDragsAreIgnored();
    void typedPosition_data();
    void typedPosition();
    void magnification();
    void centring_data();
    void centring();
};

namespace {

// A press of a mouse button; QTest would take the point (0, 0) for the centre.
void press(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // The global point is mapped from the widget so the event's two positions agree; the button is
    // passed both as the one pressed and as the one held.
    QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QPointF pixelsOfMm(QPointF mm)
{
    // Each axis is converted on its own, for comparing a widget's position in pixels and for
    // aiming at millimetre places on the canvas.
    return QPointF(Units::mmToPixels(mm.x()), Units::mmToPixels(mm.y()));
}

// The drag events the window system sends to the element under the pointer.
void dragOver(QWidget *target, QPointF at, const QMimeData &data)
{
    // Enter comes before move, as in a real drag, so the target can accept the drag before it is
    // told the position; both round the point to whole pixels.
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// The pointer leaving the element: the toolkit forgets its drop target, which would
// otherwise outlive the window of the test.
void leave(QWidget *target)
{
    QDragLeaveEvent event;
    QApplication::sendEvent(target, &event);
}

void dropAt(QWidget *target, QPointF at, const QMimeData &data)
{
    dragOver(target, at, data);
    // Unlike enter and move, the drop keeps the fractional point it is given.
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

QStringList boxes(const Form1 &w)
{
    // The texts of the left and top boxes, in that order.
    return {w.TextImg1Ichi[0]->text(), w.TextImg1Ichi[1]->text()};
}

QPointF placedAt(const Form1 &w)
{
    // The placed picture's left and top in millimetres on the paper view, as the drag and the
    // boxes set them.
    return {w.Picture2->image1()->leftMm(), w.Picture2->image1()->topMm()};
}

// A window on the given paper with a 200 x 100 picture (52.9 x 26.5 mm).
void startWithPicture(TestWindow &pw, const QString &paper)
{
    pw.start();
    const int index = paperIndex(*pw.window, paper);
    // A paper name not found fails here and returns from this helper only; the calling test is
    // still marked as failed.
    QVERIFY(index >= 0);
    pw.window->selectPaper(index);
    QVERIFY(pw.window->LoadIntoPreview(pw.write("p.png", filled(200, 100, Qt::darkCyan)), false));
}

} // namespace

void PlacementTest::dragOverPaperAndDrop()
{
    TestWindow pw;
    startWithPicture(pw, QStringLiteral("洋型２号封筒横"));
    Form1 &w = *pw.window;
    PlacedPicture *image = w.Picture2->image1();
    // At this scale of 0.5 the boxes read twice the placed millimetres: 10 and 15 mm show as 20
    // and 30.
    QCOMPARE(w.layout().paperScale(), 0.5f);
    const QPointF before = placedAt(w);

    // Grabbed at its top-left corner; the pointer 10 mm right of and 15 mm below the
    // paper's inner corner.
    press(image, QPoint(0, 0));
    w.Picture2_DragOver(QPointF(10, 15));
    QCOMPARE(boxes(w), QStringList({"20", "30"}));
    QVERIFY(w.layout().dragging());
    QCOMPARE(placedAt(w), before); // the picture waits for the drop

    w.Picture2_DragDrop();
    // Only the drop moves the picture, to the point the drag last reported.
    QCOMPARE(placedAt(w), QPointF(10, 15));
    QCOMPARE(boxes(w), QStringList({"20", "30"}));
    QVERIFY(!w.layout().dragging());
    QVERIFY(image->isVisible());
    // The widget itself sits at the placed millimetres converted to pixels.
    QCOMPARE(image->pos(), pixelsOfMm({10, 15}).toPoint());
}

void PlacementTest::dragEventsInPixels()
{
    TestWindow pw;
    startWithPicture(pw, QStringLiteral("洋型２号封筒横"));
    Form1 &w = *pw.window;
    press(w.Picture2->image1(), QPoint(0, 0));
    // The toolkit reports whole pixels: 38 and 57 pixels are 10.054 and 15.081 mm.
    std::unique_ptr<QMimeData> data(PlacedPicture::dragData());
    dropAt(w.Picture2->canvas(), QPointF(38, 57), *data);
    // The boxes show millimetres over the scale: 10.054 / 0.5 = 20.10833 and 15.081 / 0.5 =
    // 30.1625.
    QCOMPARE(boxes(w), QStringList({"20.10833", "30.1625"}));
    // The placed left and top are the box values times the scale, computed in float as the window
    // stores them.
    QCOMPARE(placedAt(w), QPointF(float(20.10833 * 0.5), float(30.1625 * 0.5)));
}

void PlacementTest::dragOverThePicture()
{
    TestWindow pw;
    startWithPicture(pw, QStringLiteral("洋型２号封筒横"));
    Form1 &w = *pw.window;
    PlacedPicture *image = w.Picture2->image1();
    w.TextImg1Ichi[0]->setText("20");
    w.TextImg1Ichi[1]->setText("30");
    // Typing moves the picture at once: 20 and 30 times the scale 0.5 put it at 10 and 15 mm.
    QCOMPARE(placedAt(w), QPointF(10, 15));

    // Grabbed 150 and 300 twips inside the picture, moved 300 twips right and down:
    // (10 + 300 / 1000 * 17.639) / 0.5 and (15 + 300 / 1000 * 17.639) / 0.5.
    press(image, QPoint(10, 20), Qt::RightButton);
    std::unique_ptr<QMimeData> data(PlacedPicture::dragData());
    // The drag is sent to the picture widget itself, so its point is in the picture's own pixels,
    // not the canvas's.
    dragOver(image, QPointF(30, 40), *data);
    QCOMPARE(boxes(w), QStringList({"30.5834", "40.5834"}));
    QVERIFY(w.layout().dragging());

    QDropEvent drop(QPointF(30, 40), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(image, &drop);
    QVERIFY(!w.layout().dragging());
    QCOMPARE(boxes(w), QStringList({"30.5834", "40.5834"}));
    QCOMPARE(w.Picture2->image1()->leftMm(), float(30.5834 * 0.5));
    QCOMPARE(w.Picture2->image1()->topMm(), float(40.5834 * 0.5));
}

void PlacementTest::pressWithoutMovingLeavesThePicture()
{
    TestWindow pw;
    startWithPicture(pw, QStringLiteral("Ａ４"));
    Form1 &w = *pw.window;
    w.TextImg1Ichi[0]->setText("33.3");
    const QPointF before = placedAt(w);
    // A click presses and releases at the same point, which must neither start a drag nor move the
    // picture.
    QTest::mouseClick(w.Picture2->image1(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(placedAt(w), before);
    QVERIFY(!w.layout().dragging());
    // The boxes show the position measured from the picture's place.
    QCOMPARE(boxes(w), QStringList({NumberRules::singleToText(float(before.x() / double(0.3f))),
                                    NumberRules::singleToText(float(before.y() / double(0.3f)))}));
}

void PlacementTest::dropOnTheStampEndsTheDrag()
{
    TestWindow pw;
    startWithPicture(pw, QStringLiteral("洋型２号封筒横"));
    Form1 &w = *pw.window;
    PlacedPicture *image = w.Picture2->image1();
    w.TextImg1Ichi[0]->setText("100");
    // 100 and 50 times the scale 0.5 put the picture at 50 and 25 mm before the drag.
    w.TextImg1Ichi[1]->setText("50");
    press(image, QPoint(0, 0));
    std::unique_ptr<QMimeData> data(PlacedPicture::dragData());
    dragOver(w.Picture2->canvas(), QPointF(96, 48), *data); // 25.4 and 12.7 mm
    // The boxes follow the pointer during the drag: 25.4 / 0.5 = 50.8 and 12.7 / 0.5 = 25.4.
    QCOMPARE(boxes(w), QStringList({"50.8", "25.4"}));

    // Over the stamp the boxes stay; a drop there ends the drag at the old place.
    const QPointF stamp = w.Picture2->shapeKitte()->geometry().center();
    dropAt(w.Picture2->canvas(), stamp, *data);
    QVERIFY(!w.layout().dragging());
    QCOMPARE(placedAt(w), QPointF(50, 25));
    QCOMPARE(boxes(w), QStringList({"100", "50"}));
    // Typing moves the picture again.
    w.TextImg1Ichi[0]->setText("10");
    // With the drag over, the box drives the position again: 10 * 0.5 = 5 mm, the top unchanged.
    QCOMPARE(placedAt(w), QPointF(5, 25));
}

void PlacementTest::dragEndedElsewhere()
{
    TestWindow pw;
    startWithPicture(pw, QStringLiteral("Ａ４"));
    Form1 &w = *pw.window;
    w.TextImg1Ichi[0]->setText("30");
    // On Ａ４ the scale is 0.3, so 30 and 60 place the picture at 9 and 18 mm.
    w.TextImg1Ichi[1]->setText("60");
    const QPointF before = placedAt(w);
    press(w.Picture2->image1(), QPoint(0, 0));
    std::unique_ptr<QMimeData> data(PlacedPicture::dragData());
    dragOver(w.Picture2->canvas(), QPointF(12, 24), *data); // 3.175 and 6.35 mm
    // 3.175 / 0.3 = 10.58333 and 6.35 / 0.3 = 21.16667.
    QCOMPARE(boxes(w), QStringList({"10.58333", "21.16667"}));

    // Released over the preview area, which takes no placed picture.
    leave(w.Picture2->canvas());
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Picture1, &enter);
    // The preview area refuses to take the placed picture's drag.
    QVERIFY(!enter.isAccepted());
    leave(w.Picture1);
    // The window is told the drag ended without a drop on the paper; the picture and the boxes
    // must return to where they were before the press.
    w.dragEndedElsewhere();

    QVERIFY(!w.layout().dragging());
    QCOMPARE(placedAt(w), before);
    QCOMPARE(boxes(w), QStringList({"30", "60"}));
    w.TextImg1Ichi[1]->setText("0");
    // Typing afterwards moves only the top, so the boxes drive the picture again.
    QCOMPARE(placedAt(w), QPointF(before.x(), 0));
}

void PlacementTest::foreignDragsAreIgnored()
{
    TestWindow pw;
    startWithPicture(pw, QStringLiteral("Ａ４"));
    Form1 &w = *pw.window;
    const QStringList before = boxes(w);
    QMimeData text;
    text.setText("20");
    QMimeData otherCopy; // the placed picture of another running copy
    // This MIME type is set by hand and not made by PlacedPicture::dragData, so the window must
    // turn it away just as it turns away plain text.
    otherCopy.setData("application/x-pelmo-placed-picture", "1");
    // Each kind is dropped both on the canvas and on the picture widget; none may change the boxes
    // or leave a drag going.
    for (const QMimeData *data : {&text, &otherCopy}) {
        dropAt(w.Picture2->canvas(), pixelsOfMm({30, 30}), *data);
        dropAt(w.Picture2->image1(), QPointF(2, 2), *data);
    }
    QCOMPARE(boxes(w), before);
    QVERIFY(!w.layout().dragging());
}

void PlacementTest::typedPosition_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("leftMm");

    // clang-format off
    QTest::newRow("12.5")              << "12.5"    << "12.5"  << 3.75;
    // An empty box counts as zero.
    QTest::newRow("empty")             << ""        << ""      << 0.0;
    // The comma stays in the box, but only the 1 before it is read: 1 * 0.3 = 0.3 mm.
    QTest::newRow("comma")             << "1,5"     << "1,5"   << 0.3;
    // A trailing unit is kept in the box and not read: 7.5 * 0.3 = 2.25 mm.
    QTest::newRow("unit")              << "7.5mm"   << "7.5mm" << 2.25;
    // Typing stops once the box holds five characters, 123.4, which places the picture at 123.4 *
    // 0.3 = 37.02 mm.
    QTest::newRow("typing stops at 5") << "123.456" << "123.4" << 37.02;
    // clang-format on
}

void PlacementTest::typedPosition()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, leftMm);
    TestWindow pw;
    startWithPicture(pw, QStringLiteral("Ａ４"));
    Form1 &w = *pw.window;
    const float top = w.Picture2->image1()->topMm();
    LimitedLineEdit *box = w.TextImg1Ichi[0];
    box->setFocus();
    box->selectAll();
    // Select all and a Backspace empty the box by real key events, so the typed text then passes
    // through the box's own limits.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), shown);
    // The window multiplies by a float 0.3f, so the row's value is divided by 0.3 and multiplied
    // by 0.3f to match it exactly.
    QCOMPARE(w.Picture2->image1()->leftMm(), float(leftMm / 0.3 * double(0.3f)));
    QCOMPARE(w.Picture2->image1()->topMm(), top);
}

void PlacementTest::magnification()
{
    TestWindow pw;
    startWithPicture(pw, QStringLiteral("Ａ４"));
    Form1 &w = *pw.window;
    const PlacedPicture *image = w.Picture2->image1();
    const QPointF corner = placedAt(w);
    const QStringList texts = boxes(w);
    const QSizeF size(image->widthMm(), image->heightMm());
    // The magnification starts at 1.0, the picture's true size.
    QCOMPARE(w.ComboIbai->currentText(), QStringLiteral("1.0"));

    w.ComboIbai->setCurrentIndex(w.ComboIbai->findText("2.0"));
    QCOMPARE(QSizeF(image->widthMm(), image->heightMm()), size * 2);
    QCOMPARE(w.LabelPicsize[2]->text(), QStringLiteral("105.8"));
    // At 2.0 both sides double: 52.9 x 26.5 mm become 105.8 x 53.0.
    QCOMPARE(w.LabelPicsize[3]->text(), QStringLiteral("53.0"));
    QCOMPARE(placedAt(w), corner);
    // The top-left corner and the boxes stay put, so magnifying grows the picture right and down.
    QCOMPARE(boxes(w), texts);
}

void PlacementTest::centring_data()
{
    QTest::addColumn<QSize>("pixels"); // empty: no picture
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("across: 52.9 on 210")      << QSize(200, 100)  << 1 << "78.55";
    // Without a picture the text is half the paper: 297 / 2 = 148.5.
    QTest::newRow("along, no picture: 148.5") << QSize()          << 2 << "148.5";
    // 1000 pixels are 264.6 mm, so (210 - 264.6) / 2 = -27.3, beyond the paper's left edge.
    QTest::newRow("wider than the paper")     << QSize(1000, 100) << 1 << "-27.3";
    // (297 - 26.5) / 2 = 135.25.
    QTest::newRow("along: 26.5 on 297")       << QSize(200, 100)  << 2 << "135.25";
    // clang-format on
}

void PlacementTest::centring()
{
    QFETCH(QSize, pixels);
    QFETCH(int, button);
    QFETCH(QString, text);
    TestWindow pw;
    // Started without picking a paper, so the rows expect the window's first paper to be Ａ４.
    pw.start();
    Form1 &w = *pw.window;
    // An empty size skips loading, which gives the no-picture row.
    if (!pixels.isEmpty())
        QVERIFY(w.LoadIntoPreview(
            pw.write("p.png", filled(pixels.width(), pixels.height(), Qt::red)), false));
    w.Command1_Click(button);
    // Button 1 fills the left box and button 2 the top box.
    LimitedLineEdit *box = w.TextImg1Ichi[button - 1];
    QCOMPARE(box->text(), text);
    // The filled box also takes the focus.
    QCOMPARE(w.focusWidget(), box);
    const PlacedPicture *image = w.Picture2->image1();
    const float placed = button == 1 ? image->leftMm() : image->topMm();
    // The placed side is the box's number times the scale 0.3f.
    QCOMPARE(placed, float(NumberRules::textToNumber(text) * double(0.3f)));
}

// QTEST_MAIN starts a full QApplication, which the window's widgets need.
QTEST_MAIN(PlacementTest)
#include "tst_placement.moc"
