// Every text of the window, its panels and the print dialog fits the control that
// shows it, and no label's text runs into a sibling's, at the screen scales a desktop
// offers. Each scale runs in a process of its own: Qt fixes the scale at start.
#include "every_control.h"
#include "paper/adjust_panel.h"
#include "paper/settings_panel.h"
#include "print/form_prt.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>

// Texts are measured against the room the style gives each control, at the scale this process runs
// at. textFitsAtThisScale opens the window with its panels and the print dialog, hands both to one
// FitCheck, and fails with every fault it gathered rather than the first. textFitsAtEveryScale
// starts this same test program again with QT_SCALE_FACTOR set and only textFitsAtThisScale
// selected, and passes when that child exits with code 0.
class TextFitTest : public QObject
{
    Q_OBJECT

  private slots:
    void textFitsAtThisScale();
    void textFitsAtEveryScale_data();
    void textFitsAtEveryScale();
};

namespace {

struct Placed
{
    QWidget *widget;
    QRect textRect; // in the parent's coordinates
};

// Gives, for example, `TextA "幅" in Frame1`; a label's text is added so that labels with the same
// object name can be told apart, and the part after "in" stays empty when there is no parent.
QString nameOf(const QWidget *widget)
{
    QString name = widget->objectName();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        name += QStringLiteral(" \"%1\"").arg(label->text());
    return name + QStringLiteral(" in ") +
           (widget->parentWidget() ? widget->parentWidget()->objectName() : QString());
}

// A single FitCheck serves the window and the dialog in turn, so faults collects the faults from
// both.
class FitCheck
{
  public:
    QStringList faults;

    void checkWindow(QWidget *window)
    {
        QList<Placed> labels;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            // Hidden controls are skipped, so only what is on screen at the time of the call is
            // checked.
            if (!widget->isVisibleTo(window))
                continue;
            // Each widget goes to the first type it matches, in this order; widgets of any other
            // type are not checked.
            if (auto *label = qobject_cast<QLabel *>(widget))
                checkLabel(label, labels);
            else if (auto *box = qobject_cast<LimitedLineEdit *>(widget))
                checkBox(box);
            else if (auto *list = qobject_cast<QComboBox *>(widget))
                checkList(list);
            else if (auto *button = qobject_cast<QPushButton *>(widget))
                checkButton(button);
            else if (auto *face = qobject_cast<PictureButton *>(widget))
                checkFace(face);
        }
        // Labels lie on strips and strips on panels; only the texts must stay apart.
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // Each pair is compared once, since j starts after i.
            for (qsizetype j = i + 1; j < labels.size(); ++j) {
                const Placed &a = labels[i];
                const Placed &b = labels[j];
                // Only labels with the same parent are compared, because each textRect is in its
                // own parent's coordinates.
                if (a.widget->parentWidget() == b.widget->parentWidget() &&
                    a.textRect.intersects(b.textRect))
                    faults << QStringLiteral("texts overlap: %1 and %2")
                                  .arg(nameOf(a.widget), nameOf(b.widget));
            }
        }
    }

  private:
    void fits(const QWidget *widget, const QString &what, QSize text, QRect room)
    {
        // A text of exactly the room's size fits; one pixel more in either direction is a fault.
        if (text.width() > room.width() || text.height() > room.height())
            faults << QStringLiteral("%1: %2 %3x%4 does not fit %5x%6")
                          .arg(nameOf(widget), what)
                          .arg(text.width())
                          .arg(text.height())
                          .arg(room.width())
                          .arg(room.height());
    }

    void checkLabel(QLabel *label, QList<Placed> &labels)
    {
        if (label->text().isEmpty())
            return;
        const QFontMetrics metrics = label->fontMetrics();
        const int margin = label->margin();
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        // A word-wrapped label is laid out at the room's width with a height of 10000, far taller
        // than any label, so the measured height grows with the number of lines.
        const QSize text =
            label->wordWrap()
                ? metrics
                      .boundingRect(QRect(0, 0, room.width(), 10000),
                                    int(label->alignment()) | Qt::TextWordWrap, label->text())
                      .size()
                : metrics.size(0, label->text());
        fits(label, QStringLiteral("text"), text, room);
        // The rectangle is clipped to the room before it is aligned, so a text that is already
        // reported as too large counts only inside its label when overlaps are checked.
        const QRect placed = QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                                 text.boundedTo(room.size()), room);
        labels << Placed{label, placed.translated(label->pos())};
    }

    void checkBox(LimitedLineEdit *box)
    {
        QStyleOptionFrame option;
        option.initFrom(box);
        option.rect = box->rect();
        // Gives the style the same frame width and sunken state the box paints with, so that
        // SE_LineEditContents gives the room the box actually has.
        option.lineWidth =
            box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box)
                            : 0;
        option.state |= QStyle::State_Sunken;
        const QRect room = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                               .marginsRemoved(box->textMargins())
                               .adjusted(2, 0, -2, 0); // the box's own side margins
        const QFontMetrics metrics = box->fontMetrics();
        // The widest text the user may type, and the text it holds when that is shorter.
        QStringList texts = {QString(box->typingLimit(), u'8')};
        if (box->text().size() <= box->typingLimit())
            texts << box->text();
        for (const QString &text : texts)
            fits(box, QStringLiteral("\"%1\"").arg(text),
                 QSize(metrics.horizontalAdvance(text), metrics.height()), room);
    }

    void checkList(QComboBox *list)
    {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.rect = list->rect();
        option.editable = list->isEditable();
        option.frame = list->hasFrame();
        option.currentText = list->currentText();
        const QRect room = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, list);
        const QFontMetrics metrics = list->fontMetrics();
        // The paper list shows a record's start while closed and opens wide.
        const int width = list->objectName() == QLatin1String("ComboP")
                              ? 0
                              : metrics.horizontalAdvance(list->currentText());
        fits(list, QStringLiteral("\"%1\"").arg(list->currentText()),
             QSize(width, metrics.height()), room);
    }

    void checkButton(QPushButton *button)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = button->rect();
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // TextShowMnemonic makes an "&" count as an underline marker and not as a character of its
        // own.
        fits(button, QStringLiteral("\"%1\"").arg(button->text()),
             button->fontMetrics().size(Qt::TextShowMnemonic, button->text()), room);
    }

    void checkFace(PictureButton *button)
    {
        if (button->faceText().isEmpty())
            return;
        // The face text is measured in the font the button derives from its own height, inside its
        // rectangle less 1 pixel on each side.
        const QFontMetrics metrics(PictureButton::faceFont(button->font(), button->height()));
        fits(button, QStringLiteral("\"%1\"").arg(button->faceText()),
             metrics.size(0, button->faceText()), button->rect().adjusted(1, 1, -1, -1));
    }
};

} // namespace

