#!/usr/bin/env bash
# Installs what is missing, builds, starts CUPS with the test PDF printer and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
source scripts/compiler-cache.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

if [ -f scripts/start-cups.sh ]; then
    source scripts/start-cups.sh
fi

cd build
ctest --output-on-failure -j2 --timeout 600
bash ../scripts/sanitize-tests.sh
bash ../scripts/run-fuzz.sh
