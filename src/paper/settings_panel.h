#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class PictureButton;
class HoverMask;

// The settings panel: a title strip with its close button, the explanation, the
// button that opens the per-paper adjustments and those that add a paper of the user's
// own or change the one chosen.
class SettingsPanel : public QFrame
{
    Q_OBJECT

  public:
    explicit SettingsPanel(QWidget *parent);

    QLabel *LabelVVer1 = nullptr;
    PictureButton *CommandOption6 = nullptr;
    QLabel *LabelF0 = nullptr;
    QPushButton *CommandAdjust = nullptr;
    QPushButton *Commandqspps = nullptr;
    QPushButton *CommandAddPaper = nullptr;
    // Enabled while the chosen paper is one of the user's.
    QPushButton *CommandChangePaper = nullptr;
    HoverMask *ShapeCMask1 = nullptr;
};
