# Sourced by the build scripts: with ccache on the machine every build tree compiles
# through it, so a fresh clone built on the same machine reuses the earlier work.
if command -v ccache >/dev/null 2>&1 && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    # Paths inside the clone count relative to it, so two clones share their results.
    CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    export CCACHE_BASEDIR
    # Without these ccache compiles the files that use the precompiled Qt headers anew.
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
