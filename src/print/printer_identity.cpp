/*
 * Derives a key for a printer from its CUPS queue. of looks up the named destination and reads its
 * device-uri option. fromQueue then prefers a uuid query item, then the whole URI, and finally the
 * queue name.
 */
#include "print/printer_identity.h"

#include "print/print_device.h"

#include <QUrl>
#include <QUrlQuery>
#include <cups/cups.h>

namespace PrinterIdentity {

QString fromQueue(const QString &queue, const QString &deviceUri)
{
    if (deviceUri.isEmpty())
        return QStringLiteral("queue:") + queue;
    const QUrlQuery query(QUrl(deviceUri).query());
    const QString uuid = query.queryItemValue(QStringLiteral("uuid"));
    if (!uuid.isEmpty())
        return QStringLiteral("uuid:") + uuid.toLower();
    return QStringLiteral("device:") + deviceUri;
}

QString of(const QString &printerName)
{
    if (printerName == PrintDevice::pdfDestination())
        return Pdf;
    const QByteArray name = printerName.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return fromQueue(printerName, QString());
    const QString identity =
        fromQueue(printerName,
                  QString::fromUtf8(cupsGetOption("device-uri", dest->num_options, dest->options)));
    // The destination is freed only after its URI has been copied into a QString.
    cupsFreeDests(1, dest);
    return identity;
}

} // namespace PrinterIdentity
