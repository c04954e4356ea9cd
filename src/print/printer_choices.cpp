/*
 * Lists the printers that corrections are kept for, and finds the identity of the printer a print
 * dialog would open on. Both read queues from PrintDevice and name each printer through
 * PrinterIdentity::of.
 */
#include "print/printer_choices.h"

#include "print/print_choice_file.h"
#include "print/print_device.h"
#include "print/printer_identity.h"

namespace PrinterChoices {

QList<Printer> correctionPrinters()
{
    QList<Printer> printers;
    for (const QString &name : PrintDevice::installedPrinters())
        printers.append({name, PrinterIdentity::of(name)});
    printers.append({PrintDevice::pdfDestination(), PrinterIdentity::Pdf});
    return printers;
}

QString startingPrinterIdentity(const QString &dataFolder)
{
    QString name = PrintDevice::systemPrinter();
    if (!dataFolder.isEmpty()) {
        const PrintChoiceFile::Choice remembered =
            PrintChoiceFile::read(PrintChoiceFile::pathIn(dataFolder));
        // Without a remembered printer that is still installed, the system printer stays.
        if (remembered.printer && PrintDevice::isInstalled(*remembered.printer))
            name = *remembered.printer;
    }
    return PrinterIdentity::of(name);
}

} // namespace PrinterChoices
