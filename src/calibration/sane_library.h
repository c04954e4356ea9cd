#pragma once

#include <sane/sane.h>

// libsane, loaded when a scan is first asked for rather than at start: it loads every
// scanner backend it is configured for, which costs more than the window does to build,
// and a computer without it still prints.
namespace SaneLibrary {

#define PELMO_SANE_FUNCTIONS(X)                                                                    \
    X(sane_init)                                                                                   \
    X(sane_exit)                                                                                   \
    X(sane_get_devices)                                                                            \
    X(sane_open)                                                                                   \
    X(sane_close)                                                                                  \
    X(sane_get_option_descriptor)                                                                  \
    X(sane_control_option)                                                                         \
    X(sane_get_parameters)                                                                         \
    X(sane_start)                                                                                  \
    X(sane_read)                                                                                   \
    X(sane_cancel)                                                                                 \
    X(sane_strstatus)

struct Functions
{
#define PELMO_SANE_POINTER(name) decltype(&::name) name = nullptr;
    PELMO_SANE_FUNCTIONS(PELMO_SANE_POINTER)
#undef PELMO_SANE_POINTER
};

// The library's functions, or nullptr when it cannot be loaded. Loaded once; it stays.
const Functions *functions();

} // namespace SaneLibrary
