#include "paper/adjust_panel.h"

#include "base/units.h"
#include "paper/paper_catalogue.h"
#include "paper/paper_corrections.h"
#include "widgets/fonts.h"
#include "widgets/hover_mask.h"
#include "widgets/limited_line_edit.h"
#include "widgets/panel_style.h"
#include "widgets/picture_button.h"
#include "widgets/text_fit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

using Units::twipsRect;

AdjustPanel::AdjustPanel(PaperCorrections &corrections, QWidget *parent)
    : QFrame(parent), m_corrections(corrections)
{
    setObjectName(QStringLiteral("PictureAdjust"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    setGeometry(twipsRect(10560, 3960, 6015, 6975));

    buildTitleStrip();
    buildHeadings();
    for (int i = 0; i < Rows; ++i)
        buildRow(i);
    buildTestPrintButton();
    buildMarker();
    ShapeCMask3 = new HoverMask(this);
    hide();

    showAndEditCorrections();
}

void AdjustPanel::buildTitleStrip()
{
    LabelVVer3 = PanelStyle::titleStrip(QStringLiteral("　各用紙の印刷位置調節の設定"),
                                        QRect(0, 0, 6000, 720), this);
    LabelVVer3->setObjectName(QStringLiteral("LabelVVer3"));
    // The red note lies on the strip's lower half: the title keeps to its upper half.
    LabelVVer3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelVVer3->setContentsMargins(0, 3, 0, 0);
    CommandOption9 =
        new PictureButton(QStringLiteral(":/icons/close.png"), QStringLiteral("閉じる"), this);
    CommandOption9->setGeometry(twipsRect(5280, 0, 720, 720));
}

// The unit note and the column headings.
void AdjustPanel::buildHeadings()
{
    QLabel *note =
        PanelStyle::label(QStringLiteral("※単位はmmで指定します。(-)～(+)mm"), 1440, 480, this);
    note->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    // Tall enough for the ink of its letters: in some fonts the parentheses and "～"
    // reach below the descent the label's size hint allows for.
    const QFontMetrics metrics(note->font());
    const int below = qMax(metrics.descent(), metrics.boundingRect(note->text()).bottom() + 1);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->resize(note->width(), qMax(note->height(), metrics.ascent() + below + 1));
    // Each heading stays within its column's pitch, clear of the next heading.
    const int columnPitch = Units::twipsToWholePixels(3480 - 2400) - 2;
    TextFit::shrinkToWidth(PanelStyle::label(QStringLiteral("全体（縦方向）"), 2400, 840, this),
                           columnPitch);
    TextFit::shrinkToWidth(PanelStyle::label(QStringLiteral("全体（横方向）"), 3480, 840, this),
                           columnPitch);
    QLabel *senderHeading = PanelStyle::label(QStringLiteral("差出人（縦方向）"), 4560, 840, this);
    TextFit::shrinkToWidth(senderHeading, columnPitch);
    senderHeading->hide();
}

// One paper's row: its name, its three correction boxes and its "上下反転" box.
void AdjustPanel::buildRow(int row)
{
    const int top = rowTopTwips(row);
    LabelPName[row] = new QLabel(this);
    LabelPName[row]->setObjectName(QStringLiteral("LabelPName%1").arg(row));
    LabelPName[row]->setGeometry(twipsRect(480, top, 1695, 255));
    LabelPName[row]->setFrameShape(QFrame::Box);
    LabelPName[row]->setFont(Fonts::fixedGothic(9));
    TextFit::shrinkToFit(LabelPName[row]);
    const auto correctionBox = [&](int left, const QString &name) {
        auto *edit = new LimitedLineEdit(3, this);
        edit->index = row;
        edit->setObjectName(name.arg(row));
        edit->setGeometry(twipsRect(left, top, 975, 270));
        TextFit::shrinkToFit(edit);
        return edit;
    };
    TextPt[row] = correctionBox(2400, QStringLiteral("TextPt%1"));
    TextPy[row] = correctionBox(3480, QStringLiteral("TextPy%1"));
    TextPs[row] = correctionBox(4560, QStringLiteral("TextPs%1"));
    TextPs[row]->hide();
    CheckUpsideDown[row] = new QCheckBox(QStringLiteral("上下反転"), this);
    CheckUpsideDown[row]->setObjectName(QStringLiteral("CheckUpsideDown%1").arg(row));
    CheckUpsideDown[row]->setGeometry(twipsRect(4560, top, 1395, 270));
    CheckUpsideDown[row]->setToolTip(
        QStringLiteral("プリンタがこの用紙を上下逆に送るときに選びます。"
                       "テスト印刷の「上」の印が用紙の下に出たら選んでください"));
    QFont checkFont = CheckUpsideDown[row]->font();
    checkFont.setPixelSize(11);
    CheckUpsideDown[row]->setFont(checkFont);
}

void AdjustPanel::buildTestPrintButton()
{
    CommandTestPrint = new QPushButton(QStringLiteral("テスト印刷"), this);
    CommandTestPrint->setObjectName(QStringLiteral("CommandTestPrint"));
    CommandTestPrint->setAccessibleName(QStringLiteral("印刷位置のテスト印刷"));
    CommandTestPrint->setToolTip(
        QStringLiteral("選んでいる用紙に、位置を測るための印と目盛りを印刷します"));
    CommandTestPrint->setGeometry(twipsRect(4560, 750, 1335, 300));
    CommandTestPrint->setAutoDefault(false);
}

// The "*" beside the current paper's row.
void AdjustPanel::buildMarker()
{
    LabelAdjust = new QLabel(QStringLiteral("*"), this);
    LabelAdjust->setObjectName(QStringLiteral("LabelAdjust"));
    LabelAdjust->setFont(Fonts::proportionalGothic(12));
    LabelAdjust->setAttribute(Qt::WA_TranslucentBackground);
    LabelAdjust->adjustSize();
    moveMarkerToRow(0);
}

// The boxes show the corrections as they stand and store what the user types; a change
// made elsewhere shows in them.
void AdjustPanel::showAndEditCorrections()
{
    for (int i = 0; i < Rows; ++i) {
        showRowName(i);
        for (int column = 0; column < PaperCorrections::Columns; ++column) {
            LimitedLineEdit *edit = box(i, column);
            showCorrection(i, column);
            connect(edit, &QLineEdit::textChanged, this, [this, edit, i, column] {
                const QScopedValueRollback<LimitedLineEdit *> storing(m_storing, edit);
                m_corrections.setText(i, column, edit->text());
            });
            connect(edit, &LimitedLineEdit::focusGained, edit, [edit] { edit->selectAll(); });
        }
    }
    for (int i = 0; i < Rows; ++i) {
        CheckUpsideDown[i]->setChecked(m_corrections.upsideDown(i));
        connect(CheckUpsideDown[i], &QCheckBox::toggled, this,
                [this, i](bool on) { m_corrections.setUpsideDown(i, on); });
    }
    connect(&m_corrections, &PaperCorrections::upsideDownChanged, this,
            [this](int row) { CheckUpsideDown[row]->setChecked(m_corrections.upsideDown(row)); });
    connect(&m_corrections, &PaperCorrections::changed, this, &AdjustPanel::showCorrection);
    connect(&m_corrections, &PaperCorrections::rowNameChanged, this, &AdjustPanel::showRowName);
}

LimitedLineEdit *AdjustPanel::box(int row, int column) const
{
    const std::array<LimitedLineEdit *, PaperCorrections::Columns> boxes = {
        TextPt[row], TextPy[row], TextPs[row]};
    return boxes[column];
}

// A "," typed into a box comes back as the stored "." where it was typed; a value the
// program sets (a restore) shows from its start.
void AdjustPanel::showCorrection(int row, int column)
{
    LimitedLineEdit *edit = box(row, column);
    const QString text = m_corrections.text(row, column);
    if (edit->text() == text)
        return;
    if (edit == m_storing)
        edit->correctTyping(text);
    else
        edit->showValue(text);
}

void AdjustPanel::showRowName(int row)
{
    const QString name = m_corrections.rowName(row);
    LabelPName[row]->setText(name);
    const QString spoken = PaperCatalogue::unpadded(name);
    TextPt[row]->setAccessibleName(spoken + QStringLiteral(" 縦方向調節(mm)"));
    TextPy[row]->setAccessibleName(spoken + QStringLiteral(" 横方向調節(mm)"));
    TextPs[row]->setAccessibleName(spoken + QStringLiteral(" 差出人縦方向調節(mm)"));
    CheckUpsideDown[row]->setAccessibleName(spoken + QStringLiteral(" 上下反転"));
}

void AdjustPanel::moveMarkerToRow(int row)
{
    LabelAdjust->move(twipsRect(240, 0, 0, 0).x(), LabelPName[qBound(0, row, Rows - 1)]->y());
}
