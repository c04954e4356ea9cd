#pragma once

#include <libheif/heif.h>

// libheif, loaded on the first HEIC/HEIF or AVIF file rather than at start: the
// library and the codecs it pulls in (x265, libde265, aom, dav1d) cost more to load
// and start than the whole window does to build.
namespace HeifLibrary {

#define PELMO_HEIF_FUNCTIONS(X)                                                                    \
    X(heif_check_filetype)                                                                         \
    X(heif_context_alloc)                                                                          \
    X(heif_context_free)                                                                           \
    X(heif_context_get_primary_image_handle)                                                       \
    X(heif_context_get_primary_image_ID)                                                           \
    X(heif_context_read_from_memory_without_copy)                                                  \
    X(heif_context_set_maximum_image_size_limit)                                                   \
    X(heif_decode_image)                                                                           \
    X(heif_decoding_options_alloc)                                                                 \
    X(heif_decoding_options_free)                                                                  \
    X(heif_image_get_bits_per_pixel_range)                                                         \
    X(heif_image_get_height)                                                                       \
    X(heif_image_get_plane_readonly)                                                               \
    X(heif_image_get_width)                                                                        \
    X(heif_image_handle_get_height)                                                                \
    X(heif_image_handle_get_list_of_thumbnail_IDs)                                                 \
    X(heif_image_handle_get_number_of_thumbnails)                                                  \
    X(heif_image_handle_get_thumbnail)                                                             \
    X(heif_image_handle_get_nclx_color_profile)                                                    \
    X(heif_image_handle_get_raw_color_profile)                                                     \
    X(heif_image_handle_get_raw_color_profile_size)                                                \
    X(heif_image_handle_get_width)                                                                 \
    X(heif_image_handle_has_alpha_channel)                                                         \
    X(heif_image_handle_release)                                                                   \
    X(heif_image_release)                                                                          \
    X(heif_nclx_color_profile_free)

struct Functions
{
#define PELMO_HEIF_POINTER(name) decltype(&::name) name = nullptr;
    PELMO_HEIF_FUNCTIONS(PELMO_HEIF_POINTER)
#undef PELMO_HEIF_POINTER
};

// The library's functions, or nullptr when it cannot be loaded. Thread-safe; the
// library is loaded once and stays.
const Functions *functions();

} // namespace HeifLibrary
