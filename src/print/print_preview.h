#pragma once

#include "print/print_job.h"
#include "print/print_paint.h"

#include <QDialog>
#include <QImage>
#include <QList>

class QLabel;
class QPushButton;

// The pages of a job as they will print: each sheet at its real proportions, the
// printable area outlined, and the picture where the printer will put it. The pages are
// painted by the same function as the printer's, over the same job description.
class PrintPreview : public QDialog
{
    Q_OBJECT

  public:
    // `note`, when given, is a line under the caption: what the destination may still add.
    PrintPreview(const PrintPaint::Sheet &sheet, const PrintJob::Description &job,
                 const QImage &picture, QWidget *parent = nullptr, const QString &note = QString());

    int pageCount() const { return int(m_job.pages.size()); }
    // Page `copy` (0-based) at `dotsPerMm` pixels per millimetre, as the window shows it.
    QImage pageImage(int copy, double dotsPerMm) const;
    // Pixels per millimetre of the pages on the screen.
    double shownDotsPerMm() const { return m_shownDotsPerMm; }
    // The page images shown, one per copy.
    QList<QLabel *> pageLabels() const { return m_pages; }
    QPushButton *closeButton() const { return m_close; }

  private:
    PrintPaint::Sheet m_sheet;
    PrintJob::Description m_job;
    QImage m_picture;
    double m_shownDotsPerMm = 1;
    QList<QLabel *> m_pages;
    QPushButton *m_close = nullptr;
};
