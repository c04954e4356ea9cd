#pragma once

#include "calibration/sheet_corrections.h"
#include "calibration/sheet_reader.h"
#include "print/print_job.h"

#include <QImage>
#include <QString>

class Layout;

// Calibrating a printer without a ruler: the test sheet of the layout's paper, printed on
// the printer with the corrections in force there, read back from a scan or a photo; what
// is still off becomes that printer's own corrections for the paper.
namespace SheetCalibration {

struct Reading
{
    SheetReader::Result result;
    // The chart the sheet carries on this printer and paper mode.
    CalibrationChart::Chart chart;
    SheetCorrections::Corrections printedWith;
    SheetCorrections::Corrections corrected; // with a measurement only
    bool measured() const { return result.measurement.has_value(); }
};

// The sheet the layout's paper gets on the printer (an identity) in the dialog's mode.
CalibrationChart::Chart chartFor(const Layout &layout, const QString &printer,
                                 const PrintJob::JobChoice &choice);

Reading read(const QImage &picture, const Layout &layout, const QString &printer,
             const PrintJob::JobChoice &choice);

// "適用": the corrected values become the printer's own for the layout's paper (its set
// made from the shared one first, if it has none). printerName: the queue, for the user.
void apply(Layout &layout, const QString &printer, const QString &printerName,
           const SheetCorrections::Corrections &corrected);

// What was measured and what the corrections become, in a few lines for the user.
QString describe(const Reading &reading);

} // namespace SheetCalibration
