#include "print/form_prt.h"

#include "base/half_width.h"
#include "base/number_rules.h"
#include "base/units.h"
#include "paper/paper_catalogue.h"
#include "paper/printer_corrections.h"
#include "print/print_check.h"
#include "print/print_choice_file.h"
#include "print/printer_identity.h"
#include "widgets/accessible_interfaces.h"
#include "widgets/desktop.h"
#include "widgets/fonts.h"
#include "widgets/limited_line_edit.h"
#include "widgets/text_fit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

using NumberRules::textToNumber;
using Units::twipsRect;

namespace {

QFont listFont(double pointSize)
{
    QFont font = Fonts::proportionalGothic(int(pointSize));
    font.setPointSizeF(pointSize);
    return font;
}

QLabel *transparentLabel(const QString &text, int left, int top, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(Units::twipsToWholePixels(left), Units::twipsToWholePixels(top));
    label->adjustSize();
    return label;
}

const QString Caption = QStringLiteral("印刷");

// Measures in twips that several controls share.
// The left edge and width of the column of labels and lists.
constexpr int ColumnLeft = 360;
constexpr int ColumnWidth = 4695;
// The row of the copies and the start and cancel buttons.
constexpr int BottomRowTop = 2520;
constexpr int StartButtonHeight = 495;

// The printer and paper-mode lists: named after the label above them.
QComboBox *listBox(const QString &objectName, const QRect &geometry, const QString &accessibleName,
                   QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(objectName);
    list->setFont(listFont(14.25));
    list->setGeometry(geometry);
    list->setAccessibleName(accessibleName);
    TextFit::shrinkToFit(list);
    return list;
}

QLabel *driverHint(QWidget *parent)
{
    auto *hint =
        new QLabel(QStringLiteral("フチなし印刷機能・フィットページ印刷機能はOFFにしておいて下さい"
                                  "（標準印刷にする）→"),
                   parent);
    hint->setAttribute(Qt::WA_TranslucentBackground);
    hint->setWordWrap(true);
    // Small enough that the whole hint fits its two lines beside the properties button.
    QFont hintFont = hint->font();
    hintFont.setPixelSize(10);
    hint->setFont(hintFont);
    hint->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    hint->setGeometry(twipsRect(ColumnLeft, 840, 3450, 420));
    TextFit::shrinkToFit(hint);
    return hint;
}

QPushButton *previewButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("プレビュー"), parent);
    button->setObjectName(QStringLiteral("CommandPreview"));
    button->setAccessibleName(QStringLiteral("印刷プレビュー"));
    button->setToolTip(QStringLiteral("印刷される用紙の様子を表示します"));
    button->setGeometry(twipsRect(3960, 1560, 1095, 405));
    button->setAutoDefault(false);
    return button;
}

// Hidden until the system turns out to offer no printer.
QLabel *noPrinterWarning(QWidget *parent)
{
    auto *label =
        new QLabel(QStringLiteral("プリンタが見つかりません（PDFファイルに保存できます）"), parent);
    label->setObjectName(QStringLiteral("LabelNoPrinter"));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    label->setGeometry(twipsRect(ColumnLeft, 2070, ColumnWidth, 330));
    // One line: the font shrinks until the whole text fits the dialog's width.
    QFont font = label->font();
    for (int pixels = 13; pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= label->width())
            break;
    }
    label->setFont(font);
    label->hide();
    return label;
}

// Hidden until the chosen printer turns out to lack a sheet for the paper.
QLabel *noPaperWarning(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("LabelNoPaper"));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(10);
    label->setFont(font);
    label->setGeometry(twipsRect(ColumnLeft, 1980, ColumnWidth, 480));
    label->hide();
    return label;
}

// One line in the warning's place: a job that cannot print needs no corrections.
QLabel *correctionsLine(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("LabelCorrections"));
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setGeometry(twipsRect(ColumnLeft, 1980, ColumnWidth, 255));
    label->hide();
    return label;
}

} // namespace

