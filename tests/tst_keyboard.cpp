// The window worked with the keyboard alone: Tab through the controls, the shortcuts,
// Enter and Esc in the print dialog.
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "print/form_prt.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

class KeyboardTest : public QObject
{
    Q_OBJECT

  private slots:
    void tabOrder();
    void openTurnAndPrintByKeyboard();
    void escapeCancelsPrinting();
    void f1OpensTheManual();
    void pictureButtonsShowFocus();

  private:
    struct DialogAnswer
    {
        bool shown = false;
        bool modal = false;
        bool active = false;
        QWidget *focus = nullptr;
        bool closedByKey = false;
    };
    static void answerPrintDialog(Form1 &w, Qt::Key key, DialogAnswer &answer);
    static void startActive(TestWindow &fixture);
    static QWidget *tabUntil(QWidget *target, int maxPresses);
};

void KeyboardTest::startActive(TestWindow &fixture)
{
    fixture.start();
    fixture.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
}

// Presses one key in the print dialog from inside its modal loop. The dialog's printer
// is taken away first, so a started job stops at the printer check instead of printing.
// A dialog the key did not close is closed anyway, so a failing test cannot hang.
void KeyboardTest::answerPrintDialog(Form1 &w, Qt::Key key, DialogAnswer &answer)
{
    QTimer::singleShot(0, &w, [&w, key, &answer] {
        FormPrt *dialog = w.formPrt;
        answer.shown = dialog && dialog->isVisible();
        if (!answer.shown)
            return;
        // A desktop activates the new dialog; the test's offscreen screen is asked to.
        QApplication::setActiveWindow(dialog);
        answer.active = QTest::qWaitForWindowActive(dialog);
        answer.modal = QApplication::activeModalWidget() == dialog;
        answer.focus = QApplication::focusWidget();
        dialog->device().makeCurrent(QStringLiteral("pelmo-keyboard-test-gone"));
        QTest::keyClick(answer.focus ? answer.focus : dialog, key);
        answer.closedByKey = !dialog->isVisible();
        if (!answer.closedByKey)
            dialog->done(QDialog::Rejected);
    });
}

// Presses Tab where the focus is until the target has it; returns the target or null.
QWidget *KeyboardTest::tabUntil(QWidget *target, int maxPresses)
{
    for (int i = 0; i < maxPresses && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target ? target : nullptr;
}

void KeyboardTest::tabOrder()
{
    TestWindow fixture;
    startActive(fixture);
    Form1 &w = *fixture.window;
    // Left to right along the toolbar, then along the second row.
    const QList<QWidget *> expected = {w.CommandOption[3], w.CommandOption[4], w.CommandOption[5],
                                       w.CommandOption[7], w.CommandOption[2], w.CommandOption[1],
                                       w.CommandOption[0], w.ComboP,           w.TextImg1Ichi[0],
                                       w.TextImg1Ichi[1],  w.Command1[1],      w.Command1[2],
                                       w.Command1[0],      w.ComboIbai};
    QVERIFY(tabUntil(expected.first(), 40));
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected[i]);
    }
    // The panel's controls join the order once it is shown.
    w.CommandOption_Click(0);
    QVERIFY(tabUntil(w.settingsPanel()->CommandAdjust, 40));
}

void KeyboardTest::openTurnAndPrintByKeyboard()
{
    TestWindow fixture;
    startActive(fixture);
    Form1 &w = *fixture.window;

    // Tab to "開く" and press it.
    QVERIFY(tabUntil(w.CommandOption[3], 40));
    fixture.desktop.chosenFile =
        fixture.write("wide.png", PictureFiles::filled(300, 100, Qt::blue));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(w.Label1->text(), fixture.desktop.chosenFile);

    // Ctrl+O opens another one wherever the focus is.
    w.TextImg1Ichi[1]->setFocus(Qt::TabFocusReason);
    fixture.desktop.chosenFile = fixture.write("tall.png", PictureFiles::filled(100, 200, Qt::red));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(w.Label1->text(), fixture.desktop.chosenFile);
    const QString width = w.LabelPicsize[0]->text();
    const QString height = w.LabelPicsize[1]->text();
    QVERIFY(width != height);

    // Ctrl+R turns it a quarter: the measured sides change places.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(w.LabelPicsize[0]->text(), height);
    QCOMPARE(w.LabelPicsize[1]->text(), width);

    // Ctrl+P opens the print dialog; Enter there starts printing.
    DialogAnswer answer;
    answerPrintDialog(w, Qt::Key_Return, answer);
    fixture.desktop.messages.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(answer.shown);
    QVERIFY(answer.modal);
    QVERIFY(answer.active);
    QVERIFY(answer.focus && answer.focus->window() == w.formPrt);
    QVERIFY(answer.closedByKey);
    QCOMPARE(w.formPrt->result(), int(QDialog::Accepted));
    QVERIFY(!w.formPrt->isVisible());
    // The last word is the job's printer check (a first start without printers adds
    // its own warning before it).
    QVERIFY(!fixture.desktop.messages.isEmpty());
    QVERIFY2(
        fixture.desktop.messages.last().text.contains(QStringLiteral("pelmo-keyboard-test-gone")),
        qPrintable(fixture.desktop.messages.last().text));
}

void KeyboardTest::escapeCancelsPrinting()
{
    TestWindow fixture;
    startActive(fixture);
    Form1 &w = *fixture.window;
    fixture.desktop.chosenFile =
        fixture.write("wide.png", PictureFiles::filled(300, 100, Qt::blue));
    w.OpenPictureFile();
    DialogAnswer answer;
    answerPrintDialog(w, Qt::Key_Escape, answer);
    fixture.desktop.messages.clear();
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(answer.shown);
    QVERIFY(answer.closedByKey);
    QCOMPARE(w.formPrt->result(), int(QDialog::Rejected));
    QVERIFY(!w.formPrt->isVisible());
    // Cancelled: no job, so no printer check either.
    for (const FakeDesktop::Message &message : fixture.desktop.messages)
        QVERIFY2(!message.text.contains(QStringLiteral("pelmo-keyboard-test-gone")),
                 qPrintable(message.text));
}

void KeyboardTest::f1OpensTheManual()
{
    TestWindow fixture;
    startActive(fixture);
    QTest::keyClick(fixture.window.get(), Qt::Key_F1);
    const QList<QUrl> &opened = fixture.desktop.opened;
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.first().toLocalFile().endsWith(QStringLiteral("/pelmo.htm")));
}

// A focused picture button draws a focus frame; a mouse click does not take the focus.
void KeyboardTest::pictureButtonsShowFocus()
{
    TestWindow fixture;
    startActive(fixture);
    Form1 &w = *fixture.window;
    for (PictureButton *button : {w.CommandOption[4], w.Command1[1]}) {
        QVERIFY(tabUntil(button, 40));
        const QImage focused = button->grab().toImage();
        w.TextImg1Ichi[0]->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!button->hasFocus());
        const QImage unfocused = button->grab().toImage();
        QVERIFY2(focused != unfocused, qPrintable(button->accessibleName()));
    }
    w.TextImg1Ichi[1]->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(w.CommandOption[0], Qt::LeftButton);
    QVERIFY(w.settingsPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.TextImg1Ichi[1]);
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
