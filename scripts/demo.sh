#!/usr/bin/env bash
# Builds the player and the authoring kit, packs the boiling-water experiment
# into out/demo and opens it. On a machine without a display it renders
# frames of the running scene instead and says where they are.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build-demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAB_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target labplayer labkit
labkit=$build/tools/labkit/labkit
scene=experiments/boiling-water.json
mkdir -p out

if [[ -n ${DISPLAY:-} ]]; then
    "$labkit" pack "$scene" -o out/demo --player "$build/app/labplayer"
    exec out/demo
fi

# No display: frames of the running scene, from start-up to 80 s in.
mkdir -p out/demo-frames
for ticks in 0 200 400 800 1600; do
    "$labkit" render "$scene" -o "out/demo-frames/tick-$ticks.png" --ticks "$ticks"
done
echo "demo: no display; frames of $scene after 0 to 1600 ticks are in out/demo-frames/"
