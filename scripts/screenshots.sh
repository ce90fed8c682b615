#!/usr/bin/env bash
# Screenshots of every experiment in experiments/ as the player shows it on a
# virtual 1920 x 1102 X display, each compared with labkit's headless render
# of the same packed player (the whole-program test, tests/app/whole_program.sh
# --experiment), then closed, which must end the player with status 1.
#
#   scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]
#
# OUT_DIR (default BUILD_DIR/screenshots) gets NAME-screen.png, NAME-render.png
# and, where they differ, NAME-diff.png (red: differing pixels).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-soak-release}
out=${2:-$build/screenshots}
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target labplayer labkit scene_shot x_close -j "$(nproc)"

rm -rf "$out"
mkdir -p "$out"
failed=()
for scene in experiments/*.json; do
    name=$(basename "$scene" .json)
    work=$out/work-$name
    if bash tests/app/whole_program.sh --experiment "$scene" "$build/app/labplayer" "$build/tools/labkit/labkit" \
        "$build/tests/whole_program/scene_shot" "$build/tests/whole_program/x_close" "$work" >"$out/$name.log" 2>&1; then
        result=same
    else
        result=FAILED
        failed+=("$name")
    fi
    [[ -f $work/screen.png ]] && cp "$work/screen.png" "$out/$name-screen.png"
    [[ -f $work/render-1.png ]] && cp "$work/render-1.png" "$out/$name-render.png"
    [[ -f $work/diff.png ]] && cp "$work/diff.png" "$out/$name-diff.png"
    printf '%-20s %-7s %s\n' "$name" "$result" "$(grep -h '^scene_shot:\|^closed\|^FAIL' "$out/$name.log" | tr '\n' ' ')"
    rm -rf "$work"
done
if ((${#failed[@]})); then
    echo "screenshots: ${failed[*]} failed (logs in $out)"
    exit 1
fi
echo "screenshots: every experiment shows on the screen what labkit renders (images in $out)"
