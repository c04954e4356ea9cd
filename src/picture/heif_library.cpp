#include "picture/heif_library.h"

#include <dlfcn.h>

namespace HeifLibrary {

namespace {

// The soname the build was made against: another major version may differ in its
// functions' meaning.
constexpr const char *SoName = "libheif.so." LIBHEIF_SONAME_MAJOR;

const Functions *load()
{
    void *library = dlopen(SoName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static Functions loaded;
#define PELMO_HEIF_RESOLVE(name)                                                                   \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                      \
    if (!loaded.name)                                                                              \
        return nullptr;
    PELMO_HEIF_FUNCTIONS(PELMO_HEIF_RESOLVE)
#undef PELMO_HEIF_RESOLVE
    return &loaded;
}

} // namespace

const Functions *functions()
{
    static const Functions *const loaded = load();
    return loaded;
}

} // namespace HeifLibrary
