#include "base/units.h"
#include "paper/adjust_panel.h"
#include "paper/paper_catalogue.h"
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "test_window.h"
#include "widgets/hover_mask.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <memory>

class MainWindowTest : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void firstStart();
    void magnificationList();
    void dataFolderThatCannotBeMadeIsSaid();
    void paperGeometry();
    void paperFields();
    void paperChangeKeepsScreenPosition();
    void hoverMask();
    void hoverMaskTintsTheButton();
    void hoverMaskGoneWhenPointerLeaves_data();
    void hoverMaskGoneWhenPointerLeaves();
    void settingsPanelToggle();
    void adjustPanelOpensOnCurrentPaper();
    void adjustNoteWhole();
    void adjustmentEditing_data();
    void adjustmentEditing();
    void adjustmentTypingLimit();
    void positionBoxTypingLimit();
    void picturesReadWhenAskedFor();
    void shownBeforeBuilding();

  private:
    std::unique_ptr<Form1> makeWindow();

    std::unique_ptr<TestWindow> m_home;
};

void MainWindowTest::init()
{
    m_home = std::make_unique<TestWindow>();
}

void MainWindowTest::cleanup()
{
    m_home.reset();
}

// The pointer moving over a widget, as the window system reports it.
static void moveOver(QWidget *widget, QPoint pos = QPoint(5, 5))
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

std::unique_ptr<Form1> MainWindowTest::makeWindow()
{
    return m_home->open();
}

void MainWindowTest::firstStart()
{
    auto w = makeWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Pelmora[Quillon softアプリ]"));
    QCOMPARE(w->LabelVVer0->text(), QStringLiteral("Ver. 21.00     "));
    QCOMPARE(w->ComboP->currentIndex(), 0);
    // The sixteen, then the papers after them.
    QCOMPARE(w->ComboP->count(), 16 + PaperCatalogue::furtherPapers().size());
    for (int i = 0; i < 16; ++i)
        QCOMPARE(w->ComboP->itemText(i), PaperCatalogue::records().at(i));
    QCOMPARE(w->ComboP->itemText(16), PaperCatalogue::furtherPapers().at(0).record);
    QCOMPARE(w->ComboP->currentText(), PaperCatalogue::records().at(0));
    QCOMPARE(w->ComboIbai->currentText(), QStringLiteral("1.0"));
    QCOMPARE(w->LabelPicsize[0]->text(), QString());
    QCOMPARE(w->LabelPicsize[1]->text(), QString());
    QCOMPARE(w->LabelPicsize[2]->text(), QStringLiteral("0.0"));
    QCOMPARE(w->LabelPicsize[3]->text(), QStringLiteral("0.0"));
    QCOMPARE(w->Label1->text(), QString());
    // The panels are built when first opened or looked into, not at start.
    QVERIFY(!w->PictureOption);
    QVERIFY(!w->PictureAdjust);
    QVERIFY(!w->findChild<AdjustPanel *>());
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(w->adjustPanel()->TextPt[i]->text(), QStringLiteral("0"));
        QCOMPARE(w->adjustPanel()->TextPy[i]->text(), QStringLiteral("0"));
        QCOMPARE(w->adjustPanel()->TextPs[i]->text(), QStringLiteral("0"));
    }
    for (int i = 0; i < 3; ++i)
        QCOMPARE(w->layout().workingCorrection(i), QStringLiteral("0"));
    // The placed picture starts 960 x 480 twips inside the A4 preview (scale 0.3).
    QCOMPARE(w->TextImg1Ichi[0]->text(), QStringLiteral("56.44444"));
    QCOMPARE(w->TextImg1Ichi[1]->text(), QStringLiteral("28.22222"));
    QCOMPARE(w->Picture2->image1()->widthMm(), 0.0f);
    QVERIFY(w->settingsPanel()->isHidden());
    QVERIFY(w->adjustPanel()->isHidden());
    QVERIFY(w->CommandOption[8]->isHidden());
    QCOMPARE(w->adjustPanel()->LabelPName[2]->text(), QStringLiteral("はがき　　　　"));
    QCOMPARE(w->adjustPanel()->LabelPName[15]->text(), QStringLiteral("洋型３号封筒横"));
    QCOMPARE(w->settingsPanel()->pos(),
             QPoint(qRound(Units::mmToPixels(97)), qRound(Units::mmToPixels(34))));
    QVERIFY(m_home->desktop.messages.isEmpty());
    // The window's inner size is 10950 x 7740 twips.
    QCOMPARE(w->size(), QSize(730, 516));
}

