#!/usr/bin/env bash
# The full run, as CI runs it: installs what is missing; builds the core
# libraries alone without Qt; builds everything with warnings as errors
# (RelWithDebInfo, benchmarks too) and runs every test, the damaged-file sweep
# included, the core again with emscripten and the player's page in headless
# Chromium (scripts/build-web.sh), the Windows player under wine
# (scripts/build-windows.sh); then
# the 100,000-tick soak of every experiment; then an
# AddressSanitizer + UndefinedBehaviorSanitizer build running the same tests;
# then fuzzing. Works as root with no display: widget tests use Qt's offscreen
# platform, and the whole-program tests start their own virtual X server.
# scripts/test-quick.sh is the short tier.
#
#   LAB_JOBS  parallel build and test jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=${LAB_JOBS:-$(nproc)}
export LAB_JOBS=$jobs
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1
start=$SECONDS
stage() { echo "== $1 (at $((SECONDS - start)) s)"; }

# Every stage runs even when an earlier one has failures; the script fails
# at the end if any did.
failed=0
stage "core without Qt (build-core)"
# The libraries below the Qt host, built with Qt out of the picture: an
# include of a Qt header there fails to compile (Qt's headers are not on the
# default include path), and nothing may look for the Qt package.
cmake -S . -B build-core -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAB_WERROR=ON -DLAB_QT=OFF >/dev/null
cmake --build build-core -j "$jobs"
if grep -q '^Qt6_DIR' build-core/CMakeCache.txt; then
    echo "test: the core build looked for Qt"
    exit 1
fi

stage "build with warnings as errors (build-ci)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"

# The same core compiled with emscripten, and run in Node with the same
# frames and tables as natively (labkit and the native run from build-ci).
stage "core for the browser (build-web)"
scripts/build-web.sh build-ci || failed=1
# The Windows player cross-built with mingw-w64 and tested under wine
# (labkit and the screenshot tool from build-ci).
stage "the player for Windows (build-windows)"
scripts/build-windows.sh build-ci || failed=1
# The ctest passes leave out the soak entries: the soak runs once, below,
# at its full length.
stage "tests, every label but soak"
ctest --preset ci -j "$jobs" || failed=1
stage "soak"
scripts/soak.sh build-ci || failed=1  # every experiment 100,000 ticks: memory flat, no message

stage "build with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan)"
# The same compiler as above, so that both builds compile the same code.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
stage "sanitizer tests, every label but soak"
ctest --preset asan -j "$jobs" || failed=1
stage "fuzz"
scripts/fuzz.sh || failed=1  # replay regressions, then ~60 s each

echo "test: $((SECONDS - start)) s"
if ((failed)); then
    echo "test: some tests failed (see the summaries above)"
    exit 1
fi
echo "test: all tests passed in both builds, the soak and fuzzing"