FormPrt::FormPrt(Desktop &desktop, QWidget *parent) : QDialog(parent), m_desktop(desktop)
{
    setObjectName(QStringLiteral("FormPrt"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    AccessibleInterfaces::install();
    buildControls();
    connectControls();
    // The outer 5415 x 3210 twips less a window frame, yet tall enough for the buttons.
    setFixedSize(Units::twipsToWholePixels(5415) - 8,
                 Units::twipsToWholePixels(BottomRowTop + StartButtonHeight) + 6);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_device.makeCurrent(PrintDevice::systemPrinter());
}

void FormPrt::buildControls()
{
    LabelPrt[0] = transparentLabel(QStringLiteral("プリンタ名"), ColumnLeft, 120, this);
    LabelPrt[1] = transparentLabel(QStringLiteral("印刷部数"), ColumnLeft, BottomRowTop, this);
    LabelPrt[2] = transparentLabel(QStringLiteral("用紙指定"), ColumnLeft, 1320, this);

    ComboPrt = listBox(QStringLiteral("ComboPrt"), twipsRect(ColumnLeft, 360, ColumnWidth, 405),
                       LabelPrt[0]->text(), this);
    LabelF1 = driverHint(this);

    Command2 = new QPushButton(QStringLiteral("プロパティ"), this);
    Command2->setGeometry(twipsRect(3840, 840, 1215, 375));
    Command2->setAutoDefault(false);
    CommandPreview = previewButton(this);

    LabelNoPrinter = noPrinterWarning(this);
    // In the same place: with no printer the destination is a file, which takes any paper.
    LabelNoPaper = noPaperWarning(this);
    LabelCorrections = correctionsLine(this);

    ComboPSL = listBox(QStringLiteral("ComboPSL"), twipsRect(ColumnLeft, 1560, 3495, 405),
                       LabelPrt[2]->text(), this);
    buildCopiesControls();

    CommandPrt[0] = new QPushButton(QStringLiteral("印刷開始"), this);
    CommandPrt[0]->setGeometry(twipsRect(2640, BottomRowTop, 1215, StartButtonHeight));
    CommandPrt[0]->setDefault(true);
    CommandPrt[1] = new QPushButton(QStringLiteral("キャンセル"), this);
    CommandPrt[1]->setGeometry(twipsRect(3960, BottomRowTop, 1215, StartButtonHeight));
    CommandPrt[1]->setAutoDefault(false);
}

// The copies box and its two arrow buttons.
void FormPrt::buildCopiesControls()
{
    TextPrt = new LimitedLineEdit(3, this);
    TextPrt->setObjectName(QStringLiteral("TextPrt"));
    TextPrt->setFont(listFont(14.25));
    TextPrt->setGeometry(twipsRect(1200, BottomRowTop, 615, 420));
    TextPrt->showValue(QStringLiteral("1"));
    TextPrt->setAccessibleName(LabelPrt[1]->text());
    TextFit::shrinkToFit(TextPrt);

    const QString arrows[2] = {QStringLiteral("▲"), QStringLiteral("▼")};
    // A screen reader would read the arrows as shapes.
    const QString arrowNames[2] = {QStringLiteral("部数を増やす"), QStringLiteral("部数を減らす")};
    for (int i = 0; i < 2; ++i) {
        CommandC[i] = new QPushButton(arrows[i], this);
        CommandC[i]->setAccessibleName(arrowNames[i]);
        CommandC[i]->setFont(listFont(6));
        CommandC[i]->setGeometry(twipsRect(1800, BottomRowTop + 210 * i, 495, 210));
        CommandC[i]->setAutoDefault(false);
    }
}

void FormPrt::connectControls()
{
    connect(ComboPrt, &QComboBox::currentIndexChanged, this, [this] { ComboPrt_Click(); });
    for (int i = 0; i < 2; ++i) {
        connect(CommandC[i], &QPushButton::clicked, this, [this, i] { CommandC_Click(i); });
        connect(CommandPrt[i], &QPushButton::clicked, this, [this, i] { ClosePrintDialog(i); });
    }
    connect(Command2, &QPushButton::clicked, this, [this] { m_device.showProperties(this); });
    connect(CommandPreview, &QPushButton::clicked, this, &FormPrt::previewRequested);
    TextPrt->installEventFilter(this);
    connect(ComboPSL, &QComboBox::currentIndexChanged, this, [this] { showPaperAvailability(); });
}

PrintChoice FormPrt::printChoice() const
{
    PrintChoice choice;
    choice.printer = m_device.name();
    choice.paperRow = ComboPSL->currentIndex();
    choice.paperRowText = ComboPSL->currentText();
    choice.copies = PrintJob::copiesFrom(TextPrt->text());
    choice.postcardPaper = m_postcardPaper;
    return choice;
}

PrintJob::JobChoice FormPrt::choice() const
{
    return m_device.jobChoice(printChoice());
}

void FormPrt::setJobLayout(const JobLayout &layout)
{
    m_jobLayout = layout;
    showPaperAvailability();
}

void FormPrt::showPaperAvailability()
{
    std::optional<PrintJob::LayoutValues> layout;
    if (m_jobLayout)
        layout = m_jobLayout(m_printerIdentity);
    std::optional<PrintJob::Description> job;
    if (layout)
        job = PrintJob::compose(*layout, choice());
    const QString missing = job ? PrintCheck::missingPaperText(*layout, *job, m_device) : QString();
    // A picture partly in the margin still prints, less that part: a warning only.
    const QString warning =
        !missing.isEmpty() || !job ? missing : PrintCheck::marginText(*job, m_device);
    LabelNoPaper->setText(warning);
    LabelNoPaper->setVisible(!warning.isEmpty());
    const bool known = m_printerCorrections && layout && warning.isEmpty();
    if (known)
        LabelCorrections->setText(PrinterCorrections::summary(
            m_printerCorrections->own(m_printerIdentity), layout->paperIndex));
    LabelCorrections->setVisible(known);
    // Printing would put the picture on another sheet than the one laid out.
    CommandPrt[0]->setEnabled(missing.isEmpty());
}

void FormPrt::setCorrections(const PrinterCorrections *printers)
{
    if (m_printerCorrections)
        disconnect(m_printerCorrections, nullptr, this, nullptr);
    m_printerCorrections = printers;
    if (printers)
        connect(printers, &PrinterCorrections::changed, this, [this] { showPaperAvailability(); });
    showPaperAvailability();
}

QString FormPrt::printerIdentity() const
{
    return m_printerIdentity;
}

QString FormPrt::printChoicePath() const
{
    return PrintChoiceFile::pathIn(m_dataFolder);
}

void FormPrt::load(const QString &dataFolder)
{
    m_dataFolder = dataFolder;
    QString name = m_device.name();
    QString paperText;
    const PrintChoiceFile::Choice remembered = PrintChoiceFile::read(printChoicePath());
    if (remembered.printer)
        name = *remembered.printer;
    if (remembered.paperRow)
        paperText = *remembered.paperRow;

    bool found = false;
    const QStringList printers = PrintDevice::installedPrinters();
    {
        const QSignalBlocker blocker(ComboPrt);
        for (const QString &printer : printers + QStringList{PrintDevice::pdfDestination()}) {
            ComboPrt->addItem(printer);
            found = found || printer == name;
        }
        ComboPrt->setCurrentIndex(-1);
    }
    if (!found)
        name = m_device.name();

    // Without a printer the dialog says so and prints to a PDF file; it opens all the same.
    showPrinterAvailability(!printers.isEmpty());
    const int index = ComboPrt->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    selectPrinter(index >= 0 ? index : 0);

    const int row = paperText.isEmpty()
                        ? -1
                        : ComboPSL->findText(paperText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ComboPSL->setCurrentIndex(row >= 0 ? row : 0);
}

void FormPrt::showPrinterAvailability(bool anyPrinter)
{
    LabelNoPrinter->setVisible(!anyPrinter);
}

void FormPrt::selectPrinter(int index)
{
    if (ComboPrt->currentIndex() == index)
        ComboPrt_Click();
    else
        ComboPrt->setCurrentIndex(index);
}

void FormPrt::ComboPrt_Click()
{
    const QString chosen = ComboPrt->currentText();
    if (m_device.name() != chosen && PrintDevice::isInstalled(chosen))
        m_device.makeCurrent(chosen);
    // A file has no driver properties.
    Command2->setEnabled(!m_device.isPdf());
    m_printerIdentity = PrinterIdentity::of(m_device.name());
    FillPaperList();
}

void FormPrt::FillPaperList()
{
    {
        // The rows are checked once, below, with the new printer's postcard number.
        const QSignalBlocker blocker(ComboPSL);
        ComboPSL->clear();
        ComboPSL->addItems({QStringLiteral("000 Auto-1"), QStringLiteral("000 Auto-2"),
                            QStringLiteral("000 NoSetting")});
        m_device.refreshPapers();
        ComboPSL->addItems(m_device.papers().rows());
        ComboPSL->setCurrentIndex(0);
    }
    m_postcardPaper = m_device.papers().postcardNumber;
    showPaperAvailability();
}

void FormPrt::CommandC_Click(int index)
{
    const double value = textToNumber(TextPrt->text()) + (index == 0 ? 1 : -1);
    TextPrt->showValue(NumberRules::doubleToText(value));
    if (textToNumber(TextPrt->text()) < 1)
        TextPrt->showValue(QStringLiteral("1"));
    TextPrt->setFocus(Qt::OtherFocusReason);
}

void FormPrt::TextPrt_KeyDown(int key)
{
    const int step = key == Qt::Key_Up ? 1 : key == Qt::Key_Down ? -1 : 0;
    // A text that is no whole number in range counts as 0, so the box becomes "1".
    const int whole = NumberRules::textToWhole(TextPrt->text()).value_or(0);
    QString text = NumberRules::wholeToText(whole + step);
    if (NumberRules::textToWhole(text).value_or(0) < 1)
        text = QStringLiteral("1");
    // Rewriting an unchanged text would drop the selection the next key replaces.
    if (text == TextPrt->text())
        return;
    // An arrow key steps the count, a value of the program's; any other key is the user's
    // typing, which goes on where the cursor was.
    if (step != 0)
        TextPrt->showValue(text);
    else
        TextPrt->correctTyping(text);
}

bool FormPrt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TextPrt && event->type() == QEvent::KeyPress)
        TextPrt_KeyDown(static_cast<QKeyEvent *>(event)->key());
    return QDialog::eventFilter(watched, event);
}

void FormPrt::ClosePrintDialog(int result)
{
    TextPrt->showValue(HalfWidth::fold(TextPrt->text()));
    if (textToNumber(TextPrt->text()) < 1)
        TextPrt->showValue(QStringLiteral("1"));
    // A failed write keeps the previous file whole; the choice is then not remembered.
    PrintChoiceFile::write(printChoicePath(), ComboPrt->currentText(), ComboPSL->currentText());
    done(result == 0 ? QDialog::Accepted : QDialog::Rejected);
}

void FormPrt::reject()
{
    ClosePrintDialog(1);
}

void FormPrt::closeEvent(QCloseEvent *event)
{
    // The dialog lives until the program ends: closing only hides it.
    event->ignore();
    ClosePrintDialog(1);
}

void FormPrt::showEvent(QShowEvent *event)
{
    for (QPushButton *button : CommandC)
        button->setEnabled(TextPrt->isEnabled());
    QDialog::showEvent(event);
}
