// A photo's header segments are outside input read before the photo itself: whatever
// its offsets, lengths and counts claim, the thumbnail found lies inside the file and
// is a JPEG, the orientation is one of the eight, the colour profile's pieces come from
// the file, and the picture's own end lies inside it, after an end-of-image marker.
#include "picture/exif_thumbnail.h"
#include "picture/cmyk_jpeg.h"
#include "picture/colour_management.h"
#include "picture/exif_orientation.h"
#include "picture/jpeg_segments.h"
#include "picture/picture_service.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv); // the image plug-ins are found through it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const int orientation = ExifOrientation::of(file);
    check(orientation >= 0 && orientation <= 8);
    if (const std::optional<qsizetype> end = JpegSegments::imageEnd(file))
        check(*end >= 4 && *end <= file.size() && file.mid(*end - 2, 2) == "\xFF\xD9");
    check(ColourManagement::jpegProfile(file).size() <= file.size());
    const QByteArray cmyk = CmykJpeg::profileOf(file);
    check(cmyk.isEmpty() || ColourManagement::isCmykProfile(cmyk));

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
