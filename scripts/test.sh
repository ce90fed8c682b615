#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test, then builds again with AddressSanitizer and UndefinedBehavior-
# Sanitizer and runs the same tests. Works as root with no display: widget
# tests use Qt's offscreen platform, and the whole-program test starts its
# own virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== build (warnings as errors)"
bench=()
[[ -f bench/CMakeLists.txt ]] && bench=(-DLAB_BENCH=ON)  # keep the benchmarks compiling
cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAB_WERROR=ON "${bench[@]}"
cmake --build build-ci -j "$jobs"
ctest --test-dir build-ci -j "$jobs"

echo "== build with AddressSanitizer + UndefinedBehaviorSanitizer"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLAB_SANITIZE=ON
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan -j "$jobs"
