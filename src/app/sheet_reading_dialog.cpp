/*
 * Builds a modal dialog that reads a printed test sheet, either from a scanner through a ScanJob
 * or from a picture given to the constructor, and measures it with SheetCalibration. Both
 * constructors call build first. The scanner constructor then connects the ScanJob's signals and
 * asks for its devices, which arrive later through devicesListed. Each finished scan, and the
 * given picture, goes through readPicture. readPicture keeps the reading in m_reading, shows the
 * picture with what was found drawn on it, and enables 適用 only for a measured reading. apply
 * writes the reading into the caller's Layout and accepts, and reject first cancels a scan that is
 * still busy.
 */
#include "app/sheet_reading_dialog.h"

#include "calibration/scan_job.h"
#include "calibration/scanner.h"
#include "layout/layout.h"
#include "paper/paper_catalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Also the label's minimum size, so the reduced picture fits inside it.
constexpr int SheetView = 360; // px, the longer side of the picture shown

// The picture reduced to fit, with the paper's edges and the discs as they were found.
QPixmap measuredSheet(const QImage &picture, const SheetCalibration::Reading &reading)
{
    if (picture.isNull())
        return QPixmap();
    // Example: a 2480×3508 scan gives a scale of 360/3508 ≈ 0.103, so the shown picture is about
    // 254×360.
    const double scale = double(SheetView) / qMax(picture.width(), picture.height());
    QImage shown =
        picture.scaled(picture.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    // Without a measurement only the reduced picture is shown.
    if (const auto &m = reading.result.measurement) {
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::Antialiasing);
        // The measured points are in the full picture's pixels, so the painter is scaled to place
        // them on the reduced copy. Pen widths and disc radii are divided by scale so they stay
        // 2.5, 2 and 8 pixels on screen.
        painter.scale(scale, scale);
        QPen edge(QColor(0, 200, 0), 2.5 / scale);
        painter.setPen(edge);
        painter.drawPolygon(QPolygonF(m->paperCorners));
        painter.setPen(QPen(QColor(230, 0, 0), 2 / scale));
        for (const QPointF &disc : m->discs)
            painter.drawEllipse(disc, 8 / scale, 8 / scale);
    }
    return QPixmap::fromImage(shown);
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(name);
    // With auto-default off and no default button, pressing Enter in the dialog presses none of
    // these buttons.
    made->setAutoDefault(false);
    return made;
}

} // namespace

SheetReadingDialog::SheetReadingDialog(Layout &layout, const Printer &printer,
                                       std::unique_ptr<Scanner> scanner, QWidget *parent)
    : QDialog(parent), m_layout(layout), m_printer(printer),
      m_scan(std::make_unique<ScanJob>(std::move(scanner)))
{
    setWindowTitle(QStringLiteral("スキャンして合わせる"));
    // build must come before connectScanner, which uses the widgets build creates. listDevices
    // comes last, so its answer reaches the connected combo.
    build(true);
    connectScanner();
    m_scan->listDevices();
}

SheetReadingDialog::SheetReadingDialog(Layout &layout, const Printer &printer,
                                       const QImage &picture, QWidget *parent)
    : QDialog(parent), m_layout(layout), m_printer(printer)
{
    setWindowTitle(QStringLiteral("写真から合わせる"));
    build(false);
    // The photo is measured during construction, so the dialog opens with its result.
    readPicture(picture);
}

SheetReadingDialog::~SheetReadingDialog() = default;

void SheetReadingDialog::build(bool scanning)
{
    setObjectName(QStringLiteral("SheetReading"));
    setModal(true);
    // CustomizeWindowHint with only the title and close hints leaves the title bar with just a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto *column = new QVBoxLayout(this);

    // The paper's name, padding removed, for the hint below.
    const QString paper =
        PaperCatalogue::unpadded(PaperCatalogue::nameColumn(m_layout.paperRecord()));
    LabelHint = new QLabel(this);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setWordWrap(true);
    LabelHint->setText(
        scanning ? QStringLiteral("%1に印刷したテスト印刷を、ふたを開けたまま、または用紙の後ろに"
                                  "黒い紙を置いてスキャンしてください。用紙の縁が写らないと測れ"
                                  "ません。（プリンタ: %2）")
                       .arg(paper, m_printer.name)
                 : QStringLiteral("%1に印刷したテスト印刷の写真です。暗い机の上で、用紙全体が"
                                  "写るように撮ってください。（プリンタ: %2）")
                       .arg(paper, m_printer.name));
    column->addWidget(LabelHint);

    if (scanning) {
        auto *row = new QHBoxLayout;
        ComboScanner = new QComboBox(this);
        ComboScanner->setObjectName(QStringLiteral("ComboScanner"));
        ComboScanner->setAccessibleName(QStringLiteral("スキャナ"));
        ComboScanner->setMinimumWidth(240);
        // Shown while the combo is empty, until devicesListed fills it or replaces this text.
        ComboScanner->setPlaceholderText(QStringLiteral("スキャナを探しています…"));
        CommandScan = button(QStringLiteral("スキャン開始"), QStringLiteral("CommandScan"), this);
        // Enabled once at least one device is listed.
        CommandScan->setEnabled(false);
        CommandStopScan = button(QStringLiteral("中止"), QStringLiteral("CommandStopScan"), this);
        // Enabled only while a scan runs.
        CommandStopScan->setEnabled(false);
        row->addWidget(ComboScanner, 1);
        row->addWidget(CommandScan);
        row->addWidget(CommandStopScan);
        column->addLayout(row);
        ProgressScan = new QProgressBar(this);
        ProgressScan->setObjectName(QStringLiteral("ProgressScan"));
        // Percent, as ScanJob::progressed reports it.
        ProgressScan->setRange(0, 100);
        ProgressScan->setValue(0);
        column->addWidget(ProgressScan);
    }

    LabelSheet = new QLabel(this);
    LabelSheet->setObjectName(QStringLiteral("LabelSheet"));
    // Keeps the dialog's size steady before and after a picture is shown.
    LabelSheet->setMinimumSize(SheetView, SheetView);
    LabelSheet->setAlignment(Qt::AlignCenter);
    LabelSheet->setAccessibleName(QStringLiteral("読み取ったテスト印刷"));
    column->addWidget(LabelSheet, 0, Qt::AlignHCenter);
    LabelResult = new QLabel(this);
    LabelResult->setObjectName(QStringLiteral("LabelResult"));
    LabelResult->setWordWrap(true);
    LabelResult->setMinimumHeight(48);
    column->addWidget(LabelResult);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    CommandApply = button(QStringLiteral("適用"), QStringLiteral("CommandApply"), this);
    // Stays off until readPicture gets a measured reading.
    CommandApply->setEnabled(false);
    CommandCancel = button(QStringLiteral("キャンセル"), QStringLiteral("CommandCancel"), this);
    buttons->addWidget(CommandApply);
    buttons->addWidget(CommandCancel);
    column->addLayout(buttons);
    connect(CommandApply, &QPushButton::clicked, this, &SheetReadingDialog::apply);
    // Cancel goes through the overridden reject, so a running scan is stopped first.
    connect(CommandCancel, &QPushButton::clicked, this, &SheetReadingDialog::reject);
}

