#!/usr/bin/env bash
# Installs what is missing, builds the core libraries alone without Qt, builds
# everything with warnings as errors and runs every test, then builds again with AddressSanitizer and UndefinedBehavior-
# Sanitizer and runs the same tests. Works as root with no display: widget
# tests use Qt's offscreen platform, and the whole-program test starts its
# own virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== core without Qt"
# The libraries below the Qt host, built with Qt out of the picture: an
# include of a Qt header there fails to compile (Qt's headers are not on the
# default include path), and nothing may look for the Qt package.
cmake -S . -B build-core -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAB_WERROR=ON -DLAB_QT=OFF
cmake --build build-core -j "$jobs"
if grep -q '^Qt6_DIR' build-core/CMakeCache.txt; then
    echo "test: the core build looked for Qt"
    exit 1
fi

echo "== build (warnings as errors)"
bench=()
[[ -f bench/CMakeLists.txt ]] && bench=(-DLAB_BENCH=ON)  # keep the benchmarks compiling
cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAB_WERROR=ON "${bench[@]}"
cmake --build build-ci -j "$jobs"
# Both builds run their tests even when the first has failures; the script
# fails at the end if either did.
failed=0
ctest --test-dir build-ci -j "$jobs" || failed=1
scripts/soak.sh build-ci || failed=1  # every experiment 100,000 ticks: memory flat, no message

echo "== build with AddressSanitizer + UndefinedBehaviorSanitizer"
# The same compiler as above, so that both builds compile the same code.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLAB_SANITIZE=ON
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan -j "$jobs" || failed=1
scripts/fuzz.sh || failed=1  # fuzz targets: replay regressions, then ~60 s each

if ((failed)); then
    echo "test: some tests failed (see the summaries above)"
    exit 1
fi
echo "test: all tests passed in both builds"
