#pragma once

#include <QByteArrayView>
#include <QImageIOHandler>

// The Orientation tag of a JPEG photo's EXIF block, read by our own reader: cameras
// store it as SHORT, LONG or SLONG, and the toolkit's JPEG reader (Qt 6.4) sees only
// the first.
namespace ExifOrientation {

// The tag's value, 1 to 8, or 0 when the photo has none or it holds no such value.
int of(QByteArrayView jpeg);

// The turn and mirror that put a photo stored with this orientation upright, in the
// toolkit's terms.
QImageIOHandler::Transformations transformationOf(int orientation);

// The turn a JPEG photo needs: the toolkit's own reading when it has one, else ours.
// Never both, so no photo is turned twice.
QImageIOHandler::Transformations upright(QByteArrayView jpeg,
                                         QImageIOHandler::Transformations toolkits);

} // namespace ExifOrientation
