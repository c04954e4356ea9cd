#!/usr/bin/env bash
# Builds every unit, widget and printing test with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan) and runs them. Any sanitizer report fails
# the test that raised it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}"
source scripts/compiler-cache.sh

build=build-asan
# Debug, so that assertions hold; lightly optimized with line tables only, as the
# sanitizers' own guide advises: the faults found and the lines named in a report are
# the same, it compiles in about the time of -O0 -g, and the tests run faster.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DPELMO_SANITIZE=ON -DPELMO_BENCH=OFF >/dev/null
# Only the test programs and the programs they start: the manual pages and the
# package are not the sanitizers' business.
cmake --build "$build" --target pelmo_test_programs

if [ -f scripts/start-cups.sh ]; then
    source scripts/start-cups.sh
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks inside the system's libraries (fontconfig's caches, the GLib type system) are
# theirs and once per process; ours are still reported.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}

# The tests labelled "files" (install, package, manual pages, layering) check files,
# not the program's memory; they run in the normal build.
cd "$build"
ctest --output-on-failure -j2 --timeout 600 -LE '^files$'
