#!/usr/bin/env bash
# The quick tier: installs what is missing, builds a cheap configuration
# (-O1 without debug information, each test program one translation unit,
# no benchmarks) and runs every test but the long soak and the damaged-file
# sweep: unit tables, widgets on Qt's offscreen platform, the whole program
# on its own virtual X server, fuzz regressions and the replay of every
# experiment's frames and tables. No fuzzing, no sanitizers: scripts/test.sh
# runs everything.
#
#   LAB_JOBS  parallel build and test jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=${LAB_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

start=$SECONDS
echo "== quick build (build-quick)"
cmake --preset quick >/dev/null
cmake --build --preset quick -j "$jobs"
echo "== quick tests: every label but soak and sweep"
status=0
# Twice as many tests as cores: many of them wait on their own X server
# or on a settling screen much of the time.
ctest --preset quick -j "$((jobs * 2))" || status=1
echo "test-quick: $((SECONDS - start)) s"
if ((status)); then
    echo "test-quick: some tests failed (see above)"
    exit 1
fi
echo "test-quick: all tests passed"