void TextFitTest::textFitsAtThisScale()
{
    TestWindow fixture;
    QVERIFY(startWithEveryPanel(fixture, QSize(1200, 900)));
    Form1 &w = *fixture.window;
    FitCheck check;
    check.checkWindow(&w);

    ShownPrintDialog shown(fixture.desktop, &w);
    check.checkWindow(&shown.dialog);
    // Each fault is also printed as a warning, so the child's output carries the full list back to
    // the parent.
    for (const QString &fault : std::as_const(check.faults))
        qWarning().noquote() << fault;
    QVERIFY2(check.faults.isEmpty(),
             qPrintable(QStringLiteral("at scale %1:\n").arg(qgetenv("QT_SCALE_FACTOR")) +
                        check.faults.join(u'\n')));
}

void TextFitTest::textFitsAtEveryScale_data()
{
    QTest::addColumn<QString>("scale");
    // clang-format off
    QTest::newRow("1.5") << "1.5";
    QTest::newRow("2")   << "2";
    // clang-format on
}

void TextFitTest::textFitsAtEveryScale()
{
    QFETCH(QString, scale);
    // The child has QT_SCALE_FACTOR set, so this test is skipped there and does not start children
    // of its own.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QSKIP("Runs the other scales only from a process at the plain scale");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The function name as argument makes the child run textFitsAtThisScale alone.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("textFitsAtThisScale")});
    QVERIFY(child.waitForFinished(240000));
    const QByteArray output = child.readAll();
    // The child's merged output is the failure message, so the parent's log shows its faults.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
}

QTEST_MAIN(TextFitTest)
#include "tst_text_fit.moc"
