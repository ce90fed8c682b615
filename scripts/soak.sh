#!/usr/bin/env bash
# The endurance run: the soak entries of ctest (label soak), every experiment
# for 100,000 ticks headless (about 83 minutes of simulated time each), with
# a scripted drag every 300 ticks. Resident memory and the heap must stay
# flat after the warm-up, no message may appear and no table may change.
# scripts/test.sh runs it once; every other ctest pass leaves it out, and
# every build runs a 1,000-tick smoke pass of the same program.
#
#   scripts/soak.sh [BUILD_DIR]
#   LAB_JOBS  scenes run at once (default: the number of cores)
#
# BUILD_DIR (default build-soak-release) is configured as a release build
# when it does not exist yet; the scenes run side by side, one per core.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-soak-release}
jobs=${LAB_JOBS:-$(nproc)}

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if grep -q '^LAB_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "soak: $build is a sanitizer build; its memory figures mean nothing" >&2
    exit 2
fi
cmake --build "$build" --target lab_soak -j "$jobs"

export QT_QPA_PLATFORM=offscreen
echo "== soak: every experiment, $jobs at a time"
start=$SECONDS
status=0
ctest --test-dir "$build" -L '^soak$' -j "$jobs" --output-on-failure || status=1
echo "soak: $((SECONDS - start)) s"
if ((status)); then
    echo "soak: FAILED (see above)"
    exit 1
fi
echo "soak: every experiment kept its memory and tables"
