#!/usr/bin/env bash
# Builds the fuzz targets with clang (build-fuzz) and runs each one briefly: its seed
# corpus in fuzz/corpus/<name>/ first (every crash found once is kept there as a
# regression case), then a fixed number of new inputs within a bounded time.
# Usage: scripts/run-fuzz.sh [runs per target] [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clang libclang-rt-14-dev
source scripts/compiler-cache.sh

runs=${1:-${PELMO_FUZZ_RUNS:-50000}}
seconds=${2:-${PELMO_FUZZ_SECONDS:-12}}
build=build-fuzz

CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMO_FUZZ=ON \
    >/dev/null
# One target per source: fuzz/<name>.cpp is fuzz_<name>.
targets=$(for source in fuzz/*.cpp; do basename "$source" .cpp | sed 's/^/fuzz_/'; done)
cmake --build "$build" --target $targets

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# fuzz TARGET: runs one target; its report goes to $scratch/<name>.report and a
# failure leaves $scratch/<name>.failed.
fuzz() {
    local target=$1 name=${1#fuzz_} crash
    local seeds=fuzz/corpus/$name report=$scratch/$name.report
    mkdir -p "$scratch/$name"
    echo "== $target: $runs runs, at most ${seconds}s" >"$report"
    # New inputs go to the scratch folder; a crash is written there as crash-*.
    if ! "$build/fuzz/$target" -runs="$runs" -max_total_time="$seconds" -max_len=4096 \
        -timeout=10 -rss_limit_mb=3072 -print_final_stats=1 \
        -artifact_prefix="$scratch/$name/" "$scratch/$name" "$seeds" 2>"$scratch/$name.log"; then
        tail -n 40 "$scratch/$name.log" >>"$report"
        for crash in "$scratch/$name"/crash-* "$scratch/$name"/leak-* "$scratch/$name"/timeout-* \
            "$scratch/$name"/oom-*; do
            [ -f "$crash" ] || continue
            echo "   input: $(basename "$crash") ($(wc -c <"$crash") bytes), kept in fuzz/found/" >>"$report"
            mkdir -p fuzz/found
            cp "$crash" "fuzz/found/$name-$(basename "$crash")"
        done
        touch "$scratch/$name.failed"
    else
        { grep -E '^stat::number_of_executed_units|^Done' "$scratch/$name.log" | tr '\n' ' ' || true; echo; } >>"$report"
    fi
}

# Each target is one process on one core: two run at a time, one per core, and the
# reports come out in the targets' order.
parallel=${PELMO_FUZZ_JOBS:-2}
for target in $targets; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    fuzz "$target" &
done
wait
failed=()
for target in $targets; do
    cat "$scratch/${target#fuzz_}.report"
    if [ -f "$scratch/${target#fuzz_}.failed" ]; then failed+=("$target"); fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
echo "Fuzzing: every target ran clean."
