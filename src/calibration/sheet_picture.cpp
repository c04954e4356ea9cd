/*
 * Turns the picture service's read of a file into a picture or a user message, telling an
 * over-large picture apart from one that cannot be read.
 */
#include "calibration/sheet_picture.h"

#include "picture/picture_service.h"

namespace SheetPicture {

Loaded load(const QString &path)
{
    const PictureService::Read read = PictureService::readPicture(path);
    switch (read.failure) {
    case PictureService::Failure::None:
        return {read.picture, {}};
    case PictureService::Failure::TooLarge:
        return {{}, QStringLiteral("画像が大きすぎて読めません: %1").arg(path)};
    // An unreadable file breaks out to the general message below.
    case PictureService::Failure::Unreadable:
        break;
    }
    return {{}, QStringLiteral("画像を読めませんでした: %1").arg(path)};
}

} // namespace SheetPicture
