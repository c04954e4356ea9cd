/*
 * Decodes CMYK JPEG data with libjpeg and converts each row to sRGB through the file's own ICC
 * profile with a ColourManagement transform. profileOf answers from the header segments alone: the
 * file needs four components and a profile whose header says CMYK. read() turns libjpeg's fatal
 * errors into a longjmp back to its start and rejects pictures over the limits before allocating.
 * It scales by 1/divisor while decoding and marks the result sRGB.
 */
#include "picture/cmyk_jpeg.h"

#include "picture/colour_management.h"
#include "picture/jpeg_segments.h"
#include "picture/picture_limits.h"

#include <QColorSpace>

#include <csetjmp>
#include <cstdio>
#include <optional>
#include <vector>

#include <jpeglib.h>

namespace CmykJpeg {

namespace {

// The libjpeg manager comes first, so the pointer libjpeg holds to it can be cast back to the
// whole struct in leave().
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void leave(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void quiet(j_common_ptr) {}

} // namespace

QByteArray profileOf(QByteArrayView jpeg)
{
    if (!JpegSegments::hasComponents(jpeg, 4))
        return {};
    QByteArray profile = ColourManagement::jpegProfile(jpeg);
    return ColourManagement::isCmykProfile(profile) ? profile : QByteArray();
}

Result read(QByteArrayView jpeg, const QByteArray &profile, int divisor)
{
    // Everything that owns memory exists before the jump point, so a jump back from a
    // decoder error still frees it.
    Result result;
    std::vector<JSAMPLE> row;
    std::optional<ColourManagement::Transform> transform;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leave;
    errors.base.output_message = quiet;
    // Reached again when leave() jumps; the partial picture is then dropped and memoryShort stays
    // false.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        result.picture = QImage();
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.data()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    if (info.num_components != 4 ||
        !PictureService::withinLimits(QSize(int(info.image_width), int(info.image_height)))) {
        jpeg_destroy_decompress(&info);
        return result;
    }
    info.out_color_space = JCS_CMYK;
    info.scale_num = 1;
    // A 6000 x 4000 file with divisor 4 comes out 1500 x 1000 and is never allocated at full size.
    info.scale_denom = unsigned(divisor);
    // Adobe's files, the usual ones, store ink as 255 minus its amount.
    const bool inverted = info.saw_Adobe_marker;
    transform.emplace(profile, inverted ? ColourManagement::Transform::Input::CmykInverted
                                        : ColourManagement::Transform::Input::Cmyk);
    if (!transform->isValid()) {
        jpeg_destroy_decompress(&info);
        return result;
    }
    jpeg_start_decompress(&info);
    const int width = int(info.output_width);
    const int height = int(info.output_height);
    result.picture = QImage(width, height, QImage::Format_RGB32);
    if (result.picture.isNull()) {
        result.memoryShort = true;
        jpeg_destroy_decompress(&info);
        return result;
    }
    result.picture.fill(0xFFFFFFFFu); // opaque: the conversion leaves alpha alone
    row.resize(size_t(width) * 4);
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        // A short read ends the loop, and the rows not reached stay white from the fill.
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        // y was taken before the read, which advances output_scanline.
        transform->apply(row.data(), reinterpret_cast<QRgb *>(result.picture.scanLine(y)), width);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    result.picture.setColorSpace(QColorSpace::SRgb);
    return result;
}

} // namespace CmykJpeg
