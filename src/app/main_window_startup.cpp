// Start-up, shutdown, the toolbar dispatch and the hover highlight of the main window.
#include "app/app_texts.h"
#include "app/main_window.h"
#include "app/saved_files.h"
#include "base/data_folder.h"
#include "base/number_rules.h"
#include "base/units.h"
#include "paper/adjust_panel.h"
#include "paper/paper_catalogue.h"
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "picture/preview_area.h"
#include "widgets/desktop.h"
#include "widgets/first_paint_watch.h"
#include "widgets/hover_mask.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdio>

using NumberRules::formatPattern;

void Form1::load()
{
    HookMainWindow();
    InitDataFolder();
    // A stop asked for while a start-up message was open has ended the program already.
    if (m_unloaded)
        return;
    // No application display name: Qt would append it to every other window's title
    // ("印刷 — Pelmora..."). The desktop entry matches through the desktop file name.

    Label1->setText(QString());
    Labelqqq->setText(QString());
    LabelPicsize[0]->setText(QString());
    LabelPicsize[1]->setText(QString());

    fillMagnificationList();
    selectMagnification(8);
    fillPaperList();
    selectPaper(0);
    resetAdjustments();

    LabelVVer0->setText(QStringLiteral("Ver. ") + QString::number(AppTexts::MajorVersion) + u'.' +
                        formatPattern(AppTexts::MinorVersion, QStringLiteral("00")) +
                        QStringLiteral("     "));

    LoadSettings();
    handleStartArgument();
    if (m_unloaded)
        return;

    // What the first frame does not need waits until it has been painted, or a moment
    // when the window is never painted (started minimized).
    auto *firstPaint =
        new FirstPaintWatch(this, [this] { QTimer::singleShot(0, this, &Form1::finishStartup); });
    QTimer::singleShot(FirstPaintWatch::FallbackMs, firstPaint, &FirstPaintWatch::fire);
}

void Form1::finishStartup()
{
    if (m_unloaded)
        return;
    m_firstFramePainted = true;
    startFullRead();
    startHandoverServer();
    // Taking the save lock syncs a file to disk: not before the first frame.
    if (m_dataFolderUsable)
        SavedFiles::removeLeftovers(m_dataFolder, m_startedAt);
}

void Form1::InitDataFolder()
{
    m_dataFolder = DataFolder::forProgramFolder(m_options.programFolder);

    const QFileInfo info(m_dataFolder);
    if (info.isDir()) {
        m_dataFolderUsable = true;
        return;
    }
    // On Linux the data location itself may not exist yet on a fresh account.
    m_dataFolderUsable = !info.exists() && QDir().mkpath(m_dataFolder);
    if (!m_dataFolderUsable) {
        message(
            QMessageBox::Warning,
            QStringLiteral("データフォルダを作成できません。\n%1\n\n設定を保存せずに起動します。")
                .arg(QDir::toNativeSeparators(m_dataFolder)),
            AppTexts::WindowCaption);
    }
}

void Form1::fillMagnificationList()
{
    // A single-precision counter: its accumulated error stops it just above 2.1.
    for (float m = 0.2f; m <= 2.1f; m += 0.1f)
        ComboIbai->addItem(formatPattern(m, QStringLiteral("0.0")));
}

void Form1::fillPaperList()
{
    ComboP->addItems(PaperCatalogue::records());
    // A screen reader reads the name and the size, not the record's columns.
    for (int i = 0; i < ComboP->count(); ++i)
        ComboP->setItemData(i, PaperCatalogue::spokenName(ComboP->itemText(i)),
                            Qt::AccessibleTextRole);
}

void Form1::resetAdjustments()
{
    for (int i = 0; i < adjustedPaperCount(); ++i) {
        m_corrections.setRowName(i, PaperCatalogue::rowName(ComboP->itemText(i)));
        for (int column = 0; column < PaperCorrections::Columns; ++column)
            m_corrections.setText(i, column, QStringLiteral("0"));
    }
}

int Form1::adjustedPaperCount() const
{
    return int(qMin<qsizetype>(ComboP->count(), PaperCorrections::Rows));
}

void Form1::queryUnload(Ending ending)
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    UnhookMainWindow();
    if (!SaveSettings()) {
        // Said once, so the next start showing an older state is no surprise.
        const QString text = QStringLiteral("設定を保存できませんでした: ") + m_saveError;
        if (ending == Ending::WindowClosed)
            message(QMessageBox::Warning, text, AppTexts::WindowCaption);
        else
            std::fprintf(stderr, "pelmo: %s\n", qPrintable(text));
    }
    // Ends at once: no further events of this window or the print dialog run.
    QCoreApplication::exit(0);
}

void Form1::closeEvent(QCloseEvent *event)
{
    queryUnload();
    event->accept();
}

void Form1::selectPaper(int index)
{
    if (ComboP->currentIndex() == index)
        ComboP_Click();
    else
        ComboP->setCurrentIndex(index);
}

void Form1::selectMagnification(int index)
{
    if (ComboIbai->currentIndex() == index)
        ComboIbai_Click();
    else
        ComboIbai->setCurrentIndex(index);
}

