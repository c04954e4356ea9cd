#pragma once

// HEIC and AVIF files made in the tests with libheif's own encoders (x265, aom).
#include <QByteArray>
#include <QImage>

#include <functional>

#include <libheif/heif.h>

namespace HeifFiles {

// A thumbnail for the primary picture: at most side pixels a side, with its own
// rotation and mirroring (phones store none for it: the primary's holds).
struct Thumbnail
{
    int side = 0; // none
    heif_orientation orientation = heif_orientation_normal;
};

// Encodes the picture (opaque) with the given codec; the orientation is stored as the
// file's rotation and mirroring, the pixels as given. Empty when no encoder is there.
// describe, when given, sets the colour description (ICC profile, nclx) on the image.
inline QByteArray encode(const QImage &picture, heif_compression_format codec,
                         heif_orientation orientation = heif_orientation_normal,
                         Thumbnail thumbnail = {},
                         const std::function<void(heif_image *)> &describe = {})
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_image *image = nullptr;
    QByteArray bytes;
    if (heif_context_get_encoder_for_format(context, codec, &encoder).code == heif_error_Ok &&
        heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &image)
                .code == heif_error_Ok &&
        heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code ==
            heif_error_Ok) {
        int stride = 0;
        uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < rgb.height(); ++y)
            memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
        if (describe)
            describe(image);
        heif_encoder_set_lossy_quality(encoder, 90);
        // x265's fastest: the tests' pictures are plain, and its default takes seconds.
        heif_encoder_set_parameter(encoder, "preset", "ultrafast");
        heif_encoding_options *options = heif_encoding_options_alloc();
        options->image_orientation = orientation;
        heif_encoding_options *thumbnailOptions = heif_encoding_options_alloc();
        thumbnailOptions->image_orientation = thumbnail.orientation;
        heif_image_handle *primary = nullptr;
        if (heif_context_encode_image(context, image, encoder, options, &primary).code ==
                heif_error_Ok &&
            (thumbnail.side == 0 ||
             heif_context_encode_thumbnail(context, image, primary, encoder, thumbnailOptions,
                                           thumbnail.side, nullptr)
                     .code == heif_error_Ok)) {
            heif_writer writer{};
            writer.writer_api_version = 1;
            writer.write = [](heif_context *, const void *data, size_t size, void *out) {
                static_cast<QByteArray *>(out)->append(static_cast<const char *>(data),
                                                       qsizetype(size));
                return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
            };
            heif_context_write(context, &writer, &bytes);
        }
        heif_encoding_options_free(thumbnailOptions);
        heif_encoding_options_free(options);
        if (primary)
            heif_image_handle_release(primary);
    }
    if (image)
        heif_image_release(image);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

} // namespace HeifFiles
