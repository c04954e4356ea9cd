#!/usr/bin/env bash
# Installs what is missing, builds and starts Pelmora.  "./run.sh install [PREFIX]"
# installs it instead (default prefix ~/.local); "./run.sh package" makes the
# Debian package build/pelmora_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
source scripts/compiler-cache.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# Only what is installed is built here; test.sh builds the tests and benchmarks.
if [ "${1:-}" = "package" ]; then
    cmake --build build --target package
    exit 0
fi
cmake --build build --target pelmo_installed
if [ "${1:-}" = "install" ]; then
    prefix="${2:-$HOME/.local}"
    cmake --install build --prefix "$prefix"
    echo "Installed into $prefix; start it with $prefix/bin/pelmo"
    exit 0
fi
exec ./build/pelmo/pelmo "$@"
