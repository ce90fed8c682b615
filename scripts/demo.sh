#!/usr/bin/env bash
# Builds the player and opens the demo experiment. With the authoring kit
# built, that is experiments/boiling-water.json packed into out/demo; on a
# machine without a display the kit renders frames instead. Until the kit
# exists, the demo is an empty scene with the grid on.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build-demo
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
mkdir -p out

scene=experiments/boiling-water.json
if cmake --build "$build" --target help | grep -q '^labkit:' && [[ -f $scene ]]; then
    cmake --build "$build" -j "$jobs" --target labplayer labkit
    labkit=$build/tools/labkit/labkit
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
    exit 0
fi

cmake --build "$build" -j "$jobs" --target labplayer make_payload
"$build/tests/app/make_payload" "$build/app/labplayer" out/demo
if [[ -n ${DISPLAY:-} ]]; then
    exec out/demo
fi
# No display: run it on a virtual one for a few seconds and keep a picture.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    QT_QPA_PLATFORM=xcb out/demo & pid=$!
    sleep 3
    import -window root out/demo.png
    kill $pid'
echo "demo: no display; a screenshot of out/demo is in out/demo.png"
