/*
 * Builds the settings panel as a bordered frame that paints its own background, tracks the mouse
 * without a pressed button and is placed through twipsRect. Its children are a title strip, a
 * picture button at the strip's right end, an explanation label and four push buttons that share
 * one left edge and width, with a HoverMask added last. The constructor leaves the panel hidden,
 * the change-paper button disabled and the printer button hidden, and nothing here shows or
 * enables them.
 */
#include "paper/settings_panel.h"

#include "base/units.h"
#include "widgets/hover_mask.h"
#include "widgets/panel_style.h"
#include "widgets/picture_button.h"

#include <QLabel>
#include <QPushButton>

using Units::twipsRect;

SettingsPanel::SettingsPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PictureOption"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setGeometry(twipsRect(10560, 1800, 4575, 3375));

    LabelVVer1 = PanelStyle::titleStrip(QStringLiteral("　設　定"), QRect(0, 0, 4560, 720), this);
    LabelVVer1->setObjectName(QStringLiteral("LabelVVer1"));
    CommandOption6 =
        new PictureButton(QStringLiteral(":/icons/close.png"), QStringLiteral("閉じる"), this);
    CommandOption6->setGeometry(twipsRect(3840, 0, 720, 720));

    LabelF0 = PanelStyle::label(QStringLiteral("各用紙ごとに印刷位置の調節を設定できます"), 600,
                                1200, this);
    CommandAdjust = new QPushButton(QStringLiteral("各用紙の印刷位置調節"), this);
    CommandAdjust->setObjectName(QStringLiteral("CommandAdjust"));
    CommandAdjust->setGeometry(twipsRect(1080, 1560, 2415, 375));
    CommandAddPaper = new QPushButton(QStringLiteral("用紙を追加…"), this);
    CommandAddPaper->setObjectName(QStringLiteral("CommandAddPaper"));
    CommandAddPaper->setToolTip(
        QStringLiteral("一覧にない用紙や封筒を、大きさを指定して追加します"));
    CommandAddPaper->setGeometry(twipsRect(1080, 2100, 2415, 375));
    CommandChangePaper = new QPushButton(QStringLiteral("追加した用紙を変更…"), this);
    CommandChangePaper->setObjectName(QStringLiteral("CommandChangePaper"));
    CommandChangePaper->setToolTip(
        QStringLiteral("選んでいる追加した用紙の大きさを変えるか、一覧から削除します"));
    CommandChangePaper->setGeometry(twipsRect(1080, 2580, 2415, 375));
    // Starts disabled and the constructor never enables it, so code outside it has to once a paper
    // of the user's own is chosen.
    CommandChangePaper->setEnabled(false);
    Commandqspps = new QPushButton(QStringLiteral("プリンタの設定"), this);
    Commandqspps->setObjectName(QStringLiteral("Commandqspps"));
    Commandqspps->setToolTip(QStringLiteral("プリンタの設定をします"));
    Commandqspps->setGeometry(twipsRect(1080, 2760, 2415, 375));
    Commandqspps->hide();

    // Created after every other child, so as a later sibling it stacks above them.
    ShapeCMask1 = new HoverMask(this);
    hide();
}
