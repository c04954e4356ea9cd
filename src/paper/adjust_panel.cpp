/*
 * Builds and drives the framed panel where each paper row's position corrections, upside-down box
 * and scale boxes are edited, either for the shared set or for one printer's own set chosen from
 * the list on the title strip. The constructor builds every widget first; editCorrections() then
 * wires the boxes to store typing, and setPrinters() fills the list and calls choosePrinter().
 * choosePrinter() records m_chosen, followShownSet() rewires the boxes to whichever set shown()
 * returns, and showSet() repaints every row. Rows before FurtherRow hold the paper of their own
 * index, while the FurtherRow row holds m_further, which moveMarkerToRow() sets. A printer's first
 * edit goes through editable(), which copies the shared set into a new own set.
 */
#include "paper/adjust_panel.h"

#include "base/units.h"
#include "paper/paper_catalogue.h"
#include "paper/paper_corrections.h"
#include "paper/printer_corrections.h"
#include "widgets/fonts.h"
#include "widgets/hover_mask.h"
#include "widgets/limited_line_edit.h"
#include "widgets/panel_style.h"
#include "widgets/picture_button.h"
#include "widgets/text_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

using Units::twipsRect;

namespace {

// Panel measures, twips: two scale columns beyond the "上下反転" column; the printer list
// on the title strip, right of the title; below the rows, the ways to read a printed test
// sheet back.
constexpr int PanelWidth = 7815;
constexpr int PanelHeight = 7695;
constexpr int ReadRowTop = 7260;
constexpr int ScaleAcrossLeft = 6000;
constexpr int ScaleDownLeft = 6840;
constexpr int ScaleBoxWidth = 735;
constexpr int HeadingTop = 840;
// Suffix for a saved printer that is missing from the given list; editable() strips it again
// before naming a new set.
const QString NotConnected = QStringLiteral("（未接続）");

} // namespace

