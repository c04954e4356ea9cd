#pragma once

#include <QByteArray>
#include <QSizeF>

// Qt's PDF writer gives every page a box of whole points: a はがき of 283.46 x 419.53 pt
// goes out as 284 x 419, and CUPS then centres or scales the page onto the card. The
// program therefore lays its page on a sheet of whole points at least the paper's size,
// its top-left corner on the paper's, and writes the paper's exact box over the one Qt
// wrote: the same top-left corner, the paper's own width and height.
namespace PdfPageBox {

// The page to lay out for a paper of `paperMm`: whole points, none smaller than the paper.
QSizeF wholePointSheet(const QSizeF &paperMm);

// Rewrites the MediaBox (and TrimBox, where Qt writes one) of every page Qt wrote as `wholePoints`
// (see wholePointSheet) to the paper's exact box, keeping each entry's length so that the file's
// cross-reference offsets stay true. False, and `pdf` unchanged, when a page box of that size is
// missing.
bool writeExactBox(QByteArray &pdf, const QSizeF &paperMm);

} // namespace PdfPageBox
