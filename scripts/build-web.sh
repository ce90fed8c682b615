#!/usr/bin/env bash
# The browser build of the core: the libraries below the Qt host (platform up
# to the window logic) compiled with emscripten twice: into build-web/ for
# every browser, and into build-web-simd/ with WebAssembly SIMD and bulk
# memory for the browsers that have them (the page carries both players and
# runs the second where it can). Then the proof that they behave as the
# native ones: every sample experiment is packed with the native labkit and
# run headless for a few hundred ticks by tests/web/headless_run.cpp three
# times, built with g++ and with both em++ builds (in Node), and the hashes
# of their canvases and tables must be the same. Then the
# player's page (build-web/app/web/labplayer.html, which `labkit pack --web`
# fills) is tested in headless Chromium by tests/web/page_test.js, and the
# studio (build-web/studio.html, written by `labkit studio`) by
# tests/web/studio_test.js.
#
#   scripts/build-web.sh [NATIVE_BUILD_DIR]
#
# NATIVE_BUILD_DIR (default: build) gives labkit and the native run; it is
# configured when it does not exist yet, and only those two targets are built.
#
#   LAB_JOBS       parallel build jobs (default: the number of cores)
#   LAB_WEB_TICKS  ticks of each experiment (default: 300)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh web browser

jobs=${LAB_JOBS:-$(nproc)}
ticks=${LAB_WEB_TICKS:-300}
native=${1:-build}
web=build-web
simd=build-web-simd
# Debian's emscripten finds its Node modules (acorn for the optimizer) here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
start=$SECONDS
stage() { echo "== $1 (at $((SECONDS - start)) s)"; }

stage "native labkit and headless run ($native)"
if [[ ! -f $native/CMakeCache.txt ]]; then
    cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$native" -j "$jobs" --target labkit lab_headless_run

stage "the player and headless run for browsers with SIMD and bulk memory ($simd)"
emcmake cmake -S . -B "$simd" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DLAB_QT=OFF -DLAB_WERROR=ON -DLAB_WEB_SIMD=ON >/dev/null
cmake --build "$simd" -j "$jobs" --target labplayer_web lab_headless_run

stage "core libraries and headless run for every browser, and the page with both players ($web)"
emcmake cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DLAB_QT=OFF -DLAB_WERROR=ON -DLAB_WEB_MODERN_JS="$PWD/$simd/app/web/labplayer_web.js" >/dev/null
cmake --build "$web" -j "$jobs"

stage "every experiment, $ticks ticks, native and in Node"
players=$web/players
mkdir -p "$players"
passed=0
failed=0
for scene in experiments/*.json experiments/en/*.json; do
    name=$(basename "$scene" .json)
    [[ $scene == experiments/en/* ]] && name=en-$name
    # A bare payload: the run reads it as a player would read its own file.
    if ! "$native/tools/labkit/labkit" pack "$scene" -o "$players/$name" --bare 2>"$players/$name.log"; then
        cat "$players/$name.log"
        failed=$((failed + 1))
        continue
    fi
    ran=0
    "$native/tests/web/lab_headless_run" --ticks "$ticks" "$players/$name" >"$players/$name.native.txt" || ran=1
    # The browser build sees the host's files under /host.
    node "$web/tests/web/lab_headless_run.js" --ticks "$ticks" "/host$PWD/$players/$name" \
        >"$players/$name.web.txt" || ran=1
    node "$simd/tests/web/lab_headless_run.js" --ticks "$ticks" "/host$PWD/$players/$name" \
        >"$players/$name.simd.txt" || ran=1
    # The runs whole (a line every 50 ticks, after the name and tick 0) and alike.
    if ((ran == 0)) && (($(wc -l <"$players/$name.native.txt") == ticks / 50 + 2)) &&
        cmp -s "$players/$name.native.txt" "$players/$name.web.txt" &&
        cmp -s "$players/$name.native.txt" "$players/$name.simd.txt"; then
        passed=$((passed + 1))
        echo "$name: the same canvas and tables at every checked tick"
    else
        failed=$((failed + 1))
        echo "$name: a browser build differs (native, then browser; native, then the SIMD build):"
        diff "$players/$name.native.txt" "$players/$name.web.txt" | head -n 6 || true
        diff "$players/$name.native.txt" "$players/$name.simd.txt" | head -n 6 || true
    fi
done
stage "the experiments as pages in headless Chromium"
pages=0
node tests/web/page_test.js --labkit "$native/tools/labkit/labkit" --headless "$native/tests/web/lab_headless_run" \
    --page "$web/app/web/labplayer.html" --out "$web/pages" || pages=1
stage "the studio page in headless Chromium"
studio=0
"$native/tools/labkit/labkit" studio -o "$web/studio.html" --force || studio=1
((studio == 0)) && { node tests/web/studio_test.js --labkit "$native/tools/labkit/labkit" --studio "$web/studio.html" \
    --out "$web/studio-test" || studio=1; }
echo "build-web: $((SECONDS - start)) s"
echo "build-web: $passed experiments passed, $failed failed in Node; the page tests $( ((pages == 0)) && echo passed || echo failed);" \
    "the studio tests $( ((studio == 0)) && echo passed || echo failed)"
((failed == 0 && pages == 0 && studio == 0))
