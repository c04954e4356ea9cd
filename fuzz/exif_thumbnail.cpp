// A photo's EXIF block is outside input read before the photo itself: whatever its
// offsets and counts claim, the thumbnail found lies inside the file and is a JPEG.
#include "picture/exif_thumbnail.h"
#include "picture/picture_service.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv); // the image plug-ins are found through it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray thumbnail = ExifThumbnail::find(file);
    if (thumbnail.isEmpty())
        return 0;
    if (!thumbnail.startsWith("\xFF\xD8") || !file.contains(thumbnail))
        std::abort();
    // The window's use of it: decoded, measured against the photo, turned upright.
    (void)PictureService::embeddedThumbnail(
        PictureService::LargePhoto{file, {800, 600}, {200, 150}});
    return 0;
}
