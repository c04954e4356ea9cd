#pragma once

#include "print/print_layout.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The one painting of a print job. The printer, the PDF file and the preview all paint
// through paintCopy, so what the preview shows is what the printer gets.
namespace PrintPaint {

// A page as the destination lays it out, mm: the whole sheet, and its printable area
// measured from the sheet's top-left corner.
struct Sheet
{
    QSizeF sizeMm;
    QRectF printableMm;
    bool isValid() const { return !sizeMm.isEmpty(); }
};

// Paints copy `copy` (0-based) of the job. The painter's origin is the top-left corner of
// the printable area and it counts `dotsPerMm` device units per millimetre.
void paintCopy(QPainter &painter, double dotsPerMm, const PrintJob::Description &job, int copy,
               const QImage &picture);

// The sheet of one copy as an image: white paper, the printable area outlined in a light
// colour, and the copy painted by paintCopy at `dotsPerMm` pixels per millimetre.
QImage renderSheet(const Sheet &sheet, double dotsPerMm, const PrintJob::Description &job, int copy,
                   const QImage &picture);

} // namespace PrintPaint
