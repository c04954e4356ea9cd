#!/usr/bin/env bash
# Builds in Release and prints one table: for each case the median of our runs, the
# median of the reference measured in the same run, and their ratio against the limit.
# Usage: bench/run.sh [build folder]   (PELMO_BENCH_RUNS=N for more than 7 runs)
# The rows named Xvfb (or X11 and a display) run the programs on a real X server: the
# display's, or an Xvfb of their own when none takes clients (package xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only the program and the benchmarks: the tests are not needed here.
targets=$(ninja -C "$build" -t targets all |
    sed -n 's/^\(\(bench\|reference\)_[A-Za-z0-9_]*\): phony$/\1/p')
cmake --build "$build" --target pelmo $targets >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PELMO_BENCH_WORK=$work
export PELMO_BENCH_RUNS=${PELMO_BENCH_RUNS:-7}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export LC_ALL=C.UTF-8
# The printing rows print on the CUPS PDF test queue.
if [ -f scripts/start-cups.sh ]; then
    source scripts/start-cups.sh >/dev/null
fi

failed=0
for bench in "$build"/bench/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    if ! "$bench" >"$work/out" 2>"$work/err"; then
        echo "$(basename "$bench") failed:" >&2
        cat "$work/err" >&2
        failed=1
    fi
    grep '^ROW' "$work/out" >>"$work/rows" || true
done

echo "Pelmora benchmarks, $(nproc) cores, QT_QPA_PLATFORM=$QT_QPA_PLATFORM," \
    "median of $PELMO_BENCH_RUNS runs"
awk -F'\t' '
    BEGIN {
        line = "+--------------------------------------------------------------+------------+------------+-------+-------+--------+"
        print line
        printf "| %-60s | %10s | %10s | %5s | %5s | %-6s |\n", "case", "ours", "reference", "ratio", "limit", "result"
        print line
    }
    {
        ratio = ($4 > 0) ? $3 / $4 : 0
        verdict = (ratio <= $6) ? "ok" : "MISSED"
        printf "| %-60s | %7.1f %-2s | %7.1f %-2s | %5.2f | %5.2f | %-6s |\n", $2, $3, $5, $4, $5, ratio, $6, verdict
    }
    END { print line }
' "$work/rows" 2>/dev/null || echo "(no rows)"
exit $failed
