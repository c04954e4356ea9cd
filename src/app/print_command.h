#pragma once

#include "print/print_job.h"
#include "session/session.h"

#include <QImage>
#include <QMessageBox>
#include <QString>
#include <optional>

class Desktop;
class Layout;
class PrintDevice;
class PrintPreview;
class QWidget;
struct PrintChoice;

// One print of a layout on a print choice: the picture's job, its preview or the
// calibration sheet, on the choice's printer or PDF file. It checks that there is
// something to print and somewhere to print it, asks for the PDF file's name, runs the
// job on the device and says what went wrong, through the desktop, over the window if
// there is one. It needs no window and no dialog, and changes nothing in the layout.
class PrintCommand : public PrintTarget
{
  public:
    // device: the program's printer object, made current for the choice's printer (what
    // the user set in its properties stays with it). dataFolder: hand-over files there are
    // no picture of the user's own, so a PDF of one is not suggested beside it. window:
    // null for none.
    PrintCommand(Desktop &desktop, PrintDevice &device, const QString &dataFolder,
                 QWidget *window = nullptr);

    // The layout prints with the current paper's corrections, the chosen printer's own
    // where it has a set.

    // Prints the picture as laid out and sends the document; the job when it went out.
    std::optional<PrintJob::Description> print(const Layout &layout, const PrintChoice &choice,
                                               const QImage &picture,
                                               const QString &picturePath) override;
    // The calibration sheet of the layout's paper, one copy; false when it did not go out.
    bool printCalibration(const Layout &layout, const PrintChoice &choice) override;
    // Where previews show: modal over parent, shown pointing to the preview while it is
    // open. Without it, over the window.
    void showPreviewsIn(PrintPreview *&shown, QWidget *parent);
    // The job as it would print now.
    void preview(const Layout &layout, const PrintChoice &choice, const QImage &picture) override;

  private:
    // The choice's printer made current, with the message of one that is gone.
    bool printerInstalled(const PrintChoice &choice);
    // The layout as a print on the current printer takes it.
    PrintJob::LayoutValues jobValues(const Layout &layout) const;
    // Whether the printer has a sheet for the job's paper.
    bool paperAvailable(const PrintJob::LayoutValues &layout, const PrintJob::Description &job);
    // Asks where the PDF destination writes; false when the user cancels.
    bool choosePdfFile(const QString &picturePath, const QString &name);
    // Starts a job, with the messages of a printer that is gone or refuses.
    bool runJob(const PrintJob::Description &job, const QImage &picture);
    bool endDoc();
    void message(QMessageBox::Icon icon, const QString &text);

    Desktop &m_desktop;
    PrintDevice &m_device;
    QString m_dataFolder;
    QWidget *m_window;
    PrintPreview **m_shownPreview = nullptr;
    QWidget *m_previewParent = nullptr;
};
