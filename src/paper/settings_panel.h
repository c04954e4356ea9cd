#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class PictureButton;
class HoverMask;

// The settings panel: a title strip with its close button, the explanation and the
// button that opens the per-paper adjustments.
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
    HoverMask *ShapeCMask1 = nullptr;
};
