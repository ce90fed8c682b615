#!/usr/bin/env bash
# Runs the robustness sweep (damaged documents and player files through
# start-up and 100 ticks) and the extraction-safety tests on their own, in a
# build directory that is configured already (default build-asan, the
# sanitizer build of scripts/test.sh). Both are ordinary tests of every
# build; this is the short way to run just them, for example after a fix.
#
#   scripts/sweep.sh [BUILD_DIR] [extra ctest arguments...]
#
# A case that dies leaves its whole player file in
# BUILD_DIR/sweep-failures/sweep-failure.bin; the log names the case, and
# LAB_SWEEP_DUMP="<that text>" writes the same input again on demand.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-asan}
shift || true
if [[ ! -f $build/CMakeCache.txt ]]; then
    echo "sweep: $build is not a configured build directory (run scripts/test.sh first)" >&2
    exit 2
fi
cmake --build "$build" -j "$(nproc)" --target test_robustness
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LAB_SWEEP_FAILURE_DIR="$PWD/$build/sweep-failures"
mkdir -p "$LAB_SWEEP_FAILURE_DIR"
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure -R '^(SweepSamples|Samples/Sweep|ExtractionSafety)\.' "$@"
