#pragma once

#include "print/print_job.h"

#include <QImage>
#include <QMessageBox>
#include <QString>
#include <optional>

class Desktop;
class Layout;
class FormPrt;
class PrintPreview;
class QWidget;

// One use of the print dialog's choice for a layout: the picture's job, its preview or
// the calibration sheet, on the dialog's printer or PDF file. It checks that there is
// something to print and somewhere to print it, asks for the PDF file's name, runs the
// job on the device and says what went wrong, through the desktop, over the window if
// there is one. No window is needed to print.
class PrintCommand
{
  public:
    // dataFolder: hand-over files there are no picture of the user's own, so a PDF of
    // one is not suggested beside it. window: null for none.
    PrintCommand(Desktop &desktop, FormPrt &dialog, const QString &dataFolder,
                 QWidget *window = nullptr);

    // Each of these first takes the current paper's shared corrections into the layout's
    // working values, and prints with the chosen printer's own where it has a set.

    // Prints the picture as laid out and sends the document. The job when it went out;
    // a job on another paper than the layout's keeps that paper's size in the layout.
    std::optional<PrintJob::Description> print(Layout &layout, const QImage &picture,
                                               const QString &picturePath);
    // The calibration sheet of the layout's paper, one copy.
    void printCalibration(Layout &layout);
    // The job as it would print now, modal over the dialog; shown points to the preview
    // while it is open.
    void preview(Layout &layout, const QImage &picture, PrintPreview *&shown);

  private:
    QString printerIdentity() const;
    bool printerInstalled();
    // Whether the printer has a sheet for the layout's paper in the chosen mode.
    bool paperAvailable(const PrintJob::LayoutTexts &layout);
    // Asks where the PDF destination writes; false when the user cancels.
    bool choosePdfFile(const QString &picturePath, const QString &name);
    // Starts a job, with the messages of a printer that is gone or refuses.
    bool runJob(const PrintJob::Description &job, const QImage &picture);
    bool endDoc();
    void message(QMessageBox::Icon icon, const QString &text);

    Desktop &m_desktop;
    FormPrt &m_dialog;
    QString m_dataFolder;
    QWidget *m_window;
};
