#include "widgets/asset_pictures.h"

#include <QFile>
#include <QImageReader>

namespace AssetPictures {

namespace {

QImage readPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QPixmap load(const QString &resourcePath, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1) {
        QString doubled = resourcePath;
        doubled.insert(doubled.lastIndexOf(u'.'), QStringLiteral("@2x"));
        if (QFile::exists(doubled)) {
            QPixmap pixmap = QPixmap::fromImage(readPng(doubled));
            pixmap.setDevicePixelRatio(2);
            return pixmap;
        }
    }
    return QPixmap::fromImage(readPng(resourcePath));
}

} // namespace AssetPictures
