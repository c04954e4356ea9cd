#pragma once

#include <QList>
#include <QString>

// The printers the corrections are kept for, before any print dialog is made.
namespace PrinterChoices {

struct Printer
{
    QString name;
    QString identity; // PrinterIdentity::of(name)
};

// Every installed queue, then the PDF file.
QList<Printer> correctionPrinters();

// The identity of the printer the print dialog would start with: the one printed on last
// while it is still installed, else the system's own. dataFolder: empty for none.
QString startingPrinterIdentity(const QString &dataFolder);

} // namespace PrinterChoices
