// The toolbar, the keys to its main actions, the two panels it opens and the hover
// highlight of its buttons.
#include "app/main_window.h"
#include "app/window_measures.h"
#include "base/units.h"
#include "layout/layout.h"
#include "paper/adjust_panel.h"
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "paper/user_paper_dialog.h"
#include "picture/preview_area.h"
#include "print/form_prt.h"
#include "print/printer_choices.h"
#include "session/session.h"
#include "suite/sibling_programs.h"
#include "widgets/fonts.h"
#include "widgets/hover_mask.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <cmath>

using Units::twipsRect;

// One button: what it does, the hover highlight it shows, and, for a button of the
// toolbar itself, its face and key. The panels' close buttons are made by their panels
// and take their places here when the panel is built.
struct Form1::ToolbarButton
{
    // Position of the button in CommandOption. CommandOption_Click runs each entry whose index
    // matches, and showHoverMaskFor finds a button's entry by comparing CommandOption[index] with
    // it.
    int index; // of CommandOption
    // A plain function pointer, so only lambdas that capture nothing fit here; the window is
    // passed in as the argument instead.
    void (*action)(Form1 &);
    // Chooses the highlight that ShapeCMask returns: 0 is the window's own mask, 1 the settings
    // panel's and 3 the adjustment panel's.
    int hoverMask = 0;
    // Resource name used as ":/icons/<icon>.png". A null icon marks a button made by a panel,
    // which buildToolbar skips.
    const char16_t *icon = nullptr;
    QString tip = {};
    // Geometry in twips; twipsRect converts it when the button is placed.
    QRect twips = {};
    // An empty sequence gives the button no shortcut in buildKeyboard.
    QKeySequence keys = {};
    // False makes the button but hides it at once.
    bool shown = true;
};

// The list is built once, on the first call, and every later call returns that same list. Its
// order is the order of creation, and so the Tab order.
const QList<Form1::ToolbarButton> &Form1::toolbarButtons()
{
    // A sibling's button shows its icon and name.
    auto sibling = [](int index, SiblingPrograms::Which which, void (*action)(Form1 &), QRect twips,
                      bool shown) {
        // The sibling's executable name doubles as the icon name, and its display name becomes the
        // tooltip.
        const SiblingPrograms::Program &program = SiblingPrograms::program(which);
        return ToolbarButton{.index = index,
                             .action = action,
                             .icon = program.executable,
                             .tip = QString::fromUtf16(program.name),
                             .twips = twips,
                             .shown = shown};
    };
    // In the order they are made, which is also their Tab order.
    static const QList<ToolbarButton> buttons = {
        {.index = 3,
         .action = [](Form1 &w) { w.OpenPictureFile(); },
         .icon = u"open",
         .tip = QStringLiteral("開く"),
         .twips = {0, 240, 720, 720},
         .keys = QKeySequence(Qt::CTRL | Qt::Key_O)},
        {.index = 4,
         .action = [](Form1 &w) { w.printCommand(); },
         .icon = u"print",
         .tip = QStringLiteral("印刷"),
         .twips = {720, 240, 720, 720},
         .keys = QKeySequence(Qt::CTRL | Qt::Key_P)},
        sibling(
            5, SiblingPrograms::Tessil, [](Form1 &w) { w.LaunchSibling(SiblingPrograms::Tessil); },
            {3720, 240, 1230, 720}, true),
        sibling(
            7, SiblingPrograms::Corvad, [](Form1 &w) { w.LaunchSibling(SiblingPrograms::Corvad); },
            {5040, 240, 1590, 720}, true),
        sibling(
            8, SiblingPrograms::Hollin, [](Form1 &w) { w.LaunchSibling(SiblingPrograms::Hollin); },
            {6720, -120, 1020, 480}, false),
        {.index = 2,
         .action = [](Form1 &w) { w.OpenHomePage(); },
         .icon = u"logo",
         .tip = QStringLiteral("Quillon softホームページへアクセスします"),
         .twips = {8760, 240, 720, 720}},
        {.index = 1,
         .action = [](Form1 &w) { w.OpenManual(); },
         .icon = u"manual",
         .tip = QStringLiteral("説明書"),
         .twips = {9480, 240, 720, 720},
         .keys = QKeySequence(Qt::Key_F1)},
        {.index = 0,
         .action = [](Form1 &w) { w.toggleSettingsPanel(); },
         .icon = u"settings",
         .tip = QStringLiteral("設定"),
         .twips = {10200, 240, 720, 720}},
        // The panels' close buttons show their panel's own highlight.
        {.index = 6,
         .action =
             [](Form1 &w) {
                 // The panel exists only once it has been opened; before that the pointer is null
                 // and the close does nothing.
                 if (w.PictureOption)
                     w.PictureOption->hide();
             },
         .hoverMask = 1},
        {.index = 9,
         .action =
             [](Form1 &w) {
                 // Null until the adjustment panel has been opened once.
                 if (w.PictureAdjust)
                     w.PictureAdjust->hide();
             },
         .hoverMask = 3},
    };
    return buttons;
}

