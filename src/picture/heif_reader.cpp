/*
 * Decodes HEIF and AVIF primary pictures and embedded thumbnails through the lazily loaded libheif
 * into QImages. Each entry point first checks that the library loaded. open then reads the file's
 * structure from the caller's bytes without copying them and finds the primary picture, whose size
 * is checked against the picture limits before decode asks for 8-bit interleaved RGB or RGBA. The
 * deleters release every libheif object through the same loaded functions.
 */
#include "picture/heif_reader.h"

#include "picture/colour_management.h"
#include "picture/heif_library.h"
#include "picture/heif_orientation.h"
#include "picture/picture_limits.h"

#include <cstring>
#include <memory>

namespace HeifReader {

namespace {

// Called only once functions() has been found to load.
const HeifLibrary::Functions &lib()
{
    // Dereferences without a check, so every deleter and helper here relies on callers having
    // returned early when functions() is null.
    return *HeifLibrary::functions();
}

struct ContextFree
{
    void operator()(heif_context *context) const { lib().heif_context_free(context); }
};
struct HandleRelease
{
    void operator()(heif_image_handle *handle) const { lib().heif_image_handle_release(handle); }
};
struct ImageRelease
{
    void operator()(heif_image *image) const { lib().heif_image_release(image); }
};
struct OptionsFree
{
    void operator()(heif_decoding_options *options) const
    {
        lib().heif_decoding_options_free(options);
    }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;

// The colour the file describes its pixels in: an ICC profile when it carries one,
// else the coding points of its colour box (nclx). Nothing for neither.
ColourManagement::Description colourOf(const heif_image_handle *handle)
{
    ColourManagement::Description colour;
    if (const size_t size = lib().heif_image_handle_get_raw_color_profile_size(handle);
        size > 0 && size < (size_t(1) << 24)) {
        colour.profile.resize(qsizetype(size));
        if (lib().heif_image_handle_get_raw_color_profile(handle, colour.profile.data()).code ==
            heif_error_Ok)
            return colour;
        // A failed copy leaves no half-filled profile behind, so the nclx coding points are tried
        // instead.
        colour.profile.clear();
    }
    heif_color_profile_nclx *nclx = nullptr;
    if (lib().heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok &&
        nclx) {
        colour.primaries = int(nclx->color_primaries);
        colour.transfer = int(nclx->transfer_characteristics);
    }
    // The nclx structure is freed whenever libheif handed one back, even if the call reported an
    // error.
    if (nclx)
        lib().heif_nclx_color_profile_free(nclx);
    return colour;
}

Outcome failureOf(const heif_error &error)
{
    // Only a libheif allocation error counts as TooLarge; every other error code is Unreadable.
    return error.code == heif_error_Memory_allocation_error ? Outcome::TooLarge
                                                            : Outcome::Unreadable;
}

// The file's structure read, and its primary picture found.
struct Opened
{
    Context context;
    Handle primary;
    // Stays Unreadable unless open sets it, so a missing primary picture is reported as
    // unreadable.
    Outcome failure = Outcome::Unreadable;
};

Opened open(const QByteArray &data)
{
    Opened opened;
    opened.context.reset(lib().heif_context_alloc());
    if (!opened.context) {
        opened.failure = Outcome::TooLarge;
        return opened;
    }
    // Set before the file is read, so libheif itself rejects pictures beyond the program's largest
    // side.
    lib().heif_context_set_maximum_image_size_limit(opened.context.get(), PictureService::MaxSide);
    // The bytes outlive the context: no copy of a file that may be hundreds of MB.
    heif_error error = lib().heif_context_read_from_memory_without_copy(
        opened.context.get(), data.constData(), data.size(), nullptr);
    if (error.code != heif_error_Ok) {
        opened.failure = failureOf(error);
        return opened;
    }
    heif_image_handle *primary = nullptr;
    error = lib().heif_context_get_primary_image_handle(opened.context.get(), &primary);
    // Taken into ownership before the error check so that anything libheif handed back is released
    // even when the call failed.
    opened.primary.reset(primary);
    if (error.code != heif_error_Ok)
        opened.primary.reset();
    return opened;
}

// Decodes the picture of the handle; asStored leaves out its rotation and mirroring.
Result decode(heif_image_handle *handle, bool asStored)
{
    Result result;
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        lib().heif_decoding_options_alloc());
    if (!options)
        return {QImage(), Outcome::TooLarge};
    // 1 makes libheif leave out the file's rotation and mirroring; thumbnail then applies the
    // primary's steps itself.
    options->ignore_transformations = asStored ? 1 : 0;
    const bool alpha = lib().heif_image_handle_has_alpha_channel(handle) != 0;
    heif_image *rawImage = nullptr;
    const heif_error error = lib().heif_decode_image(
        handle, &rawImage, heif_colorspace_RGB,
        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
    const std::unique_ptr<heif_image, ImageRelease> image(rawImage);
    if (error.code != heif_error_Ok || !image) {
        result.outcome = failureOf(error);
        return result;
    }
    const int width = lib().heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = lib().heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t *pixels =
        lib().heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // Pictures deeper than 8 bits a channel, or with no pixels, give the default result,
    // Unreadable.
    if (!pixels || width <= 0 || height <= 0 ||
        lib().heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8 ||
        !PictureService::withinLimits(QSize(width, height)))
        return result;

    QImage picture(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (picture.isNull())
        return {QImage(), Outcome::TooLarge};
    const size_t rowBytes = size_t(width) * (alpha ? 4 : 3);
    // Copied row by row because libheif's stride and QImage's scan-line length can differ: a
    // 101-pixel RGB row holds 303 bytes, while QImage pads each line to 304.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), pixels + qsizetype(y) * stride, rowBytes);
    if (!ColourManagement::toSrgb(picture, colourOf(handle)))
        return {QImage(), Outcome::TooLarge};
    return {std::move(picture), Outcome::Read};
}

QSize sizeOf(heif_image_handle *handle)
{
    // The size after rotation; the limits hold either way round.
    return QSize(lib().heif_image_handle_get_width(handle),
                 lib().heif_image_handle_get_height(handle));
}

} // namespace

bool isHeif(const QByteArray &data)
{
    // Fewer than 12 bytes cannot hold the ftyp box's header and first brand; at most 64 bytes are
    // passed to the check.
    if (data.size() < 12 || !HeifLibrary::functions())
        return false;
    const heif_filetype_result type = lib().heif_check_filetype(
        reinterpret_cast<const uint8_t *>(data.constData()), int(qMin<qsizetype>(data.size(), 64)));
    // Files libheif recognises but cannot decode also count as HEIF.
    return type == heif_filetype_yes_supported || type == heif_filetype_yes_unsupported;
}

Result read(const QByteArray &data)
{
    if (!HeifLibrary::functions())
        return {};
    const Opened file = open(data);
    if (!file.primary)
        return {QImage(), file.failure};
    const QSize size = sizeOf(file.primary.get());
    if (size.isEmpty())
        return {};
    // Checked before decoding, so an oversized picture is turned away without spending time or
    // memory on it.
    if (!PictureService::withinLimits(size))
        return {QImage(), Outcome::TooLarge};
    // Decoding applies the file's rotation and mirroring boxes.
    return decode(file.primary.get(), false);
}

Thumbnail thumbnail(const QByteArray &data, int largestSide)
{
    if (!HeifLibrary::functions())
        return {};
    const Opened file = open(data);
    if (!file.primary)
        return {};
    const QSize fullSize = sizeOf(file.primary.get());
    if (fullSize.isEmpty() || !PictureService::withinLimits(fullSize))
        return {};

    // Files carry one thumbnail, or a few of different sizes.
    constexpr int MaxThumbnails = 8;
    heif_item_id ids[MaxThumbnails] = {};
    // The returned count may exceed the eight ids fetched, so the loop stops at eight.
    const int count =
        lib().heif_image_handle_get_list_of_thumbnail_IDs(file.primary.get(), ids, MaxThumbnails);
    Handle best;
    QSize bestSize;
    for (int i = 0; i < qMin(count, MaxThumbnails); ++i) {
        heif_image_handle *candidate = nullptr;
        if (lib().heif_image_handle_get_thumbnail(file.primary.get(), ids[i], &candidate).code !=
            heif_error_Ok) {
            continue;
        }
        // Owning the handle here releases each rejected candidate when the loop moves on.
        Handle handle(candidate);
        const QSize size = candidate ? sizeOf(candidate) : QSize();
        // Skips thumbnails with a side over largestSide and keeps the largest area; an equal area
        // keeps the earlier one. With largestSide 320 and thumbnails of 512×384, 320×240 and
        // 160×120, the 320×240 one wins.
        if (size.isEmpty() || size.width() > largestSide || size.height() > largestSide ||
            (best &&
             qint64(size.width()) * size.height() <= qint64(bestSize.width()) * bestSize.height()))
            continue;
        best = std::move(handle);
        bestSize = size;
    }
    if (!best)
        return {};

    heif_item_id primaryId = 0;
    if (lib().heif_context_get_primary_image_ID(file.context.get(), &primaryId).code !=
        heif_error_Ok)
        return {};
    // Phones store the rotation for the primary picture only, and libheif applies a
    // picture's own: the thumbnail's pixels as stored take the primary's steps.
    const Result stored = decode(best.get(), true);
    // A thumbnail that fails to decode gives an empty Thumbnail; the primary picture is not
    // decoded in its place.
    if (stored.outcome != Outcome::Read)
        return {};
    return {HeifOrientation::apply(stored.picture, HeifOrientation::stepsOf(data, primaryId)),
            fullSize};
}

} // namespace HeifReader
