#pragma once

#include "print/print_job.h"

#include <QString>

class PrintDevice;

// What the print dialog says in red about a job before it goes out, and what keeps a
// print from starting: both read the one job composed for the printer.
namespace PrintCheck {

// The warning of a paper the printer lacks for the job, or an empty text when it has one.
QString missingPaperText(const PrintJob::LayoutValues &layout, const PrintJob::Description &job,
                         const PrintDevice &device);
// The warning of a picture partly in the printer's unprintable margin, or an empty text
// when the whole picture prints.
QString marginText(const PrintJob::Description &job, PrintDevice &device);

} // namespace PrintCheck
