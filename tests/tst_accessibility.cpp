// What a screen reader finds: every control it can reach carries a name, the boxes
// name their axis and paper, the papers read as name and size.
#include "every_control.h"
#include "paper/adjust_panel.h"
#include "paper/paper_catalogue.h"
#include "paper/settings_panel.h"
#include "print/form_prt.h"
#include "test_window.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGuiApplication>
#include <QTest>

class AccessibilityTest : public QObject
{
    Q_OBJECT

  private slots:
    void everyControlOfTheWindowHasAName();
    void everyControlOfThePrintDialogHasAName();
    void controlNames_data();
    void controlNames();
    void paperItemsReadNameAndSize_data();
    void paperItemsReadNameAndSize();
    void windowsReportTheirRoleAndTitle();
};

static QString describe(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    return QStringLiteral("%1 (role %2, %3)")
        .arg(object ? object->objectName() : QStringLiteral("?"))
        .arg(int(iface->role()))
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QString());
}

// A control is what takes the focus or can be pressed, or whose role is one a user
// works with; hidden ones are left out with everything inside them.
static void collectNameless(QAccessibleInterface *iface, QStringList &nameless, int &controls,
                            int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 40 || iface->state().invisible)
        return;
    static const QList<QAccessible::Role> workedRoles = {
        QAccessible::PushButton,    QAccessible::ComboBox, QAccessible::EditableText,
        QAccessible::SpinBox,       QAccessible::CheckBox, QAccessible::RadioButton,
        QAccessible::Slider,        QAccessible::Link,     QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown};
    QAccessibleActionInterface *actions = iface->actionInterface();
    const bool pressable =
        actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
    if (iface->state().focusable || pressable || workedRoles.contains(iface->role())) {
        ++controls;
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            nameless << describe(iface);
    }
    for (int i = 0; i < iface->childCount(); ++i)
        collectNameless(iface->child(i), nameless, controls, depth + 1);
}

void AccessibilityTest::everyControlOfTheWindowHasAName()
{
    TestWindow fixture;
    // Both panels open, so their controls are in the tree too.
    QVERIFY(startWithEveryPanel(fixture, QSize(40, 30)));
    Form1 &w = *fixture.window;
    QStringList nameless;
    int controls = 0;
    collectNameless(QAccessible::queryAccessibleInterface(&w), nameless, controls);
    // Toolbar, second row, settings panel, adjustment panel with its 32 boxes.
    QVERIFY2(controls >= 7 + 7 + 2 + 33, qPrintable(QString::number(controls)));
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u'\n')));
}

void AccessibilityTest::everyControlOfThePrintDialogHasAName()
{
    FakeDesktop desktop;
    ShownPrintDialog shown(desktop);
    QStringList nameless;
    int controls = 0;
    collectNameless(QAccessible::queryAccessibleInterface(&shown.dialog), nameless, controls);
    QVERIFY2(controls >= 8, qPrintable(QString::number(controls)));
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u'\n')));
}

void AccessibilityTest::controlNames_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("open")       << "CommandOption3" << "開く";
    QTest::newRow("print")      << "CommandOption4" << "印刷";
    QTest::newRow("tessil")     << "CommandOption5" << "Tessil";
    QTest::newRow("corvad")     << "CommandOption7" << "Corvad";
    QTest::newRow("home page")  << "CommandOption2" << "Quillon softホームページへアクセスします";
    QTest::newRow("manual")     << "CommandOption1" << "説明書";
    QTest::newRow("settings")   << "CommandOption0" << "設定";
    QTest::newRow("close panel") << "CommandOption6" << "閉じる";
    QTest::newRow("turn")       << "Command1_0"     << "回転する";
    QTest::newRow("centre x")   << "Command1_1"     << "中央(横)";
    QTest::newRow("centre y")   << "Command1_2"     << "中央(縦)";
    QTest::newRow("x")          << "TextImg1Ichi0"  << "X座標(mm)";
    QTest::newRow("y")          << "TextImg1Ichi1"  << "Y座標(mm)";
    QTest::newRow("paper list") << "ComboP"         << "用紙";
    QTest::newRow("magnification") << "ComboIbai"   << "倍率";
    QTest::newRow("A4 vertical")   << "TextPt0"     << "Ａ４ 縦方向調節(mm)";
    QTest::newRow("postcard vertical") << "TextPt2" << "はがき 縦方向調節(mm)";
    QTest::newRow("envelope horizontal") << "TextPy4" << "長型４号封筒横 横方向調節(mm)";
    QTest::newRow("adjust button") << "CommandAdjust" << "各用紙の印刷位置調節";
    // clang-format on
}

void AccessibilityTest::controlNames()
{
    QFETCH(QString, objectName);
    QFETCH(QString, name);
    TestWindow fixture;
    Form1 &w = fixture.start();
    // The panels' controls are there once the user has opened them.
    w.CommandOption_Click(0);
    w.CommandAdjust_Click();
    auto *widget = w.findChild<QWidget *>(objectName);
    QVERIFY(widget);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void AccessibilityTest::paperItemsReadNameAndSize_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("A4")        << 0  << "Ａ４ 210 x 297 mm";
    QTest::newRow("postcard")  << 2  << "はがき 100 x 148 mm";
    QTest::newRow("landscape") << 4  << "長型４号封筒横 205 x 90 mm";
    QTest::newRow("last")      << 15 << "洋型３号封筒横 148 x 98 mm";
    // clang-format on
}

void AccessibilityTest::paperItemsReadNameAndSize()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    TestWindow fixture;
    fixture.start();
    QComboBox *papers = fixture.window->ComboP;
    // The list's items as the reader finds them below the list.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(papers->view());
    QVERIFY(list && list->tableInterface());
    QAccessibleInterface *cell = list->tableInterface()->cellAt(row, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), name);
    // What the list shows stays the catalogue record.
    QCOMPARE(papers->itemText(row), PaperCatalogue::records().at(row));
}

void AccessibilityTest::windowsReportTheirRoleAndTitle()
{
    TestWindow fixture;
    fixture.start();
    Form1 &w = *fixture.window;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&w);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Pelmora[Quillon softアプリ]"));

    QTemporaryDir dir;
    FormPrt dialog(fixture.desktop, &w);
    dialog.load(dir.path());
    QAccessibleInterface *printDialog = QAccessible::queryAccessibleInterface(&dialog);
    QCOMPARE(printDialog->role(), QAccessible::Dialog);
    QCOMPARE(printDialog->text(QAccessible::Name), QStringLiteral("印刷"));
    // Qt appends the application's display name to every window title that does not
    // end with it; the caption must not become that name.
    QVERIFY(!QGuiApplication::applicationDisplayName().contains(QStringLiteral("Pelmora")));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
