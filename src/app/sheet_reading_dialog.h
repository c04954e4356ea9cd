#pragma once

#include "layout/sheet_calibration.h"

#include <QDialog>
#include <QImage>
#include <memory>

class Desktop;
class Layout;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class ScanJob;
class Scanner;

// Reads a printed test sheet back, from a scanner or a photo, and shows what it measured
// on a picture of the sheet before anything changes: "適用" stores the corrections as the
// printer's own for the layout's paper, "キャンセル" changes nothing.
class SheetReadingDialog : public QDialog
{
    Q_OBJECT

  public:
    // The printer the sheet was printed on: its identity and queue name, and the print
    // dialog's choice it printed with.
    struct Printer
    {
        QString identity;
        QString name;
        PrintJob::JobChoice choice;
    };

    // From a scanner: the device list, a progress bar and a cancel button.
    SheetReadingDialog(Layout &layout, const Printer &printer, std::unique_ptr<Scanner> scanner,
                       QWidget *parent = nullptr);
    // From a picture already read (a photo of the sheet).
    SheetReadingDialog(Layout &layout, const Printer &printer, const QImage &picture,
                       QWidget *parent = nullptr);
    ~SheetReadingDialog() override;

    // Measures the picture and shows the result.
    void readPicture(const QImage &picture);
    const SheetCalibration::Reading &reading() const { return m_reading; }

    QLabel *LabelHint = nullptr;
    QComboBox *ComboScanner = nullptr;
    QPushButton *CommandScan = nullptr;
    QProgressBar *ProgressScan = nullptr;
    QPushButton *CommandStopScan = nullptr;
    QLabel *LabelSheet = nullptr;  // the picture, with what was measured drawn on it
    QLabel *LabelResult = nullptr; // the shift and the new corrections, or why not
    QPushButton *CommandApply = nullptr;
    QPushButton *CommandCancel = nullptr;

  public slots:
    void reject() override;

  private:
    void build(bool scanning);
    void connectScanner();
    void apply();

    Layout &m_layout;
    Printer m_printer;
    std::unique_ptr<ScanJob> m_scan;
    SheetCalibration::Reading m_reading;
};