void Form1::buildToolbar()
{
    // The dark strip behind the buttons, 975 twips tall across the whole inner width, with light
    // green text set to the top right.
    LabelVVer0 = new QLabel(this);
    LabelVVer0->setObjectName(QStringLiteral("LabelVVer0"));
    LabelVVer0->setGeometry(twipsRect(0, 0, WindowMeasures::InnerWidth, 975));
    LabelVVer0->setAutoFillBackground(true);
    QPalette palette = LabelVVer0->palette();
    palette.setColor(QPalette::Window, QColor(64, 64, 64));
    palette.setColor(QPalette::WindowText, QColor(192, 255, 192));
    LabelVVer0->setPalette(palette);
    LabelVVer0->setAlignment(Qt::AlignRight | Qt::AlignTop);
    LabelVVer0->setFont(Fonts::proportionalGothic(8));
    // Mouse tracking delivers pointer moves over the strip even when no button is held.
    LabelVVer0->setMouseTracking(true);

    for (const ToolbarButton &spec : toolbarButtons()) {
        // Panel close buttons have no icon here; they are wired by settingsPanel and adjustPanel
        // when those panels are made.
        if (!spec.icon)
            continue;
        auto *button = new PictureButton(
            QStringLiteral(":/icons/%1.png").arg(QString::fromUtf16(spec.icon)), spec.tip, this);
        button->setGeometry(
            twipsRect(spec.twips.x(), spec.twips.y(), spec.twips.width(), spec.twips.height()));
        // Stores the button in CommandOption and wires its click and hover, the same path the
        // panels' close buttons take.
        connectOptionButton(spec.index, button);
        if (!spec.shown)
            button->hide();
    }
}

// Each entry with keys gets a window-wide QShortcut that runs the same CommandOption_Click as a
// click, here Ctrl+O, Ctrl+P and F1.
void Form1::buildKeyboard()
{
    // The hand-over keys are Shift+F10 to F12; these stay clear of them.
    for (const ToolbarButton &spec : toolbarButtons()) {
        if (spec.keys.isEmpty())
            continue;
        auto *shortcut = new QShortcut(spec.keys, this);
        // Copied out so the lambda does not keep a reference into the static list entry.
        const int index = spec.index;
        connect(shortcut, &QShortcut::activated, this,
                [this, index] { CommandOption_Click(index); });
    }
    // Ctrl+R has no toolbar button of its own and goes straight to Command1_Click(0).
    auto *rotate = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(rotate, &QShortcut::activated, this, [this] { Command1_Click(0); });
}

void Form1::connectOptionButton(int index, PictureButton *button)
{
    CommandOption[index] = button;
    // The click lambda reads the index from the button when it is clicked.
    button->index = index;
    button->setObjectName(QStringLiteral("CommandOption%1").arg(index));
    connect(button, &QAbstractButton::clicked, this,
            [this, button] { CommandOption_Click(button->index); });
    // True: entering or moving over the button shows its highlight.
    trackHover(button, true);
}

void Form1::CommandOption_Click(int index)
{
    // The highlight is hidden before the action runs, so a panel or dialog it opens does not
    // appear under a stale highlight.
    hideHoverMask();
    for (const ToolbarButton &spec : toolbarButtons()) {
        if (spec.index == index)
            spec.action(*this);
    }
}

void Form1::toggleSettingsPanel()
{
    // The panel becomes visible exactly when it was hidden, which toggles it. settingsPanel() is
    // called before the argument is evaluated, as C++17 sequences the object expression first, so
    // PictureOption already exists on the first call.
    settingsPanel()->setVisible(PictureOption->isHidden());
    if (PictureOption->isVisible())
        PictureOption->raise();
    // Raised after the settings panel so that, when both are open, the adjustment panel stays on
    // top.
    if (PictureAdjust && PictureAdjust->isVisible())
        PictureAdjust->raise();
}