void Form1::connectControls()
{
    for (int i = 0; i < int(CommandOption.size()); ++i) {
        if (CommandOption[i])
            connectOptionButton(i, CommandOption[i]);
    }
    for (PictureButton *button : Command1) {
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { Command1_Click(button->index); });
        trackHover(button, true);
    }
    for (QWidget *surface :
         std::initializer_list<QWidget *>{this, Label3, LabelVVer0, Picture1,
                                          Picture1->imageSource(), Picture2, Picture2->canvas()})
        trackHover(surface, false);

    connect(ComboP, &QComboBox::currentIndexChanged, this, [this] { ComboP_Click(); });
    connect(ComboIbai, &QComboBox::currentIndexChanged, this, [this] { ComboIbai_Click(); });
    // Picking the item that was selected before a typed magnification brings it back.
    connect(ComboIbai, &QComboBox::activated, this, [this](int index) {
        if (m_magnification != ComboIbai->itemText(index))
            ComboIbai_Click();
    });
    connect(ComboIbai->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { setMagnificationText(ComboIbai->lineEdit()->text()); });
    connect(CommandFit, &QAbstractButton::clicked, this, [this] {
        hideHoverMask();
        FitToPaper();
    });
    for (LimitedLineEdit *box : TextImg1Ichi)
        connect(box, &QLineEdit::textChanged, this,
                [this, box] { TextImg1Ichi_Change(box->index); });
    // The current paper's row of corrections is mirrored into the working values.
    connect(&m_corrections, &PaperCorrections::changed, this, [this](int row, int column) {
        if (row == ComboP->currentIndex())
            TextIchi[column]->setText(m_corrections.text(row, column));
    });
    connectPictureHandlers();
}

void Form1::connectOptionButton(int index, PictureButton *button)
{
    CommandOption[index] = button;
    button->index = index;
    button->setObjectName(QStringLiteral("CommandOption%1").arg(index));
    connect(button, &QAbstractButton::clicked, this,
            [this, button] { CommandOption_Click(button->index); });
    trackHover(button, true);
}

void Form1::CommandOption_Click(int index)
{
    hideHoverMask();
    switch (index) {
    case 0:
        settingsPanel()->setVisible(PictureOption->isHidden());
        if (PictureOption->isVisible())
            PictureOption->raise();
        if (PictureAdjust && PictureAdjust->isVisible())
            PictureAdjust->raise();
        break;
    case 1:
        OpenManual();
        break;
    case 2:
        OpenHomePage();
        break;
    case 3:
        OpenPictureFile();
        break;
    case 4:
        printCommand();
        break;
    case 5:
        LaunchSibling(SiblingPrograms::Tessil);
        break;
    case 6:
        if (PictureOption)
            PictureOption->hide();
        break;
    case 7:
        LaunchSibling(SiblingPrograms::Corvad);
        break;
    case 8:
        LaunchSibling(SiblingPrograms::Hollin);
        break;
    case 9:
        if (PictureAdjust)
            PictureAdjust->hide();
        break;
    default:
        break;
    }
}

void Form1::CommandAdjust_Click()
{
    // The two panels' right edges line up; the adjustment panel is centred vertically.
    const SettingsPanel *settings = settingsPanel();
    AdjustPanel *adjust = adjustPanel();
    const int left = settings->x() + settings->width() - adjust->width();
    const int top = (height() - adjust->height()) / 2;
    adjust->move(left, top);
    adjust->show();
    adjust->raise();
    adjust->TextPt[qMax(0, ComboP->currentIndex())]->setFocus(Qt::OtherFocusReason);
}

void Form1::ApplyPaperAdjust()
{
    const int i = ComboP->currentIndex();
    if (i < 0 || i >= PaperCorrections::Rows)
        return;
    for (int column = 0; column < PaperCorrections::Columns; ++column)
        TextIchi[column]->setText(m_corrections.text(i, column));
}

void Form1::trackHover(QWidget *widget, bool showsMask)
{
    widget->setMouseTracking(true);
    widget->setProperty("pelmoShowsMask", showsMask);
    widget->installEventFilter(this);
}

// A move that a child ignored travels on to its parent; only a move over the
// surface's own background counts as being on it.
static bool startedOnChild(QWidget *surface, QEvent *event)
{
    const auto *move = static_cast<QMouseEvent *>(event);
    return surface->childAt(move->position().toPoint()) != nullptr;
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->property("pelmoShowsMask").isValid()) {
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
    int mask = 0;
    if (button == CommandOption[6])
        mask = 1;
    else if (button == CommandOption[9])
        mask = 3;
    if (mask != m_hoverMask && ShapeCMask[m_hoverMask])
        ShapeCMask[m_hoverMask]->hide();
    m_hoverMask = mask;
    HoverMask *shape = ShapeCMask[mask];
    shape->setGeometry(button->geometry());
    shape->show();
    shape->raise();
}

void Form1::hideHoverMask()
{
    if (ShapeCMask[m_hoverMask])
        ShapeCMask[m_hoverMask]->hide();
}

QMessageBox::StandardButton Form1::message(QMessageBox::Icon icon, const QString &text,
                                           const QString &title,
                                           QMessageBox::StandardButtons buttons)
{
    return m_desktop.ask(this, icon, text, title, buttons);
}
