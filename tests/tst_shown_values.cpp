// The narrow number boxes show a value the program writes from its first character,
// as desktop edit boxes do; what the user types stays where the cursor put it.
#include "every_control.h"
#include "paper/adjust_panel.h"
#include "paper/paper_view.h"
#include "print/form_prt.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

using namespace PictureFiles;

class ShownValuesTest : public QObject
{
    Q_OBJECT

  private slots:
    void writtenValueShowsItsStart_data();
    void writtenValueShowsItsStart();
    void typingKeepsTheCursor_data();
    void typingKeepsTheCursor();
};

namespace {

// The characters the box shows at its left and right edges, as it paints itself now:
// painting is what scrolls a line edit's text.
std::pair<int, int> shownEnds(QLineEdit *box)
{
    box->grab();
    const int middle = box->height() / 2;
    return {box->cursorPositionAt(QPoint(0, middle)),
            box->cursorPositionAt(QPoint(box->width() - 1, middle))};
}

void focus(QWidget *window, QWidget *box)
{
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
}

} // namespace

void ShownValuesTest::writtenValueShowsItsStart_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("longerThanBox");

    // clang-format off
    QTest::newRow("restore after a restart") << "restore"       << "56.44444"         << true;
    QTest::newRow("中央(横)")                << "centre across" << "-107.05"          << true;
    QTest::newRow("中央(縦)")                << "centre along"  << "-106.95"          << true;
    // A 4:3 photo on Ａ４: 1.92 times, and a double that does not end.
    QTest::newRow("用紙に合わせる")          << "fit"           << "3.40000000000001" << true;
    QTest::newRow("drag")                    << "drag"          << "20.10833"         << true;
    QTest::newRow("paper change, focused")   << "paper"         << "16.93333"         << true;
    QTest::newRow("correction restored")     << "correction"    << "-1.23456789012"   << true;
    // Three typed digits and a step up still fit the copies box.
    QTest::newRow("copies ▲")                << "copies"        << "1000"             << false;
    // clang-format on
}

void ShownValuesTest::writtenValueShowsItsStart()
{
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(bool, longerThanBox);
    TestWindow pw;
    Form1 *w = &pw.start();
    QLineEdit *box = nullptr;
    std::unique_ptr<ShownPrintDialog> print;
    if (way == "restore" || way == "correction") {
        w->adjustPanel()->TextPt[0]->setText("-1.23456789012");
        w->queryUnload();
        w = &pw.start();
        box = way == "restore" ? static_cast<QLineEdit *>(w->TextImg1Ichi[0])
                               : w->adjustPanel()->TextPt[0];
        w->adjustPanel()->show();
    } else if (way == "centre across" || way == "centre along") {
        QVERIFY(w->LoadIntoPreview(pw.write("p.png", filled(1603, 1931, Qt::red)), false));
        const int button = way == "centre across" ? 1 : 2;
        QTest::mouseClick(w->Command1[button], Qt::LeftButton);
        box = w->TextImg1Ichi[button - 1];
        QCOMPARE(w->focusWidget(), box);
    } else if (way == "fit") {
        QVERIFY(w->LoadIntoPreview(pw.write("p.png", filled(800, 600, Qt::red)), false));
        QTest::mouseClick(w->CommandFit, Qt::LeftButton);
        box = w->TextImg1Ichi[0];
    } else if (way == "drag") {
        QVERIFY(w->LoadIntoPreview(pw.write("p.png", filled(200, 100, Qt::red)), false));
        w->selectPaper(paperIndex(*w, QStringLiteral("洋型２号封筒横")));
        box = w->TextImg1Ichi[0];
        focus(w, box); // where the user typed a position before
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0),
                          w->Picture2->image1()->mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->Picture2->image1(), &press);
        // The toolkit reports whole pixels: 38 pixels are 10.054 mm.
        std::unique_ptr<QMimeData> data(PlacedPicture::dragData());
        QDropEvent drop(QPointF(38, 57), Qt::MoveAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
        QDragEnterEvent enter(QPoint(38, 57), Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(w->Picture2->canvas(), &enter);
        QDragMoveEvent move(QPoint(38, 57), Qt::MoveAction, data.get(), Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w->Picture2->canvas(), &move);
        QCOMPARE(box->text(), text); // shown while the drag goes on
        QCOMPARE(shownEnds(box).first, 0);
        QApplication::sendEvent(w->Picture2->canvas(), &drop);
        QVERIFY(box->hasFocus());
    } else if (way == "paper") {
        // The same place on a paper of another scale, written into the box with the focus.
        box = w->TextImg1Ichi[1];
        QCOMPARE(box->text(), QStringLiteral("28.22222"));
        focus(w, box);
        w->selectPaper(paperIndex(*w, QStringLiteral("洋型２号封筒横")));
    } else if (way == "copies") {
        print = std::make_unique<ShownPrintDialog>(pw.desktop);
        box = print->dialog.TextPrt;
        box->setText("999");
        print->dialog.CommandC[0]->click();
    }
    QVERIFY(box);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->cursorPosition(), 0);
    const auto [left, right] = shownEnds(box);
    QCOMPARE(left, 0);
    // A value longer than the box would otherwise show its tail.
    if (longerThanBox)
        QVERIFY(right < text.size());
    else
        QCOMPARE(right, text.size());
}

void ShownValuesTest::typingKeepsTheCursor_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    // clang-format off
    QTest::newRow("position, in the middle")   << "position"   << "20"  << 1 << "5"  << "250";
    QTest::newRow("position, at the end")      << "position"   << "12"  << 2 << ".5" << "12.5";
    // The "," comes back as the stored ".", where it was typed.
    QTest::newRow("correction, comma")         << "correction" << "15"  << 1 << ","  << "1.5";
    QTest::newRow("correction, full-width")    << "correction" << ""    << 0 << "１，５" << "1.5";
    // The copies box makes a whole number of "2.5" before the key goes in.
    QTest::newRow("copies, before a fraction") << "copies"     << "2.5" << 0 << "1"  << "12";
    QTest::newRow("copies, in the middle")     << "copies"     << "12"  << 1 << "3"  << "132";
    // clang-format on
}

void ShownValuesTest::typingKeepsTheCursor()
{
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    TestWindow pw;
    Form1 &w = pw.start();
    std::unique_ptr<ShownPrintDialog> print;
    QLineEdit *edit = w.TextImg1Ichi[0];
    if (box == "correction") {
        w.CommandOption_Click(0);
        w.CommandAdjust_Click();
        edit = w.adjustPanel()->TextPt[0];
    } else if (box == "copies") {
        print = std::make_unique<ShownPrintDialog>(pw.desktop);
        edit = print->dialog.TextPrt;
    }
    edit->setText(before);
    edit->setFocus();
    edit->setCursorPosition(cursor);
    for (QChar c : typed) // keyClicks would take "１" for a Latin-1 character
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(edit->text(), after);
    QCOMPARE(edit->cursorPosition(), cursor + int(typed.size()));
    if (box == "position") // what is typed still moves the picture
        QCOMPARE(w.Picture2->image1()->leftMm(),
                 float(after.toDouble() * double(w.layout().paperScale())));
}

QTEST_MAIN(ShownValuesTest)
#include "tst_shown_values.moc"
