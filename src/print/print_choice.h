#pragma once

#include "print/print_job.h"

#include <QString>

// What a print goes out on: the printer, the paper mode or a paper of the printer's own
// list, the copies and the printer's postcard paper. The print dialog shows and edits one;
// a print from the command line makes its own. What the printer itself says about the
// choice (its printable width, whether a row is a postcard) is the device's to add
// (PrintDevice::jobChoice).
struct PrintChoice
{
    QString printer; // a queue's name, or the PDF destination
    // The row of the paper list: Auto-1, Auto-2, NoSetting, or from PrinterPaper on a
    // paper of the printer's own list.
    int paperRow = PrintJob::Auto1;
    // That row as listed ("009 A4"), as the print-choice file keeps it.
    QString paperRowText;
    int copies = 1;
    int postcardPaper = 0; // the printer's 100 x 148 mm paper, 0 for none

    // The printer paper's number of a printer-paper row: its first three digits; 0 for
    // the modes.
    int printerPaper() const
    {
        return paperRow >= PrintJob::PrinterPaper ? PrintJob::rowPaperNumber(paperRowText) : 0;
    }
};