AdjustPanel::AdjustPanel(PaperCorrections &shared, PrinterCorrections &printers, QWidget *parent)
    : QFrame(parent), m_shared(shared), m_printers(printers)
{
    setObjectName(QStringLiteral("PictureAdjust"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    setGeometry(twipsRect(10560, 3960, PanelWidth, PanelHeight));

    // The widgets come first, because editCorrections() connects to the boxes and setPrinters()
    // selects through ComboAdjustPrinter and repaints every row.
    buildTitleStrip();
    buildPrinterRow();
    buildHeadings();
    for (int i = 0; i < Rows; ++i)
        buildRow(i);
    buildMarker();
    ShapeCMask3 = new HoverMask(this);
    hide();

    editCorrections();
    // With no printers given, the list holds only the shared entry, which gets chosen, so the rows
    // show and follow the shared set.
    setPrinters({}, QString());
}

void AdjustPanel::buildTitleStrip()
{
    LabelVVer3 = PanelStyle::titleStrip(QStringLiteral("　各用紙の印刷位置調節の設定"),
                                        QRect(0, 0, PanelWidth - 15, 720), this);
    LabelVVer3->setObjectName(QStringLiteral("LabelVVer3"));
    // The red note lies on the strip's lower half: the title keeps to its upper half.
    LabelVVer3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelVVer3->setContentsMargins(0, 3, 0, 0);
    CommandOption9 =
        new PictureButton(QStringLiteral(":/icons/close.png"), QStringLiteral("閉じる"), this);
    CommandOption9->setGeometry(twipsRect(PanelWidth - 735, 0, 720, 720));
}

// Which printer the rows are for and the way back to the shared set, on the title strip;
// the test sheet in the hidden sender column's heading.
void AdjustPanel::buildPrinterRow()
{
    ComboAdjustPrinter = new QComboBox(this);
    ComboAdjustPrinter->setObjectName(QStringLiteral("ComboAdjustPrinter"));
    ComboAdjustPrinter->setGeometry(twipsRect(3720, 60, 2280, 330));
    ComboAdjustPrinter->setAccessibleName(QStringLiteral("調節するプリンタ"));
    ComboAdjustPrinter->setToolTip(
        QStringLiteral("下の調節を使うプリンタです。プリンタ共通の調節は、自分の調節を"
                       "持たないすべてのプリンタに使われます"));
    // The item data is the printer identity, empty for the shared entry; -1 means the list has no
    // current item.
    connect(ComboAdjustPrinter, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            choosePrinter(ComboAdjustPrinter->itemData(index).toString());
    });

    CommandSharedAgain = new QPushButton(QStringLiteral("共通に戻す"), this);
    CommandSharedAgain->setObjectName(QStringLiteral("CommandSharedAgain"));
    CommandSharedAgain->setToolTip(
        QStringLiteral("このプリンタの調節を消して、プリンタ共通の調節で印刷します"));
    CommandSharedAgain->setGeometry(twipsRect(6060, 60, 960, 330));
    CommandSharedAgain->setAutoDefault(false);
    QFont small = CommandSharedAgain->font();
    small.setPixelSize(10);
    CommandSharedAgain->setFont(small);
    connect(CommandSharedAgain, &QPushButton::clicked, this, [this] {
        // Once the own set is removed, choosePrinter() finds shown() back on the shared set,
        // rewires the boxes to it, repaints them and disables this button.
        const QString printer = m_chosen;
        m_printers.removeOwn(printer);
        choosePrinter(printer);
    });

    CommandTestPrint = new QPushButton(QStringLiteral("テスト印刷"), this);
    CommandTestPrint->setObjectName(QStringLiteral("CommandTestPrint"));
    CommandTestPrint->setAccessibleName(QStringLiteral("印刷位置のテスト印刷"));
    CommandTestPrint->setToolTip(
        QStringLiteral("選んでいる用紙に、位置を測るための印と目盛りを印刷します"));
    // Placed where the hidden sender column's heading would be, below the title strip.
    CommandTestPrint->setGeometry(twipsRect(4560, 750, 1335, 300));
    CommandTestPrint->setAutoDefault(false);

    const auto readButton = [this](const QString &text, const QString &name, int left,
                                   const QString &tip) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setGeometry(twipsRect(left, ReadRowTop, 2400, 330));
        button->setAutoDefault(false);
        return button;
    };
    CommandScanSheet = readButton(
        QStringLiteral("スキャンして合わせる"), QStringLiteral("CommandScanSheet"), 2400,
        QStringLiteral("印刷したテスト印刷をスキャナで読み取り、このプリンタの調節値を求めます"));
    CommandPhotoSheet = readButton(
        QStringLiteral("写真から合わせる"), QStringLiteral("CommandPhotoSheet"), 4920,
        QStringLiteral("印刷したテスト印刷を暗い机の上で撮った写真から、このプリンタの調節値を"
                       "求めます"));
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
    // boundingRect's bottom is measured from the baseline, so bottom()+1 is how far the ink
    // reaches below it. The height becomes the ascent plus the larger of that and the descent,
    // plus one pixel, and is never less than the label already has.
    const int below = qMax(metrics.descent(), metrics.boundingRect(note->text()).bottom() + 1);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->resize(note->width(), qMax(note->height(), metrics.ascent() + below + 1));
    // Each heading stays within its column's pitch, clear of the next heading.
    const int columnPitch = Units::twipsToWholePixels(3480 - 2400) - 2;
    TextFit::shrinkToWidth(
        PanelStyle::label(QStringLiteral("全体（縦方向）"), 2400, HeadingTop, this), columnPitch);
    TextFit::shrinkToWidth(
        PanelStyle::label(QStringLiteral("全体（横方向）"), 3480, HeadingTop, this), columnPitch);
    QLabel *senderHeading =
        PanelStyle::label(QStringLiteral("差出人（縦方向）"), 4560, HeadingTop, this);
    TextFit::shrinkToWidth(senderHeading, columnPitch);
    senderHeading->hide();
    // The scale columns start 840 twips apart, so their headings get less room than the correction
    // headings.
    const int scalePitch = Units::twipsToWholePixels(ScaleDownLeft - ScaleAcrossLeft) - 2;
    TextFit::shrinkToWidth(
        PanelStyle::label(QStringLiteral("倍率 横(%)"), ScaleAcrossLeft, HeadingTop, this),
        scalePitch);
    TextFit::shrinkToWidth(
        PanelStyle::label(QStringLiteral("倍率 縦(%)"), ScaleDownLeft, HeadingTop, this),
        scalePitch);
}

