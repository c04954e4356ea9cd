#pragma once

#include "print/print_choice.h"
#include "print/print_job.h"
#include "print/print_paint.h"
#include "print/printer_papers.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QImage;
class QWidget;

// The program's current printer and the only code that touches QPrinter. It keeps
// one printer object, so what the user sets in the properties window stays for
// later jobs, and the paper list of the printer, by the numbers the job uses.
// Besides the system's printers it offers one destination of its own, a PDF file.
// Every job is written as a PDF of the paper's exact size (see PdfPageBox) and handed to
// CUPS, or to the file, by this class: Qt's own printing would round the page to whole
// points, which CUPS then centres on the paper.
class PrintDevice
{
  public:
    PrintDevice();
    ~PrintDevice();

    // The PDF destination's name in the printer list and in the print-choice file. No
    // CUPS queue can take it: queue names have no such characters.
    static QString pdfDestination();

    // Installed printers in the system's order.
    static QStringList installedPrinters();
    // An installed printer, or the PDF destination, which is always there.
    static bool isInstalled(const QString &name);
    // The system's default printer, or the first one when there is no default.
    static QString systemPrinter();

    QString name() const { return m_name; }
    bool isPdf() const { return m_name == pdfDestination(); }
    // Makes `name` the current printer and reads its papers.
    void makeCurrent(const QString &name);
    // Reads the current printer's papers again.
    void refreshPapers();
    const PrinterPapers::List &papers() const { return m_papers; }
    // Whether the printer takes this paper setting: a paper of its list, or a size of the
    // job's own where it takes custom sizes. A file takes every one.
    bool takesPaper(const PrintJob::PaperStep &step) const;

    // The number of the printer's own paper a step of PaperOfSize goes out on, if it has one.
    std::optional<int> ownSizedPaper(const PrintJob::PaperStep &step) const;

    // Width of the printable area of an A4 portrait page on this printer, mm.
    double a4PrintableWidth() const;
    // The choice as a job on this printer takes it: with the printer's printable width
    // and whether the chosen row is a postcard.
    PrintJob::JobChoice jobChoice(const PrintChoice &choice) const;

    // The printer's own properties, modal over `parent`.
    void showProperties(QWidget *parent);

    // The file the PDF destination writes next. An existing file is replaced only once
    // the new one is whole.
    void setPdfFile(const QString &path) { m_pdfFile = path; }
    QString pdfFile() const { return m_pdfFile; }

    // The paper's true size, mm: a printer gives its papers to Qt in whole points, 0.2 mm
    // off a はがき; the printer's own name for the paper, or the standard size it stands
    // for, says the size it is.
    static QSizeF exactSizeMm(const QPageSize &size);

    // The sheet the job's settings give on this printer: what the preview shows. The
    // printer's page is left as it was.
    PrintPaint::Sheet sheetFor(const PrintJob::Description &job);

    enum class JobResult
    {
        Started,
        NothingToPrint,
        PrinterGone,
        Refused
    };
    // Applies the job's settings (a setting the printer refuses is skipped) and paints
    // one page per rectangle. The document stays open until endDoc().
    JobResult startJob(const PrintJob::Description &job, const QImage &picture);
    bool jobOpen() const { return m_painter != nullptr; }
    // Sends the document. False when the printer did not take it or the file could not
    // be written.
    bool endDoc();

    QPrinter *printer() { return m_printer.get(); }

  private:
    void applyPaper(const PrintJob::PaperStep &step);
    // Sets the job's paper, orientation and margins; the sheet they give.
    PrintPaint::Sheet layOut(const PrintJob::Description &job);
    // Hands the finished document to the printer's queue as Qt would, with the options of
    // the printer's properties. False when CUPS did not take it.
    bool sendToQueue(const QByteArray &pdf);

    QString m_name;
    PrinterPapers::List m_papers;
    bool m_customSizes = false;
    std::unique_ptr<QPrinter> m_printer;
    // The job's document while it is painted, and the size of its paper.
    QByteArray m_document;
    std::unique_ptr<QBuffer> m_documentBuffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    QSizeF m_jobPaperMm;
    QString m_pdfFile;
    // The printer's own name for the paper laid out, when it is one of its list: the job asks
    // for the paper by it, whatever size Qt gives the page.
    QString m_mediaKey;
    QString m_pdfPartFile; // written first, renamed over m_pdfFile when whole
};
