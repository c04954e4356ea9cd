#pragma once

#include "print/print_layout.h"
#include "print/printer_papers.h"

#include <QPainter>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>

class QImage;
class QWidget;

// The program's current printer and the only code that touches QPrinter. It keeps
// one printer object, so what the user sets in the properties window stays for
// later jobs, and the paper list of the printer, by the numbers the job uses.
class PrintDevice
{
  public:
    PrintDevice();
    ~PrintDevice();

    // Installed printers in the system's order.
    static QStringList installedPrinters();
    static bool isInstalled(const QString &name);
    // The system's default printer, or the first one when there is no default.
    static QString systemPrinter();

    QString name() const { return m_name; }
    // Makes `name` the current printer and reads its papers.
    void makeCurrent(const QString &name);
    // Reads the current printer's papers again.
    void refreshPapers();
    const PrinterPapers::List &papers() const { return m_papers; }

    // Width of the printable area of an A4 portrait page on this printer, mm.
    double a4PrintableWidth() const;

    // The printer's own properties, modal over `parent`.
    void showProperties(QWidget *parent);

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
    // Sends the document. False when the printer did not take it.
    bool endDoc();

    QPrinter *printer() { return m_printer.get(); }

  private:
    void applyPaper(const PrintJob::PaperStep &step);

    QString m_name;
    PrinterPapers::List m_papers;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
};
