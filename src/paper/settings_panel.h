#pragma once

#include <QFrame>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class PictureButton;
class HoverMask;

// The settings panel: a title strip with its close button, the explanation, the
// button that opens the per-paper adjustments and the hidden working boxes.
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
    std::array<QLineEdit *, 4> TextIchi{};
    HoverMask *ShapeCMask1 = nullptr;
};
