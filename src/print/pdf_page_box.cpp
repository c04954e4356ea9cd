#include "print/pdf_page_box.h"

#include <cmath>

namespace PdfPageBox {

namespace {

constexpr double PointsPerMm = 72 / 25.4;

QSizeF toPoints(const QSizeF &mm)
{
    return mm * PointsPerMm;
}

// A box entry as Qt writes it: "/MediaBox [0 0 284.000000 420.000000]".
QByteArray qtBox(const char *name, const QSizeF &wholePoints)
{
    return QByteArray(name) + " [0 0 " + QByteArray::number(wholePoints.width(), 'f') + ' ' +
           QByteArray::number(wholePoints.height(), 'f') + ']';
}

// The paper's box with its top edge at the sheet's: PDF counts up from the bottom.
QByteArray exactBox(const char *name, const QSizeF &wholePoints, const QSizeF &exactPoints,
                    qsizetype length)
{
    const double bottom = wholePoints.height() - exactPoints.height();
    QByteArray box = QByteArray(name) + " [0 " + QByteArray::number(bottom, 'f', 4) + ' ' +
                     QByteArray::number(exactPoints.width(), 'f', 4) + ' ' +
                     QByteArray::number(qRound(wholePoints.height()));
    // Spaces are PDF white space: padding keeps every later object where the table says.
    while (box.size() < length - 1)
        box += ' ';
    return box + ']';
}

} // namespace

QSizeF wholePointSheet(const QSizeF &paperMm)
{
    const QSizeF points = toPoints(paperMm);
    // A hair of rounding in mm must not add a whole point.
    return QSizeF(std::ceil(points.width() - 1e-6), std::ceil(points.height() - 1e-6));
}

bool writeExactBox(QByteArray &pdf, const QSizeF &paperMm)
{
    const QSizeF whole = wholePointSheet(paperMm);
    const QSizeF exact = toPoints(paperMm);
    const QByteArray mediaBox = qtBox("/MediaBox", whole);
    // Later versions of Qt write a TrimBox beside the MediaBox.
    const QByteArray trimBox = qtBox("/TrimBox", whole);
    const QByteArray exactMedia = exactBox("/MediaBox", whole, exact, mediaBox.size());
    const QByteArray exactTrim = exactBox("/TrimBox", whole, exact, trimBox.size());
    if (exactMedia.size() != mediaBox.size() || exactTrim.size() != trimBox.size() ||
        !pdf.contains(mediaBox))
        return false;
    // Of the same length, in place: a photo's document is large.
    pdf.replace(mediaBox, exactMedia);
    pdf.replace(trimBox, exactTrim);
    return true;
}

} // namespace PdfPageBox
