#pragma once

#include <QString>

// What a printer is known by for its corrections: what stays when its queue is renamed
// or added again. CUPS gives each queue a UUID of its own, made from the queue's name, so
// the queue's UUID changes with its name; the device does not.
namespace PrinterIdentity {

// The PDF destination's identity: it is a printer of its own.
inline const QString Pdf = QStringLiteral("pdf");

// From a queue's device URI: a driverless printer's URI names its own UUID
// ("dnssd://...?uuid=..."), which stays whatever host or name finds it; any other device is
// its URI, which a queue added again for the same device keeps, whatever its driver. A
// queue CUPS does not know is its name.
QString fromQueue(const QString &queue, const QString &deviceUri);

// Asks CUPS for the queue's device; the PDF destination's name gives Pdf.
QString of(const QString &printerName);

} // namespace PrinterIdentity