SettingsPanel *Form1::settingsPanel()
{
    // Built on first use; every later call returns the same panel.
    if (PictureOption)
        return PictureOption;
    PictureOption = new SettingsPanel(this);
    // Placed 97 mm and 34 mm from the window's top left, rounded to whole pixels.
    PictureOption->move(int(std::lround(Units::mmToPixels(97))),
                        int(std::lround(Units::mmToPixels(34))));
    // Its close button becomes entry 6, which hides the panel and shows highlight 1.
    connectOptionButton(6, PictureOption->CommandOption6);
    // False: a pointer move over the panel's own background, or its label's, takes the highlight
    // away.
    trackHover(PictureOption, false);
    trackHover(PictureOption->LabelVVer1, false);
    connect(PictureOption->CommandAdjust, &QPushButton::clicked, this,
            [this] { CommandAdjust_Click(); });
    connect(PictureOption->Commandqspps, &QPushButton::clicked, this, &Form1::Commandqspps_Click);
    connect(PictureOption->CommandAddPaper, &QPushButton::clicked, this,
            [this] { editUserPaper(-1); });
    connect(PictureOption->CommandChangePaper, &QPushButton::clicked, this,
            [this] { editUserPaper(m_layout->paperIndex()); });
    // Changing is allowed only for a paper the user added. The check runs now and again on every
    // paperChanged. With the panel as context object, the connection ends when the panel is
    // destroyed.
    const auto followPaper = [this] {
        PictureOption->CommandChangePaper->setEnabled(
            m_layout->papers().isUserPaper(m_layout->paperIndex()));
    };
    connect(m_layout, &Layout::paperChanged, PictureOption, followPaper);
    followPaper();
    return PictureOption;
}

void Form1::editUserPaper(int paper)
{
    // Window-modal, without a loop of its own: the window keeps painting behind it.
    auto *dialog = new UserPaperDialog(m_layout->papers(), paper, this);
    // Deletes itself once closed, so the lambda below may use the pointer only while the dialog is
    // alive, which covers the accepted signal.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // A negative paper() chooses nothing; otherwise the accepted paper becomes the layout's
        // current one.
        if (dialog->paper() >= 0)
            m_layout->setPaper(dialog->paper());
    });
    // open() returns at once; the result comes only through the accepted signal.
    dialog->open();
}

AdjustPanel *Form1::adjustPanel()
{
    if (PictureAdjust)
        return PictureAdjust;
    // Built on first use from the layout's paper corrections and per-printer corrections.
    PictureAdjust = new AdjustPanel(m_layout->corrections(), m_layout->printerCorrections(), this);
    // The marker starts on the row of the paper now in use.
    PictureAdjust->moveMarkerToRow(m_layout->paperIndex());
    // Its close button becomes entry 9, which hides the panel and shows highlight 3.
    connectOptionButton(9, PictureAdjust->CommandOption9);
    trackHover(PictureAdjust->LabelVVer3, false);
    connect(PictureAdjust->CommandTestPrint, &QPushButton::clicked, this,
            [this] { printCalibrationSheet(); });
    connect(PictureAdjust->CommandScanSheet, &QPushButton::clicked, this,
            [this] { readSheetFromScanner(); });
    connect(PictureAdjust->CommandPhotoSheet, &QPushButton::clicked, this,
            [this] { readSheetFromPhoto(); });
    return PictureAdjust;
}

void Form1::CommandAdjust_Click()
{
    // The two panels' right edges line up; the adjustment panel is centred vertically.
    const SettingsPanel *settings = settingsPanel();
    AdjustPanel *adjust = adjustPanel();
    // Example: a settings panel at x 300 and 400 wide, with an adjustment panel 500 wide, gives
    // left 300 + 400 − 500 = 200.
    const int left = settings->x() + settings->width() - adjust->width();
    // Example: a window 700 high and a panel 300 high give top (700 − 300) / 2 = 200.
    const int top = (height() - adjust->height()) / 2;
    adjust->move(left, top);
    // Opens on the set the print dialog's printer prints with: its own, or the shared one,
    // so that typing without choosing a printer edits what it always edited.
    const QString printer = currentPrinterIdentity();
    // An empty name selects the shared set. A printer's own name is passed only when it already
    // has corrections of its own.
    adjust->setPrinters(PrinterChoices::correctionPrinters(),
                        m_layout->printerCorrections().own(printer) ? printer : QString());
    adjust->show();
    adjust->raise();
    // The paper index is clamped to the panel's rows: -1 focuses row 0, and any paper past
    // FurtherRow focuses that last row.
    adjust->TextPt[qBound(0, m_layout->paperIndex(), AdjustPanel::FurtherRow)]->setFocus(
        Qt::OtherFocusReason);
}