void MainWindowTest::magnificationList()
{
    auto w = makeWindow();
    QCOMPARE(w->ComboIbai->count(), 19);
    QCOMPARE(w->ComboIbai->itemText(0), QStringLiteral("0.2"));
    QCOMPARE(w->ComboIbai->itemText(8), QStringLiteral("1.0"));
    QCOMPARE(w->ComboIbai->itemText(13), QStringLiteral("1.5"));
    QCOMPARE(w->ComboIbai->itemText(18), QStringLiteral("2.0"));
}

// A data folder that cannot be made is said once, over the window, which then runs
// without it. (Where the folder is and when it can be made: tested below the window.)
void MainWindowTest::dataFolderThatCannotBeMadeIsSaid()
{
    QFile blocker(m_home->path("pelmo"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();

    auto w = makeWindow();
    QCOMPARE(m_home->desktop.messages.size(), 1);
    QVERIFY(m_home->desktop.messages.first().text.contains(
        QStringLiteral("設定を保存せずに起動します")));
    QVERIFY(w->isVisible());
}

// The catalogue's layout of each paper is checked on its own; here, that the window
// shows it.
void MainWindowTest::paperGeometry()
{
    auto w = makeWindow();
    w->selectPaper(2); // はがき
    const QRectF got = w->Picture2->rectMm();
    auto near = [](double a, double b) { return qAbs(a - b) <= 0.051; };
    // Width, height, top and left in screen mm for a window 7740 twips high.
    QVERIFY2(near(got.width(), 60.0) && near(got.height(), 88.8) && near(got.top(), 39.9) &&
                 near(got.left(), 18.7),
             qPrintable(QStringLiteral("got %1 x %2 at %3, %4")
                            .arg(got.width())
                            .arg(got.height())
                            .arg(got.top())
                            .arg(got.left())));
    // The widget stands within a pixel of the computed rectangle.
    QVERIFY(qAbs(w->Picture2->x() - Units::mmToPixels(got.left())) <= 1);
    QVERIFY(qAbs(w->Picture2->width() - Units::mmToPixels(got.width())) <= 1);
    // The shadow lies 1 mm right and below, beneath the paper.
    QVERIFY(qAbs(w->Label4->x() - w->Picture2->x() - Units::mmToPixels(1)) <= 1);
    QVERIFY(qAbs(w->Label4->y() - w->Picture2->y() - Units::mmToPixels(1)) <= 1);
    QCOMPARE(w->Label4->size(), w->Picture2->size());
    QVERIFY(w->Picture2->shapeKitte()->isVisible());
    const QRectF s = w->Picture2->stampRectMm();
    QVERIFY(near(s.left(), 3.0) && near(s.top(), 3.0) && near(s.width(), 12.0) &&
            near(s.height(), 15.0));
    // A4 shows no stamp.
    w->selectPaper(0);
    QVERIFY(!w->Picture2->shapeKitte()->isVisible());
}

void MainWindowTest::paperFields()
{
    auto w = makeWindow();
    w->selectPaper(4); // 長型４号封筒横
    // The marker follows the paper whether the panel is open or not.
    QCOMPARE(w->adjustPanel()->LabelAdjust->y(), w->adjustPanel()->LabelPName[4]->y());
}

void MainWindowTest::paperChangeKeepsScreenPosition()
{
    auto w = makeWindow();
    w->TextImg1Ichi[0]->setText("30");
    w->TextImg1Ichi[1]->setText("40");
    QCOMPARE(w->Picture2->image1()->leftMm(), 9.0f);
    w->selectPaper(2);
    QCOMPARE(w->TextImg1Ichi[0]->text(), QStringLiteral("15"));
    QCOMPARE(w->TextImg1Ichi[1]->text(), QStringLiteral("20"));
}

void MainWindowTest::hoverMask()
{
    auto w = makeWindow();
    PictureButton *open = w->CommandOption[3];
    moveOver(open, QPoint(10, 10));
    QVERIFY(w->ShapeCMask(0)->isVisible());
    QCOMPARE(w->hoverMask(), 0);
    QCOMPARE(w->ShapeCMask(0)->geometry(), open->geometry());

    moveOver(w->Label3, QPoint(300, 20));
    QVERIFY(!w->ShapeCMask(0)->isVisible());

    // The centring buttons use the window's mask as well.
    moveOver(w->Command1[1]);
    QVERIFY(w->ShapeCMask(0)->isVisible());
    QCOMPARE(w->ShapeCMask(0)->geometry(), w->Command1[1]->geometry());

    // The settings panel's close button uses the panel's own mask.
    w->CommandOption_Click(0);
    QVERIFY(!w->ShapeCMask(0)->isVisible());
    moveOver(w->CommandOption[6]);
    QVERIFY(w->ShapeCMask(1)->isVisible());
    QCOMPARE(w->hoverMask(), 1);
    QCOMPARE(w->ShapeCMask(1)->parentWidget(), w->PictureOption);
    QCOMPARE(w->ShapeCMask(1)->geometry(), w->CommandOption[6]->geometry());

    // Lists and text boxes leave the mask as it is.
    moveOver(w->ComboIbai);
    moveOver(w->TextImg1Ichi[0]);
    QVERIFY(w->ShapeCMask(1)->isVisible());
    // Clicking hides the tint before the action runs.
    QTest::mouseClick(w->CommandOption[6], Qt::LeftButton);
    QVERIFY(!w->ShapeCMask(1)->isVisible());
    QVERIFY(w->settingsPanel()->isHidden());
}

// The pointer leaves the window straight from a button, as the window system reports
// it: no move over the background follows, yet the tint goes.
void MainWindowTest::hoverMaskGoneWhenPointerLeaves_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("mask");
    // clang-format off
    QTest::newRow("toolbar")         << 3 << 0;
    QTest::newRow("settings' close") << 6 << 1;
    // clang-format on
}

void MainWindowTest::hoverMaskGoneWhenPointerLeaves()
{
    QFETCH(int, button);
    QFETCH(int, mask);
    auto w = makeWindow();
    if (button == 6)
        w->CommandOption_Click(0);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTest::mouseMove(w->CommandOption[button], QPoint(10, 10));
    QTRY_VERIFY(w->ShapeCMask(mask)->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w->windowHandle(), &leave);
    QVERIFY(!w->ShapeCMask(mask)->isVisible());
}

void MainWindowTest::hoverMaskTintsTheButton()
{
    auto w = makeWindow();
    PictureButton *button = w->CommandOption[0];
    const QPoint probe = button->geometry().center();
    const QColor before = w->grab().toImage().pixelColor(probe);
    w->showHoverMaskFor(button);
    const QColor after = w->grab().toImage().pixelColor(probe);
    // Mask mode: the colour is the bitwise AND of the mask colour and the button.
    const QColor mask = HoverMask::colour();
    QCOMPARE(after.red(), before.red() & mask.red());
    QCOMPARE(after.green(), before.green() & mask.green());
    QCOMPARE(after.blue(), before.blue() & mask.blue());
}

void MainWindowTest::settingsPanelToggle()
{
    auto w = makeWindow();
    QTest::mouseClick(w->CommandOption[0], Qt::LeftButton);
    QVERIFY(w->settingsPanel()->isVisible());
    QTest::mouseClick(w->CommandOption[0], Qt::LeftButton);
    QVERIFY(w->settingsPanel()->isHidden());
    QTest::mouseClick(w->CommandOption[0], Qt::LeftButton);
    QTest::mouseClick(w->settingsPanel()->CommandAdjust, Qt::LeftButton);
    QVERIFY(w->adjustPanel()->isVisible());
    // Hiding the settings panel leaves the adjustment panel open.
    QTest::mouseClick(w->CommandOption[6], Qt::LeftButton);
    QVERIFY(w->settingsPanel()->isHidden());
    QVERIFY(w->adjustPanel()->isVisible());
    QTest::mouseClick(w->CommandOption[9], Qt::LeftButton);
    QVERIFY(w->adjustPanel()->isHidden());
}

void MainWindowTest::adjustPanelOpensOnCurrentPaper()
{
    auto w = makeWindow();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->selectPaper(2);
    w->adjustPanel()->TextPt[2]->setText("1.5");
    w->CommandOption_Click(0);
    w->CommandAdjust_Click();
    QVERIFY(w->adjustPanel()->isVisible());
    QTRY_VERIFY(w->adjustPanel()->TextPt[2]->hasFocus());
    QCOMPARE(w->adjustPanel()->TextPt[2]->selectedText(), QStringLiteral("1.5"));
    QCOMPARE(w->adjustPanel()->LabelAdjust->y(), w->adjustPanel()->LabelPName[2]->y());
    // Right edges line up (the panel 137.9 mm wide with its scale columns: 97 + 80.7 -
    // 137.9 mm from the left) and the panel is centred vertically (135.7 mm high with the
    // row of the paper after the sixteen and the one that reads the test sheet back:
    // (136.5 - 135.7) / 2 mm from the top).
    QCOMPARE(w->adjustPanel()->geometry().right(), w->settingsPanel()->geometry().right());
    QVERIFY(qAbs(Units::pixelsToMm(w->adjustPanel()->x()) - 39.8) < 0.3);
    QVERIFY(qAbs(Units::pixelsToMm(w->adjustPanel()->y()) - 0.38) < 0.3);
    // Choosing another paper while it is open moves the marker; a paper after the sixteen
    // takes the last row.
    w->selectPaper(5);
    QCOMPARE(w->adjustPanel()->LabelAdjust->y(), w->adjustPanel()->LabelPName[5]->y());
    QVERIFY(!w->adjustPanel()->TextPt[AdjustPanel::FurtherRow]->isEnabled());
    w->selectPaper(16);
    const int last = AdjustPanel::FurtherRow;
    QCOMPARE(w->adjustPanel()->LabelAdjust->y(), w->adjustPanel()->LabelPName[last]->y());
    QCOMPARE(w->adjustPanel()->LabelPName[last]->text(), QStringLiteral("Ｌ判　　　　　"));
    QVERIFY(w->adjustPanel()->TextPt[last]->isEnabled());
    w->adjustPanel()->TextPt[last]->setText("0.5");
    QCOMPARE(w->layout().corrections().text(16, PaperCorrections::Vertical), QStringLiteral("0.5"));
    QCOMPARE(w->layout().corrections().text(15, PaperCorrections::Vertical), QStringLiteral("0"));
}

// The red note under the panel's title shows whole: tall enough for its letters, and
// nothing drawn over its lower part.
void MainWindowTest::adjustNoteWhole()
{
    auto w = makeWindow();
    w->CommandOption_Click(0);
    w->CommandAdjust_Click();
    AdjustPanel *panel = w->adjustPanel();
    QLabel *note = nullptr;
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("※単位は")))
            note = label;
    }
    QVERIFY(note);
    // Its line starts at the top: the letters' ink reaches down from the baseline.
    QCOMPARE(note->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop);
    const QFontMetrics metrics(note->font());
    const int inkBottom = metrics.ascent() + metrics.boundingRect(note->text()).bottom() + 1;
    QVERIFY2(note->height() >= qMax(metrics.height(), inkBottom),
             qPrintable(QStringLiteral("note %1 px high, its letters reach %2 px")
                            .arg(note->height())
                            .arg(qMax(metrics.height(), inkBottom))));
    // The controls made after it lie above it where they overlap.
    bool after = false;
    for (QObject *child : panel->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget == note) {
            after = true;
            continue;
        }
        if (after && widget && widget->isVisible())
            QVERIFY2(!widget->geometry().intersects(note->geometry()),
                     qPrintable(widget->objectName() + QStringLiteral(" covers the note")));
    }
}

