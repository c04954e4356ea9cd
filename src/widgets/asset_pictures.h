#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

// The program's own PNG pictures from its resources. Telling the reader the format
// spares loading every image plug-in at start-up just to find the PNG one; the
// doubled picture ("@2x") is used on high-density screens.
namespace AssetPictures {

QPixmap load(const QString &resourcePath, qreal devicePixelRatio = 1);

// An icon of square pictures of the given sides, each read only when asked for: the
// window icon is not needed for the window's first frame on every platform.
QIcon lazyIcon(const QList<std::pair<int, QString>> &sidesAndPaths);

} // namespace AssetPictures