// The print dialog's printer, or the one it would start with.
QString Form1::currentPrinterIdentity() const
{
    // While the print dialog exists, its printer is the answer.
    if (formPrt)
        return formPrt->printerIdentity();
    // The data folder is passed only when it is usable; otherwise an empty string.
    return PrinterChoices::startingPrinterIdentity(
        m_session->dataFolderUsable() ? m_session->dataFolder() : QString());
}

void Form1::OpenManual()
{
    m_launcher.openManual();
}

void Form1::OpenHomePage()
{
    m_launcher.openHomePage();
}

void Form1::LaunchSibling(SiblingPrograms::Which which)
{
    m_launcher.launchSibling(which);
}

void Form1::Commandqspps_Click()
{
    m_launcher.startPrinterSettingsTool();
}

void Form1::trackHover(QWidget *widget, bool showsMask)
{
    widget->setMouseTracking(true);
    // The property marks the widget as watched; its value chooses between showing and hiding the
    // highlight in eventFilter.
    widget->setProperty("pelmoShowsMask", showsMask);
    widget->installEventFilter(this);
}

// A move that a child ignored travels on to its parent; only a move over the
// surface's own background counts as being on it.
static bool startedOnChild(QWidget *surface, QEvent *event)
{
    // The move's position is in the surface's own coordinates, which is what childAt expects.
    const auto *move = static_cast<QMouseEvent *>(event);
    // Non-null means the point lies over a child, so the move is not on the surface's background.
    return surface->childAt(move->position().toPoint()) != nullptr;
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // Only pointer moves and entries matter; every other event passes straight on.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Widgets without the property were never passed to trackHover and are left alone.
        if (widget && widget->property("pelmoShowsMask").isValid()) {
            // A button shows its highlight on entry or on any move. A surface hides it only on a
            // move over its own background, never on mere entry.
            if (widget->property("pelmoShowsMask").toBool())
                showHoverMaskFor(widget);
            else if (event->type() == QEvent::MouseMove && !startedOnChild(widget, event))
                hideHoverMask();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::showHoverMaskFor(QWidget *button)
{
    // A watched button with no matching entry keeps mask 0, the window's own highlight.
    int mask = 0;
    for (const ToolbarButton &spec : toolbarButtons()) {
        if (CommandOption[spec.index] == button)
            mask = spec.hoverMask;
    }
    // Only a different highlight is hidden first. The same one is simply moved to the new button.
    if (HoverMask *shown = ShapeCMask(m_hoverMask); mask != m_hoverMask && shown)
        shown->hide();
    m_hoverMask = mask;
    HoverMask *shape = ShapeCMask(mask);
    // The highlight takes the button's rectangle, then is shown and raised above it.
    shape->setGeometry(button->geometry());
    shape->show();
    shape->raise();
}

// The pointer left the window, perhaps straight from a button: no move over the
// window's background comes to take the highlight away.
void Form1::leaveEvent(QEvent *event)
{
    // Hides the highlight whether or not a button had shown one.
    hideHoverMask();
    QWidget::leaveEvent(event);
}

void Form1::hideHoverMask()
{
    // Null when the current highlight belongs to a panel not yet built, and then there is nothing
    // to hide.
    if (HoverMask *shown = ShapeCMask(m_hoverMask))
        shown->hide();
}

HoverMask *Form1::ShapeCMask(int index) const
{
    // Values 1 and 3 give a panel's mask only while that panel exists. Any other value gives null,
    // which every caller checks before use, except showHoverMaskFor.
    switch (index) {
    case 0:
        return m_windowMask;
    case 1:
        return PictureOption ? PictureOption->ShapeCMask1 : nullptr;
    case 3:
        return PictureAdjust ? PictureAdjust->ShapeCMask3 : nullptr;
    default:
        return nullptr;
    }
}