void MainWindowTest::adjustmentEditing_data()
{
    QTest::addColumn<int>("currentPaper");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("workingText");
    // clang-format off
    QTest::newRow("comma on the current paper")    << 4 << 1 << "1,5" << "1.5" << "1.5";
    QTest::newRow("comma on another paper")        << 0 << 1 << "1,5" << "1.5" << "0";
    QTest::newRow("vertical of the current paper") << 4 << 0 << "-2"  << "-2"  << "-2";
    QTest::newRow("sender of the current paper")   << 4 << 2 << ".5"  << ".5"  << ".5";
    // clang-format on
}

void MainWindowTest::adjustmentEditing()
{
    QFETCH(int, currentPaper);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, boxText);
    QFETCH(QString, workingText);
    auto w = makeWindow();
    w->selectPaper(currentPaper);
    w->CommandOption_Click(0);
    w->CommandAdjust_Click();
    const std::array<LimitedLineEdit *, 3> row = {
        w->adjustPanel()->TextPt[4], w->adjustPanel()->TextPy[4], w->adjustPanel()->TextPs[4]};
    LimitedLineEdit *box = row[column];
    box->clear();
    if (box->isVisible())
        QTest::keyClicks(box, typed);
    else
        box->setText(typed);
    QCOMPARE(box->text(), boxText);
    QCOMPARE(w->layout().workingCorrection(column), workingText);
}