// One paper's row: its name, its three correction boxes, its "上下反転" box and its two
// scale boxes.
void AdjustPanel::buildRow(int row)
{
    const int top = rowTopTwips(row);
    LabelPName[row] = new QLabel(this);
    LabelPName[row]->setObjectName(QStringLiteral("LabelPName%1").arg(row));
    LabelPName[row]->setGeometry(twipsRect(480, top, 1695, 255));
    LabelPName[row]->setFrameShape(QFrame::Box);
    LabelPName[row]->setFont(Fonts::fixedGothic(9));
    TextFit::shrinkToFit(LabelPName[row]);
    // Each box carries its row in index, and its object name gets the row number appended, as in
    // "TextPt3".
    const auto numberBox = [&](int limit, int left, int width, const QString &name) {
        auto *edit = new LimitedLineEdit(limit, this);
        edit->index = row;
        edit->setObjectName(name.arg(row));
        edit->setGeometry(twipsRect(left, top, width, 270));
        TextFit::shrinkToFit(edit);
        return edit;
    };
    TextPt[row] = numberBox(3, 2400, 975, QStringLiteral("TextPt%1"));
    TextPy[row] = numberBox(3, 3480, 975, QStringLiteral("TextPy%1"));
    TextPs[row] = numberBox(3, 4560, 975, QStringLiteral("TextPs%1"));
    // The sender box stays hidden but is wired and repainted like the other boxes.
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
    // "100.5" and "99.75" fit; the scale is a printer's own, so the shared set shows 100.
    TextScaleAcross[row] =
        numberBox(6, ScaleAcrossLeft, ScaleBoxWidth, QStringLiteral("TextScaleAcross%1"));
    TextScaleDown[row] =
        numberBox(6, ScaleDownLeft, ScaleBoxWidth, QStringLiteral("TextScaleDown%1"));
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

void AdjustPanel::setPrinters(const QList<Printer> &printers, const QString &chosen)
{
    {
        // Blocked so that clearing and refilling the list does not call choosePrinter() for each
        // item.
        const QSignalBlocker blocker(ComboAdjustPrinter);
        ComboAdjustPrinter->clear();
        ComboAdjustPrinter->addItem(QStringLiteral("プリンタ共通"), QString());
        QStringList listed;
        // Two queues of one printer both show, and edit the one set.
        for (const Printer &printer : printers) {
            // An empty identity would match the shared entry's empty data in findData(), so such a
            // printer is left out.
            if (printer.identity.isEmpty())
                continue;
            ComboAdjustPrinter->addItem(printer.name, printer.identity);
            listed << printer.identity;
        }
        // What was typed for a printer that is not connected now stays in reach.
        for (const QString &identity : m_printers.printers()) {
            // Sets saved for printers that are not given here are listed under their stored name
            // with the not-connected suffix.
            if (!listed.contains(identity))
                ComboAdjustPrinter->addItem(m_printers.name(identity) + NotConnected, identity);
        }
    }
    const int index = ComboAdjustPrinter->findData(chosen);
    // A chosen printer that is not in the list falls back to index 0, the shared entry.
    ComboAdjustPrinter->setCurrentIndex(qMax(0, index));
    // Called directly as well, because when the index stays at 0 the list emits no change and the
    // rows would keep showing the previous set.
    choosePrinter(ComboAdjustPrinter->currentData().toString());
}

QString AdjustPanel::chosenPrinter() const
{
    return m_chosen;
}

void AdjustPanel::choosePrinter(const QString &identity)
{
    m_chosen = identity;
    const int index = ComboAdjustPrinter->findData(identity);
    // Blocked so that this sync of the list does not call choosePrinter() back; an identity
    // missing from the list leaves the list as it is.
    if (index >= 0 && index != ComboAdjustPrinter->currentIndex()) {
        const QSignalBlocker blocker(ComboAdjustPrinter);
        ComboAdjustPrinter->setCurrentIndex(index);
    }
    // shown() depends on m_chosen, so every change of m_chosen must rewire the boxes.
    followShownSet();
    showSet();
}

PaperCorrections &AdjustPanel::shown() const
{
    PaperCorrections *own = m_printers.own(m_chosen);
    // The shared set serves the shared entry and every printer without a set of its own.
    return own ? *own : m_shared;
}

PaperCorrections &AdjustPanel::editable()
{
    // The shared entry edits the shared set, and a printer that already has its own set edits that
    // set.
    if (m_chosen.isEmpty() || m_printers.own(m_chosen))
        return shown();
    // On a printer's first edit, its set is copied from the shared one and named from the list's
    // text with NotConnected removed from the end.
    PaperCorrections &made = m_printers.makeOwn(m_chosen, m_shared);
    const QString name = ComboAdjustPrinter->currentText();
    m_printers.setName(m_chosen,
                       name.endsWith(NotConnected) ? name.chopped(NotConnected.size()) : name);
    // shown() now returns the new set, so the boxes are rewired to it before the caller stores the
    // edit there.
    followShownSet();
    return made;
}

// The boxes follow changes of the set they show, made here or elsewhere (a restore, a
// calibration).
void AdjustPanel::followShownSet()
{
    // The old connections are dropped first, or a box would also follow the set shown before.
    for (const QMetaObject::Connection &connection : m_shownConnections)
        disconnect(connection);
    m_shownConnections.clear();
    PaperCorrections &set = shown();
    m_shownConnections << connect(&set, &PaperCorrections::changed, this,
                                  [this](int paper, int column) {
                                      if (const int row = rowOfPaper(paper); row >= 0)
                                          showCorrection(row, column);
                                  })
                       << connect(&set, &PaperCorrections::scaleChanged, this,
                                  [this](int paper, PaperCorrections::Axis axis) {
                                      if (const int row = rowOfPaper(paper); row >= 0)
                                          showScale(row, axis);
                                  })
                       << connect(&set, &PaperCorrections::upsideDownChanged, this,
                                  [this](int paper) {
                                      const int row = rowOfPaper(paper);
                                      if (row < 0)
                                          return;
                                      // Blocked so that setting the box does not reach the toggled
                                      // handler, which would store the value again through
                                      // editable().
                                      const QSignalBlocker blocker(CheckUpsideDown[row]);
                                      CheckUpsideDown[row]->setChecked(shown().upsideDown(paper));
                                  });
}

void AdjustPanel::showSet()
{
    for (int i = 0; i < Rows; ++i)
        showRow(i);
    // Only a printer's own set can be dropped.
    CommandSharedAgain->setEnabled(!m_chosen.isEmpty() && m_printers.own(m_chosen));
}

void AdjustPanel::showRow(int i)
{
    const bool printer = !m_chosen.isEmpty();
    const int paper = paperOfRow(i);
    for (int column = 0; column < PaperCorrections::Columns; ++column)
        showCorrection(i, column);
    const QSignalBlocker blocker(CheckUpsideDown[i]);
    CheckUpsideDown[i]->setChecked(shown().upsideDown(paper));
    showScale(i, PaperCorrections::Across);
    showScale(i, PaperCorrections::Down);
    for (QWidget *widget : {static_cast<QWidget *>(TextPt[i]), static_cast<QWidget *>(TextPy[i]),
                            static_cast<QWidget *>(CheckUpsideDown[i])})
        widget->setEnabled(paper >= 0);
    // Scale boxes stay disabled for the shared entry, and a row without a paper disables all of
    // its boxes.
    TextScaleAcross[i]->setEnabled(printer && paper >= 0);
    TextScaleDown[i]->setEnabled(printer && paper >= 0);
}

int AdjustPanel::paperOfRow(int row) const
{
    // Rows before FurtherRow show the paper of the same index; later rows show m_further, which is
    // -1 while no paper is held.
    return row < FurtherRow ? row : m_further;
}

int AdjustPanel::rowOfPaper(int paper) const
{
    if (paper >= 0 && paper < FurtherRow)
        return paper;
    // The inverse of paperOfRow(): a paper that is on no row gives -1, and so does a negative
    // paper even while m_further is -1.
    return paper >= 0 && paper == m_further ? FurtherRow : -1;
}

// The boxes show the corrections as they stand and store what the user types.
void AdjustPanel::editCorrections()
{
    for (int i = 0; i < Rows; ++i) {
        showRowName(i);
        for (int column = 0; column < PaperCorrections::Columns; ++column) {
            LimitedLineEdit *edit = box(i, column);
            connect(edit, &QLineEdit::textChanged, this, [this, edit, i, column] {
                const int paper = paperOfRow(i);
                // The stored and typed texts are compared with ',' read as '.', so typing "1,5"
                // over a stored "1.5" stores nothing; anything else goes into editable(), which
                // may first make the printer's own set.
                if (paper < 0 ||
                    shown().text(paper, column) == QString(edit->text()).replace(u',', u'.'))
                    return;
                // While the set takes the text, m_storing names this box, so the change it echoes
                // back reaches showEditedBox() as the typed box; the rollback then restores the
                // previous value.
                const QScopedValueRollback<LimitedLineEdit *> storing(m_storing, edit);
                editable().setText(paper, column, edit->text());
            });
            connect(edit, &LimitedLineEdit::focusGained, edit, [edit] { edit->selectAll(); });
        }
        for (PaperCorrections::Axis axis : {PaperCorrections::Across, PaperCorrections::Down}) {
            LimitedLineEdit *edit = scaleBox(i, axis);
            connect(edit, &QLineEdit::textChanged, this, [this, edit, i, axis] {
                const int paper = paperOfRow(i);
                if (paper < 0 ||
                    shown().scale(paper, axis) == QString(edit->text()).replace(u',', u'.'))
                    return;
                const QScopedValueRollback<LimitedLineEdit *> storing(m_storing, edit);
                editable().setScale(paper, axis, edit->text());
            });
            connect(edit, &LimitedLineEdit::focusGained, edit, [edit] { edit->selectAll(); });
        }
        connect(CheckUpsideDown[i], &QCheckBox::toggled, this, [this, i](bool on) {
            // Only a user's toggle arrives here, since the panel's own updates of the box are
            // blocked.
            if (const int paper = paperOfRow(i); paper >= 0)
                editable().setUpsideDown(paper, on);
        });
    }
    // The shared set's row names name every row; a printer's set copies them.
    connect(&m_shared, &PaperCorrections::rowNameChanged, this, [this](int paper) {
        if (const int row = rowOfPaper(paper); row >= 0)
            showRowName(row);
    });
    // A paper added or taken away moves the rows after it: the last row lets go of its paper
    // until one is chosen again.
    connect(&m_shared, &PaperCorrections::rowsChanged, this, [this] {
        // With no paper held, the last row shows its placeholder name and empty, disabled boxes.
        m_further = -1;
        showRowName(FurtherRow);
        showRow(FurtherRow);
    });
    connect(&m_printers, &PrinterCorrections::changed, this, [this] {
        // For the shared entry, showSet() has already disabled the button.
        if (!m_chosen.isEmpty())
            CommandSharedAgain->setEnabled(m_printers.own(m_chosen));
    });
}

LimitedLineEdit *AdjustPanel::box(int row, int column) const
{
    const std::array<LimitedLineEdit *, PaperCorrections::Columns> boxes = {
        TextPt[row], TextPy[row], TextPs[row]};
    // Columns 0 to 2 are vertical, horizontal and sender.
    return boxes[column];
}

LimitedLineEdit *AdjustPanel::scaleBox(int row, PaperCorrections::Axis axis) const
{
    return axis == PaperCorrections::Across ? TextScaleAcross[row] : TextScaleDown[row];
}

// A "," typed into a box comes back as the stored "." where it was typed; a value the
// program sets (a restore, another printer's set) shows from its start.
void AdjustPanel::showEditedBox(LimitedLineEdit *edit, const QString &text)
{
    // An equal text returns early, so a box that already shows the value is not touched.
    if (edit->text() == text)
        return;
    if (edit == m_storing)
        edit->correctTyping(text);
    else
        edit->showValue(text);
}

void AdjustPanel::showCorrection(int row, int column)
{
    const int paper = paperOfRow(row);
    showEditedBox(box(row, column), paper < 0 ? QString() : shown().text(paper, column));
}

void AdjustPanel::showScale(int row, PaperCorrections::Axis axis)
{
    const int paper = paperOfRow(row);
    showEditedBox(scaleBox(row, axis), paper < 0 ? QString() : shown().scale(paper, axis));
}

void AdjustPanel::showRowName(int row)
{
    const int paper = paperOfRow(row);
    // A row without a paper gets a placeholder; every other name comes from the shared set,
    // whichever set is shown.
    const QString name = paper < 0 ? QStringLiteral("（追加の用紙）") : m_shared.rowName(paper);
    LabelPName[row]->setText(name);
    // The accessible names add the column to the unpadded paper name.
    const QString spoken = PaperCatalogue::unpadded(name);
    TextPt[row]->setAccessibleName(spoken + QStringLiteral(" 縦方向調節(mm)"));
    TextPy[row]->setAccessibleName(spoken + QStringLiteral(" 横方向調節(mm)"));
    TextPs[row]->setAccessibleName(spoken + QStringLiteral(" 差出人縦方向調節(mm)"));
    CheckUpsideDown[row]->setAccessibleName(spoken + QStringLiteral(" 上下反転"));
    TextScaleAcross[row]->setAccessibleName(spoken + QStringLiteral(" 横の倍率(%)"));
    TextScaleDown[row]->setAccessibleName(spoken + QStringLiteral(" 縦の倍率(%)"));
}

void AdjustPanel::moveMarkerToRow(int paper)
{
    // A paper at or beyond FurtherRow becomes the FurtherRow row's paper, and that row is
    // repainted only when its paper changes.
    if (paper >= FurtherRow && paper != m_further) {
        m_further = paper;
        showRowName(FurtherRow);
        showRow(FurtherRow);
    }
    // The marker sits beside the row's name label at 240 twips across; qBound keeps the row
    // between 0 and Rows - 1, so a paper past the rows uses the last row.
    LabelAdjust->move(twipsRect(240, 0, 0, 0).x(), LabelPName[qBound(0, paper, Rows - 1)]->y());
}
