#!/usr/bin/env bash
# The heavy scene's timer tick natively and on its page, in one run on this
# machine: the native BM_TimerTick (bench/scene_bench.cpp) and the same tick
# (steps, redraw, the copy to the page) timed in headless Chromium by
# tests/web/page_speed.js, with the player Chromium runs (SIMD and bulk
# memory) and with the one the page carries for every browser, taking turns
# seven times (each the fastest of a few runs). Prints each round's times and
# ratios, their medians, and the fastest of all against each other.
#
#   scripts/web-speed.sh [NATIVE_BUILD_DIR]
#
# NATIVE_BUILD_DIR (default: build) must have the benchmarks (-DLAB_BENCH=ON)
# and labkit; the page comes from build-web (scripts/build-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

native=${1:-build}
page=build-web/app/web/labplayer.html
if [[ ! -x $native/bench/scene_bench || ! -f $page ]]; then
    echo "web-speed: needs $native/bench/scene_bench (configure with -DLAB_BENCH=ON) and $page (scripts/build-web.sh)" >&2
    exit 2
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

node tests/web/page_speed.js --labkit "$native/tools/labkit/labkit" --page "$page" --out "$out" \
    --bench "$native/bench/scene_bench" >"$out/speed.json"
node -e '
const r = JSON.parse(require("fs").readFileSync(process.argv[1]));
const list = (v) => v.map((x) => x.toFixed(3)).join(" ");
console.log(`native BM_TimerTick: ${r.nativeMs.toFixed(3)} ms a tick (median of the rounds: ${list(r.native)})`);
for (const [build, b] of Object.entries(r.builds))
  console.log(`page, ${build} player (${r.scene}): ${b.msPerTick.toFixed(3)} ms a tick (median of the rounds: ${list(b.runs)}),` +
    ` ratio ${b.ratio.toFixed(2)} (median of the rounds: ${b.ratios.map((x) => x.toFixed(2)).join(" ")});` +
    ` fastest ${b.fastestMs.toFixed(3)} ms against the native ${r.nativeFastestMs.toFixed(3)} ms: ${b.fastestRatio.toFixed(2)}`);
' "$out/speed.json"