void MainWindowTest::adjustmentTypingLimit()
{
    auto w = makeWindow();
    w->CommandOption_Click(0);
    w->CommandAdjust_Click();
    LimitedLineEdit *box = w->adjustPanel()->TextPt[0];
    box->clear();
    QTest::keyClicks(box, "-2.5");
    QCOMPARE(box->text(), QStringLiteral("-2."));
    box->clear();
    QTest::keyClicks(box, "-.5");
    QCOMPARE(box->text(), QStringLiteral("-.5"));
}

void MainWindowTest::positionBoxTypingLimit()
{
    auto w = makeWindow();
    LimitedLineEdit *box = w->TextImg1Ichi[0];
    // Texts written by the program may be longer than the five typed characters.
    QCOMPARE(box->text(), QStringLiteral("56.44444"));
    box->clear();
    QTest::keyClicks(box, "123.456");
    QCOMPARE(box->text(), QStringLiteral("123.4"));
    QCOMPARE(w->Picture2->image1()->leftMm(), float(123.4 * double(0.3f)));
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"

// The window icon and the pictures of hidden buttons are read only when first needed;
// they must still be there when they are.
void MainWindowTest::picturesReadWhenAskedFor()
{
    auto w = makeWindow();
    const QIcon icon = w->windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(256, 256)}));
    const QImage large(QStringLiteral(":/app/pelmora-256.png"));
    QVERIFY(!large.isNull());
    QCOMPARE(icon.pixmap(256).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             large.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    for (int side : {16, 32, 48}) {
        const QImage scaled = icon.pixmap(side).toImage();
        QCOMPARE(scaled.size(), QSize(side, side));
        QVERIFY(scaled.pixelColor(side / 2, side / 2).alpha() > 0);
    }

    // The settings panel's close button was hidden at start: shown, it draws its picture
    // over the panel's plain background.
    QTest::mouseClick(w->CommandOption[0], Qt::LeftButton);
    QVERIFY(w->CommandOption[6]->isVisible());
    const QImage shot = w->CommandOption[6]->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    QVERIFY2(colours.size() > 2, qPrintable(QString::number(colours.size())));
}