void SheetReadingDialog::connectScanner()
{
    connect(m_scan.get(), &ScanJob::devicesListed, this,
            [this](const QList<Scanner::Device> &devices, const QString &error) {
                for (const Scanner::Device &device : devices)
                    ComboScanner->addItem(device.label.isEmpty() ? device.name : device.label,
                                          device.name);
                if (devices.isEmpty())
                    ComboScanner->setPlaceholderText(QStringLiteral("スキャナがありません"));
                // An error can arrive together with a partial list, so it is shown separately.
                CommandScan->setEnabled(!devices.isEmpty());
                if (!error.isEmpty())
                    LabelResult->setText(error);
            });
    connect(CommandScan, &QPushButton::clicked, this, [this] {
        // When the scan does not start, the buttons and the last result stay as they were.
        if (!m_scan->scan(ComboScanner->currentData().toString()))
            return;
        CommandScan->setEnabled(false);
        CommandStopScan->setEnabled(true);
        // An earlier reading cannot be applied while a new scan runs.
        CommandApply->setEnabled(false);
        // An earlier negative progress may have left the bar in its busy 0-to-0 range.
        ProgressScan->setRange(0, 100);
        ProgressScan->setValue(0);
        LabelResult->setText(QStringLiteral("スキャンしています…"));
    });
    connect(CommandStopScan, &QPushButton::clicked, m_scan.get(), &ScanJob::cancel);
    connect(m_scan.get(), &ScanJob::progressed, this, [this](int percent) {
        // A negative percent switches the bar to its busy animation.
        if (percent < 0)
            ProgressScan->setRange(0, 0); // under way, how far the scanner cannot tell
        else
            ProgressScan->setValue(percent);
    });
    const auto ended = [this] {
        // Scanning stays possible only when there is a device to choose.
        CommandScan->setEnabled(ComboScanner->count() > 0);
        CommandStopScan->setEnabled(false);
        ProgressScan->setRange(0, 100);
    };
    connect(m_scan.get(), &ScanJob::scanned, this, [this, ended](const QImage &picture) {
        ended();
        // ended reset the range, so the bar shows full for the picture just received.
        ProgressScan->setValue(100);
        readPicture(picture);
    });
    connect(m_scan.get(), &ScanJob::failed, this, [this, ended](const QString &error) {
        ended();
        LabelResult->setText(error);
    });
    // A cancelled scan leaves Apply off and m_reading unchanged.
    connect(m_scan.get(), &ScanJob::cancelled, this, [this, ended] {
        ended();
        ProgressScan->setValue(0);
        LabelResult->setText(QStringLiteral("スキャンを中止しました。"));
    });
}

void SheetReadingDialog::readPicture(const QImage &picture)
{
    // Reading is done here on the GUI thread, so the wait cursor covers the whole measurement.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_reading = SheetCalibration::read(picture, m_layout, m_printer.identity, m_printer.choice);
    QGuiApplication::restoreOverrideCursor();
    LabelSheet->setPixmap(measuredSheet(picture, m_reading));
    const bool measured = m_reading.measured();
    LabelResult->setText(SheetCalibration::describe(m_reading));
    // A failed reading shows its reason in red. A measured one clears the style.
    LabelResult->setStyleSheet(measured ? QString() : QStringLiteral("color: rgb(255, 0, 0);"));
    CommandApply->setEnabled(measured);
}

void SheetReadingDialog::apply()
{
    // Clicks are ignored unless the last reading was measured.
    if (!m_reading.measured())
        return;
    // Changes only the layout the caller passed in. Nothing is saved to disk here.
    SheetCalibration::apply(m_layout, m_printer.identity, m_printer.name, m_reading.corrected);
    accept();
}

void SheetReadingDialog::reject()
{
    // A scan under way stops before the dialog goes.
    if (m_scan && m_scan->isBusy())
        m_scan->cancel();
    // Rejecting still closes the dialog after the cancel request, without waiting for the scanner.
    QDialog::reject();
}
