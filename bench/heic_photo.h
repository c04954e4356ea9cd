/*
 * Makes a phone-like HEIC once per run and decodes HEIF bytes with libheif. The big JPEG is scaled
 * to 4200 x 3150 and turned into 8-bit RGB. Its rows are copied into a libheif image, which is
 * encoded with a thumbnail into a ".part" file and then renamed into place. A later call finds
 * that file and returns it at once. decodeHeif reads bytes in place and decodes the primary image
 * to RGB.
 */
#pragma once

#include "bench_common.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <libheif/heif.h>

// A phone's HEIC for the picture rows: 4200 x 3150 (13 M pixels) of the big JPEG's
// photo-like picture, with the 320 x 240 thumbnail phones store beside it, made once per
// run with libheif's HEVC encoder.
namespace Bench {

inline QString heicWithThumbnail()
{
    const QString path = workFolder() + QStringLiteral("/phone-4200x3150.heic");
    // Only a completed rename puts a file at this path, so a file found here is whole.
    if (QFile::exists(path))
        return path;
    QImageReader reader(bigJpeg());
    reader.setScaledSize(QSize(4200, 3150));
    // RGB888 is 3 bytes per pixel, matching the interleaved RGB plane; a failed read gives a null
    // image.
    const QImage picture = reader.read().convertToFormat(QImage::Format_RGB888);
    if (picture.isNull())
        return QString();

    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_image *image = nullptr;
    bool written = false;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
            heif_error_Ok &&
        heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &image)
                .code == heif_error_Ok &&
        heif_image_add_plane(image, heif_channel_interleaved, picture.width(), picture.height(), 8)
                .code == heif_error_Ok) {
        int stride = 0;
        uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        // The plane's stride may differ from the QImage's, so each row is copied alone: 4200 × 3 =
        // 12600 bytes.
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(plane + y * stride, picture.constScanLine(y), size_t(picture.width()) * 3);
        heif_encoder_set_lossy_quality(encoder, 85);
        // Encoding speed is not measured; the decode costs the same at any preset.
        heif_encoder_set_parameter(encoder, "preset", "ultrafast");
        heif_image_handle *primary = nullptr;
        // The && chain stops at the first failure. The thumbnail's larger side is 320, so 4200 x
        // 3150 gives 320 x 240.
        written =
            heif_context_encode_image(context, image, encoder, nullptr, &primary).code ==
                heif_error_Ok &&
            heif_context_encode_thumbnail(context, image, primary, encoder, nullptr, 320, nullptr)
                    .code == heif_error_Ok &&
            heif_context_write_to_file(context, QFile::encodeName(path + QStringLiteral(".part")))
                    .code == heif_error_Ok;
        if (primary)
            heif_image_handle_release(primary);
    }
    // An earlier failure can leave any of these null, so each is released only if it was made.
    if (image)
        heif_image_release(image);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    // Writing to ".part" and renaming keeps a half-written file away from the path.
    if (!written || !QFile::rename(path + QStringLiteral(".part"), path))
        return QString();
    return path;
}

// libheif's own full decode of the file's primary picture, as its tools do it.
inline bool decodeHeif(const QByteArray &bytes)
{
    heif_context *context = heif_context_alloc();
    heif_image_handle *handle = nullptr;
    heif_image *image = nullptr;
    // Without a copy, the context reads bytes in place, so it is freed before bytes can go.
    const bool decoded =
        heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()),
                                                   nullptr)
                .code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr)
                .code == heif_error_Ok;
    if (image)
        heif_image_release(image);
    if (handle)
        heif_image_handle_release(handle);
    heif_context_free(context);
    return decoded;
}

} // namespace Bench