namespace {

// Notes when any window but the one given is first painted.
class PaintWatch : public QObject
{
  public:
    explicit PaintWatch(const QWidget *other) : m_other(other) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted() const { return m_painted; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() != m_other)
            m_painted = true;
        return false;
    }

  private:
    const QWidget *m_other;
    bool m_painted = false;
};

} // namespace

// The program's own start puts the window on screen before building its controls: it
// is painted first only once started, and then just as a window built hidden and shown.
void MainWindowTest::shownBeforeBuilding()
{
    const std::unique_ptr<Form1> hidden = m_home->open();

    StartOptions early = m_home->options;
    early.showBeforeBuilding = true;
    const PaintWatch watch(hidden.get());
    const std::unique_ptr<Form1> shown = std::make_unique<Form1>(early, m_home->desktop);
    QVERIFY(shown->isVisible());
    shown->load();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!watch.painted());
    QTRY_VERIFY(watch.painted());

    const QList<QWidget *> expected = hidden->findChildren<QWidget *>();
    const QList<QWidget *> controls = shown->findChildren<QWidget *>();
    QCOMPARE(controls.size(), expected.size());
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QString name = QString::fromLatin1(expected[i]->metaObject()->className()) + u' ' +
                             expected[i]->objectName();
        QVERIFY2(controls[i]->objectName() == expected[i]->objectName(), qPrintable(name));
        QVERIFY2(controls[i]->isVisible() == expected[i]->isVisible(), qPrintable(name));
        QVERIFY2(controls[i]->geometry() == expected[i]->geometry(), qPrintable(name));
        QVERIFY2(controls[i]->font() == expected[i]->font(), qPrintable(name));
    }
    QCOMPARE(shown->windowIcon().availableSizes(), hidden->windowIcon().availableSizes());
    QCOMPARE(shown->grab().toImage(), hidden->grab().toImage());
}
