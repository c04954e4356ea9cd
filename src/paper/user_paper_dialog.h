#pragma once

#include <QDialog>

class PaperList;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "用紙を追加": a paper of the user's own, by its name, size, flap and whether it lies
// landscape; opened on one of the user's papers it changes or removes that one.
class UserPaperDialog : public QDialog
{
    Q_OBJECT

  public:
    // editing: the user's paper to change, -1 to add one.
    UserPaperDialog(PaperList &papers, int editing, QWidget *parent);

    // The paper added or changed once accepted; -1 when it was removed.
    int paper() const { return m_paper; }

    QLineEdit *TextPaperName = nullptr;
    QSpinBox *SpinPaperWidth = nullptr;
    QSpinBox *SpinPaperHeight = nullptr;
    QSpinBox *SpinPaperFlap = nullptr;
    QRadioButton *OptionPortrait = nullptr;
    QRadioButton *OptionLandscape = nullptr;
    // Why the paper cannot be kept, in red; empty while it can.
    QLabel *LabelPaperProblem = nullptr;
    QPushButton *CommandPaperOk = nullptr;
    QPushButton *CommandPaperRemove = nullptr; // only while changing one

  private:
    void keep();

    PaperList &m_papers;
    int m_editing;
    int m_paper = -1;
};
