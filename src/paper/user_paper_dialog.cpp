/*
 * Shows a dialog that adds a paper of the user's own to a PaperList, or changes or removes an
 * existing one. The constructor settles the mode once: an index that isUserPaper rejects becomes
 * -1, meaning add, and the fields start from that paper or from defaults. OK runs keep(), which
 * builds a UserPaper from the fields and lets the list name a problem. Only when there is none
 * does it add or change the paper and accept. The remove button removes the paper and accepts.
 * After acceptance, paper() gives the resulting index, or -1 after a removal.
 */
#include "paper/user_paper_dialog.h"

#include "paper/paper_list.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The range is set before the value, so a stored size outside it is shown clamped: a flap of 120
// mm opens as 99.
QSpinBox *millimetres(int minimum, int maximum, int value, const QString &name, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" mm"));
    box->setAccessibleName(name);
    return box;
}

} // namespace

// An index the list does not count as the user's, such as -1 or a listed paper, turns the dialog
// into adding.
UserPaperDialog::UserPaperDialog(PaperList &papers, int editing, QWidget *parent)
    : QDialog(parent), m_papers(papers), m_editing(papers.isUserPaper(editing) ? editing : -1)
{
    setObjectName(QStringLiteral("UserPaperDialog"));
    // With no such paper, the fields start at 100 x 148 mm, no flap, portrait.
    const UserPaper shown =
        papers.userPaper(m_editing).value_or(UserPaper{QString(), 100, 148, 0, false});
    setWindowTitle(m_editing < 0 ? QStringLiteral("用紙を追加") : QStringLiteral("用紙を変更"));

    TextPaperName = new QLineEdit(shown.name, this);
    TextPaperName->setObjectName(QStringLiteral("TextPaperName"));
    TextPaperName->setMaxLength(6);
    TextPaperName->setAccessibleName(QStringLiteral("用紙の名前"));
    // Paper sizes fit the list's three digits; the flap its two.
    SpinPaperWidth = millimetres(20, 999, shown.widthMm, QStringLiteral("幅"), this);
    SpinPaperWidth->setObjectName(QStringLiteral("SpinPaperWidth"));
    SpinPaperHeight = millimetres(20, 999, shown.heightMm, QStringLiteral("高さ"), this);
    SpinPaperHeight->setObjectName(QStringLiteral("SpinPaperHeight"));
    SpinPaperFlap = millimetres(0, 99, shown.flapMm, QStringLiteral("ふたの長さ"), this);
    SpinPaperFlap->setObjectName(QStringLiteral("SpinPaperFlap"));
    SpinPaperFlap->setToolTip(
        QStringLiteral("封筒のふたを開いて印刷するときの、ふたの長さです。ふたがなければ 0"));
    OptionPortrait = new QRadioButton(QStringLiteral("縦"), this);
    OptionPortrait->setObjectName(QStringLiteral("OptionPortrait"));
    OptionLandscape = new QRadioButton(QStringLiteral("横"), this);
    OptionLandscape->setObjectName(QStringLiteral("OptionLandscape"));
    (shown.landscape ? OptionLandscape : OptionPortrait)->setChecked(true);

    auto *orientation = new QHBoxLayout;
    orientation->addWidget(OptionPortrait);
    orientation->addWidget(OptionLandscape);
    orientation->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("名前（6文字まで）"), TextPaperName);
    form->addRow(QStringLiteral("幅"), SpinPaperWidth);
    form->addRow(QStringLiteral("高さ"), SpinPaperHeight);
    form->addRow(QStringLiteral("ふた"), SpinPaperFlap);
    form->addRow(QStringLiteral("向き"), orientation);

    LabelPaperProblem = new QLabel(this);
    LabelPaperProblem->setObjectName(QStringLiteral("LabelPaperProblem"));
    LabelPaperProblem->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    LabelPaperProblem->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(this);
    CommandPaperOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CommandPaperOk->setObjectName(QStringLiteral("CommandPaperOk"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    if (m_editing >= 0) {
        CommandPaperRemove =
            buttons->addButton(QStringLiteral("この用紙を削除"), QDialogButtonBox::DestructiveRole);
        CommandPaperRemove->setObjectName(QStringLiteral("CommandPaperRemove"));
        // Removal also sets m_paper to -1 so the caller can tell it from a change.
        connect(CommandPaperRemove, &QPushButton::clicked, this, [this] {
            m_papers.removeUserPaper(m_editing);
            m_paper = -1;
            accept();
        });
    }
    // The accept-role button is tied only to keep(), not to the box's accepted signal, so the
    // dialog stays open while the paper has a problem.
    connect(CommandPaperOk, &QPushButton::clicked, this, &UserPaperDialog::keep);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LabelPaperProblem);
    layout->addWidget(buttons);
}

void UserPaperDialog::keep()
{
    const UserPaper paper{TextPaperName->text(), SpinPaperWidth->value(), SpinPaperHeight->value(),
                          SpinPaperFlap->value(), OptionLandscape->isChecked()};
    const QString problem = m_papers.problemWith(paper, m_editing);
    // Set every time, so a problem shown earlier clears once the fields pass.
    LabelPaperProblem->setText(problem);
    if (!problem.isEmpty())
        return;
    if (m_editing < 0) {
        m_paper = m_papers.addUserPaper(paper);
    } else {
        m_papers.changeUserPaper(m_editing, paper);
        // A change keeps the paper at its index; an addition takes whatever index the list
        // returns.
        m_paper = m_editing;
    }
    accept();
}
