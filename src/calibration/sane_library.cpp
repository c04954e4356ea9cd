/*
 * Loads libsane at most once per process and hands out its function table. Each name in the list
 * gets one pointer, and the table counts as usable only when every lookup succeeded.
 */
#include "calibration/sane_library.h"

#include <dlfcn.h>
#include <mutex>

namespace SaneLibrary {

const Functions *functions()
{
    static Functions loaded;
    static bool ok = false;
    static std::once_flag once;
    std::call_once(once, [] {
        void *library = dlopen("libsane.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        // One missing symbol leaves ok false, so callers see nullptr rather than a table with a
        // hole in it.
        bool all = true;
#define PELMO_SANE_LOAD(name)                                                                      \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                      \
    all = all && loaded.name;
        PELMO_SANE_FUNCTIONS(PELMO_SANE_LOAD)
#undef PELMO_SANE_LOAD
        ok = all;
    });
    return ok ? &loaded : nullptr;
}

} // namespace SaneLibrary
