// Numbers typed with a Japanese input method: full-width digits and signs reach every
// number box as half-width text before the box's number is read.
#include "base/half_width.h"
#include "every_control.h"
#include "layout/settings_file.h"
#include "paper/adjust_panel.h"
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "print/form_prt.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTest>

class JapaneseInputTest : public QObject
{
    Q_OBJECT

  private slots:
    void fold_data();
    void fold();
    void positionBox_data();
    void positionBox();
    void correctionBox_data();
    void correctionBox();
    void copiesBox_data();
    void copiesBox();
    void settingsFileKeepsHalfWidth();
};

// What an input method does on Enter: the composed text replaces the selection at once.
static void commitFromInputMethod(QLineEdit *box, const QString &text)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QInputMethodEvent composing(text, {});
    QApplication::sendEvent(box, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

// The same characters typed one key at a time, as with the input method in direct mode.
static void typeKeys(QLineEdit *box, const QString &text)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void JapaneseInputTest::fold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    // clang-format off
    QTest::newRow("digits and point") << "０１２３４５６７８９．" << "0123456789.";
    QTest::newRow("signs")            << "－＋，"                << "-+,";
    QTest::newRow("ideographic space") << "１\u3000２"             << "1 2";
    QTest::newRow("long-vowel mark")  << "ー３"                  << "-3";
    QTest::newRow("minus sign")       << "\u22123"               << "-3";
    QTest::newRow("letters")          << "＆Ｈ１Ｆ"              << "&H1F";
    QTest::newRow("kana stays")       << "はがき"                << "はがき";
    QTest::newRow("half-width stays") << "-12.5e3"               << "-12.5e3";
    // clang-format on
}

void JapaneseInputTest::fold()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(HalfWidth::fold(text), folded);
}

void JapaneseInputTest::positionBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("mm");
    // A comma is no decimal point in a position box: "1,5" reads as 1.
    // clang-format off
    QTest::newRow("１２．５") << "１２．５" << "12.5" << 12.5;
    QTest::newRow("－３")     << "－３"     << "-3"   << -3.0;
    QTest::newRow("１，５")   << "１，５"   << "1,5"  << 1.0;
    QTest::newRow("12.5")     << "12.5"     << "12.5" << 12.5;
    QTest::newRow("＋４")     << "＋４"     << "+4"   << 4.0;
    QTest::newRow("ー２")     << "ー２"     << "-2"   << -2.0;
    QTest::newRow("space")    << "\u3000７" << " 7"  << 7.0;
    // clang-format on
}

void JapaneseInputTest::positionBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, mm);
    TestWindow fixture;
    fixture.start();
    Form1 &w = *fixture.window;
    w.selectPaper(2);
    const float scale = w.layout().paperScale();
    QVERIFY(scale > 0);
    LimitedLineEdit *box = w.TextImg1Ichi[0];
    for (auto enter : {commitFromInputMethod, typeKeys}) {
        box->setText(QStringLiteral("30"));
        enter(box, typed);
        QCOMPARE(box->text(), shown);
        // The placed picture moved to the typed position.
        QCOMPARE(w.Picture2->image1()->leftMm(), float(mm * double(scale)));
    }
}

void JapaneseInputTest::correctionBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // A correction box turns a comma into a point.
    // clang-format off
    QTest::newRow("－３")   << "－３"   << "-3";
    QTest::newRow("１，５") << "１，５" << "1.5";
    QTest::newRow("２．５") << "２．５" << "2.5";
    QTest::newRow("－．５") << "－．５" << "-.5";
    QTest::newRow("ー２")   << "ー２"   << "-2";
    QTest::newRow("1,5")    << "1,5"    << "1.5";
    // clang-format on
}

void JapaneseInputTest::correctionBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestWindow fixture;
    fixture.start();
    Form1 &w = *fixture.window;
    w.selectPaper(2);
    w.CommandOption_Click(0);
    w.CommandAdjust_Click();
    LimitedLineEdit *box = w.adjustPanel()->TextPy[2];
    for (auto enter : {commitFromInputMethod, typeKeys}) {
        box->setText(QStringLiteral("0"));
        enter(box, typed);
        QCOMPARE(box->text(), shown);
        // The current paper's working box, which printing reads, follows its row.
        QCOMPARE(w.layout().workingCorrection(1), shown);
    }
}

void JapaneseInputTest::copiesBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("copies");
    // clang-format off
    QTest::newRow("１２")   << "１２"   << "12"  << "12";
    QTest::newRow("３")     << "３"     << "3"   << "3";
    QTest::newRow("－３")   << "－３"   << "-3"  << "1";
    QTest::newRow("１，５") << "１，５" << "1,5" << "1,5";
    QTest::newRow("１２３４") << "１２３４" << "" << "1";
    // clang-format on
}

void JapaneseInputTest::copiesBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, copies);
    FakeDesktop desktop;
    ShownPrintDialog copiesDialog(desktop);
    FormPrt &dialog = copiesDialog.dialog;
    commitFromInputMethod(dialog.TextPrt, typed);
    QCOMPARE(dialog.TextPrt->text(), shown);
    // Closing leaves a count of at least 1 for the print job.
    dialog.ClosePrintDialog(1);
    QCOMPARE(dialog.TextPrt->text(), copies);
}

void JapaneseInputTest::settingsFileKeepsHalfWidth()
{
    TestWindow fixture;
    fixture.start();
    Form1 &w = *fixture.window;
    commitFromInputMethod(w.TextImg1Ichi[0], QStringLiteral("１２．５"));
    commitFromInputMethod(w.TextImg1Ichi[1], QStringLiteral("－３"));
    w.CommandOption_Click(0);
    w.CommandAdjust_Click();
    commitFromInputMethod(w.adjustPanel()->TextPt[5], QStringLiteral("２．５"));
    w.SaveSettings();

    QFile file(fixture.dataFolder() + u'/' + SettingsFile::FileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const SettingsFile::Values saved = SettingsFile::read(file.readAll(), AdjustPanel::Rows);
    QCOMPARE(saved.pictureLeft, std::optional<QString>(QStringLiteral("12.5")));
    QCOMPARE(saved.pictureTop, std::optional<QString>(QStringLiteral("-3")));
    QCOMPARE(saved.adjustments.value(5)[0], std::optional<QString>(QStringLiteral("2.5")));
}

QTEST_MAIN(JapaneseInputTest)
#include "tst_japanese_input.moc"
