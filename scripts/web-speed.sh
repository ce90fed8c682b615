#!/usr/bin/env bash
# The heavy scene's timer tick natively and on its page, in one run on this
# machine: the native BM_TimerTick (bench/scene_bench.cpp) and the same tick
# (steps, redraw, the copy to the page) timed in headless Chromium by
# tests/web/page_speed.js, with the player Chromium runs (SIMD and bulk
# memory) and with the one the page carries for every browser. Prints the
# three and the ratios.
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

"$native/bench/scene_bench" --benchmark_filter='^BM_TimerTick/' --benchmark_format=json >"$out/native.json"
node tests/web/page_speed.js --labkit "$native/tools/labkit/labkit" --page "$page" --out "$out" >"$out/page.json"
node tests/web/page_speed.js --labkit "$native/tools/labkit/labkit" --page "$page" --out "$out" \
    --build baseline >"$out/baseline.json"
node -e '
const fs = require("fs");
const n = JSON.parse(fs.readFileSync(process.argv[1])).benchmarks.find((b) => b.name.startsWith("BM_TimerTick"));
const ms = (n.time_unit === "us" ? n.real_time / 1000 : n.time_unit === "ns" ? n.real_time / 1e6 : n.real_time);
console.log(`native BM_TimerTick: ${ms.toFixed(3)} ms`);
for (const f of process.argv.slice(2)) {
  const p = JSON.parse(fs.readFileSync(f));
  console.log(`page, ${p.build} player (${p.scene}): ${p.msPerTick.toFixed(3)} ms a tick (median of ${p.runs.length} runs of 200),` +
    ` ratio ${(p.msPerTick / ms).toFixed(2)}`);
}
' "$out/native.json" "$out/page.json" "$out/baseline.json"
