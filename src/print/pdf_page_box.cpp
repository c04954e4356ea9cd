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
    QByteArray out = pdf;
    // Later versions of Qt write a TrimBox beside the MediaBox.
    for (const char *name : {"/MediaBox", "/TrimBox"}) {
        const QByteArray from = qtBox(name, whole);
        const QByteArray to = exactBox(name, whole, exact, from.size());
        const bool required = qstrcmp(name, "/MediaBox") == 0;
        if (to.size() != from.size() || (required && !out.contains(from)))
            return false;
        out.replace(from, to);
    }
    pdf = out;
    return true;
}

} // namespace PdfPageBox
