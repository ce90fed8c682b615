#!/usr/bin/env bash
# Full endurance run: every experiment in experiments/ for 100,000 ticks
# headless (about 83 minutes of simulated time each), with a scripted drag
# every 300 ticks. Resident memory and the heap must stay flat after the
# warm-up, no message may appear and no table may change. scripts/test.sh
# runs it; ctest's soak label holds the same check at 20,000 ticks, which
# neither test script runs, and every build runs a 1,000-tick smoke pass.
#
#   scripts/soak.sh [BUILD_DIR] [TICKS]
#   LAB_JOBS  scenes run at once (default: the number of cores)
#
# BUILD_DIR (default build-soak-release) is configured as a release build
# when it does not exist yet; the scenes run side by side, one per core.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-soak-release}
ticks=${2:-100000}
jobs=${LAB_JOBS:-$(nproc)}

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if grep -q '^LAB_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "soak: $build is a sanitizer build; its memory figures mean nothing" >&2
    exit 2
fi
cmake --build "$build" --target lab_soak -j "$jobs"
soak=$build/tests/soak/lab_soak

export QT_QPA_PLATFORM=offscreen
log=$build/soak
rm -rf "$log"
mkdir -p "$log"
echo "== soak: every experiment, $ticks ticks, $jobs at a time (logs in $log)"
start=$SECONDS
# The heaviest scene first, so that it does not start last.
scenes=$(ls -S experiments/*.json)
status=0
printf '%s\n' $scenes |
    xargs -P "$jobs" -I{} sh -c '"$0" --ticks "$1" "$2" >"$3/$(basename "$2" .json).log" 2>&1' \
        "$soak" "$ticks" {} "$log" || status=1
cat "$log"/*.log
echo "soak: $((SECONDS - start)) s"
if ((status)); then
    echo "soak: FAILED (see above)"
    exit 1
fi
echo "soak: every experiment kept its memory and tables"
