#pragma once

#include "print/print_job.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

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
    // Carries the job's page, mm from the top-left corner of its printable area, onto this
    // sheet's printable area: identity, unless the program turns the page itself.
    QTransform pageToSheet;
    bool isValid() const { return !sizeMm.isEmpty(); }
};

// How a page is laid onto the sheet that goes through the printer.
struct Turn
{
    bool landscape = false;  // a landscape page on the portrait sheet
    bool upsideDown = false; // then the whole sheet half a turn
};

// The transform of Sheet::pageToSheet for a portrait sheet of `sizeMm` with the printable
// area `printableMm`. A landscape page goes on a quarter turn anticlockwise, its top along
// the sheet's left edge, with the printer's margins turned with it, so its printable area
// is the sheet's; half a turn is about the sheet's centre.
QTransform turnOntoSheet(const Turn &turn, QSizeF sizeMm, const QRectF &printableMm);

// Paints copy `copy` (0-based) of the job. The painter's origin is the top-left corner of
// the printable area and it counts `dotsPerMm` device units per millimetre; pageToSheet
// places the job's page there.
void paintCopy(QPainter &painter, double dotsPerMm, const PrintJob::Description &job, int copy,
               const QImage &picture, const QTransform &pageToSheet = QTransform());

// Whether a picture of the job lies partly in the sheet's unprintable margin, where the
// printer leaves it blank: some copy's picture, on the sheet, reaches outside the printable
// area. What lies past the sheet's edge is off the paper, not in its margin.
bool reachesIntoMargin(const Sheet &sheet, const PrintJob::Description &job);

// The sheet of one copy as an image: white paper, the printable area outlined in a light
// colour, and the copy painted by paintCopy at `dotsPerMm` pixels per millimetre. A part of
// the picture in the margin shows pale and hatched: there it will not print. Nothing that
// will not print is darker than mid-grey.
QImage renderSheet(const Sheet &sheet, double dotsPerMm, const PrintJob::Description &job, int copy,
                   const QImage &picture);

} // namespace PrintPaint
