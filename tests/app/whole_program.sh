#!/usr/bin/env bash
# Whole-program test: the real player on a real (virtual) X display.
#   1. a packed player with an empty gridded scene, started at 1:1
#      (--actual-size), shows the grid on white over the whole screen, and
#      no message box;
#   2. started as a pupil starts it, the same player fits the scene; F2 shows
#      it 1:1 (the grid again as in 1) and Ctrl+Q ends it with status 1
#      (with xdotool installed);
#   3. a player with no payload shows a message box and keeps running.
#
#   whole_program.sh LABPLAYER MAKE_PAYLOAD SHOT_CHECK WORKDIR
#
# With --experiment, one experiment instead:
#   4. the scene packed (still: static mode, clocks stopped) and started at
#      1:1 (--actual-size) shows on the screen exactly the first frame that
#      labkit renders headless from the same player at the same size (where
#      the seed shows, as with a flame, the pixel of one of several seeds'
#      renders), and no message box;
#   5. asked to close as by a window manager, the player ends with status 1.
#
#   whole_program.sh --experiment SCENE.json LABPLAYER LABKIT SCENE_SHOT X_CLOSE WORKDIR
# Exit 77 (skipped) when the X tools are missing.
set -euo pipefail

experiment=
screen=1024x768
if [[ ${1:-} == --experiment ]]; then
    experiment=$2 player=$3 labkit=$4 scene_shot=$5 x_close=$6 work=$7
    # Full HD: the scene view is 1920 x 1080, which holds every layout.
    screen=1920x1102
else
    player=$1 make_payload=$2 shot_check=$3 work=$4
fi
for tool in Xvfb xwininfo import compare; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

rm -rf "$work"
mkdir -p "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT

# Our own server on a free display number, so that parallel runs and a
# desktop session are never disturbed. Servers started at the same moment can
# both pick the same number, so they start one at a time (the lock is not
# handed to the server).
exec 9>"/tmp/lab-whole-program-xvfb.lock"
flock 9
Xvfb -displayfd 3 -screen 0 "$screen"x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 9>&- &
pids+=($!)
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
flock -u 9
exec 9>&-
display=:$(head -n1 "$work/display")
export DISPLAY=$display QT_QPA_PLATFORM=xcb
# Extracted files go to a directory of this test alone.
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp
mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Viewable top-level windows belonging to the player (the main window, and
# any message box it has open).
viewable_windows() {
    local count=0 id
    for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            count=$((count + 1))
        fi
    done
    echo "$count"
}

# A screenshot of the screen once it has settled: start-up and the first
# (paused) ticks take longer on a loaded machine, so two shots half a
# second apart must agree (10 s at most, then the last one stands).
settled_shot() {  # settled_shot OUT.png
    local previous=$1.previous.png
    sleep 1.5
    import -window root "$previous"
    for _ in $(seq 20); do
        sleep 0.5
        import -window root "$1"
        [[ $(compare -metric AE "$previous" "$1" null: 2>&1 || true) == 0 ]] && return 0
        mv "$1" "$previous"
    done
    mv "$previous" "$1"
}

wait_for_windows() {  # wait until at least $1 windows are up (10 s at most)
    for _ in $(seq 100); do
        (($(viewable_windows) >= $1)) && return 0
        sleep 0.1
    done
    return 1
}

if [[ -n $experiment ]]; then
    name=$(basename "$experiment" .json)
    # The scene view fills the screen above the 22-pixel status bar.
    size=1920x1080
    seeds=(1 2 3 4 5 6 7 8)
    echo "== $name: the first frame on the screen and headless"
    "$scene_shot" still "$experiment" "$player" "$work/$name"
    "$work/$name" --actual-size >"$work/player.log" 2>&1 &
    pid=$!
    pids+=($pid)
    wait_for_windows 1 || { echo "FAIL: the player showed no window"; cat "$work/player.log"; exit 1; }
    settled_shot "$work/screen.png"
    n=$(viewable_windows)
    if ((n != 1)); then
        echo "FAIL: expected only the main window, found $n windows (a message box?)"
        exit 1
    fi
    renders=()
    for seed in "${seeds[@]}"; do
        "$labkit" render "$work/$name" -o "$work/render-$seed.png" --size "$size" --seed "$seed" 2>"$work/render.log"
        if grep -q '^message:' "$work/render.log"; then
            echo "FAIL: the headless run showed a message:"
            cat "$work/render.log"
            exit 1
        fi
        renders+=("$work/render-$seed.png")
    done
    "$scene_shot" compare "$work/screen.png" "$size" "${renders[@]}" --diff "$work/diff.png" ||
        { echo "FAIL: the screen differs from the headless frame (red in $work/diff.png)"; exit 1; }

    echo "== $name: closed as by a window manager"
    "$x_close" "$pid"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: the player is still running 10 s after it was asked to close"
        exit 1
    fi
    status=0
    wait "$pid" || status=$?
    if ((status != 1)); then
        echo "FAIL: the player ended with status $status, not 1"
        exit 1
    fi
    echo "closed with status 1"
    echo "PASS"
    exit 0
fi

echo "== packed player with the grid on"
"$make_payload" "$player" "$work/packed"
"$work/packed" --actual-size >"$work/packed.log" 2>&1 &
packed=$!
pids+=($packed)
wait_for_windows 1 || { echo "FAIL: the packed player showed no window"; cat "$work/packed.log"; exit 1; }
sleep 1.5  # start-up and a few ticks
import -window root "$work/packed.png"
n=$(viewable_windows)
if ((n != 1)); then
    echo "FAIL: expected only the main window, found $n windows (a message box?)"
    exit 1
fi
"$shot_check" "$work/packed.png"
kill -0 "$packed" || { echo "FAIL: the packed player ended"; exit 1; }
kill "$packed"
wait "$packed" 2>/dev/null || true

if command -v xdotool >/dev/null; then
    echo "== the keys: fitted, F2 shows 1:1, Ctrl+Q quits with status 1"
    "$work/packed" >"$work/keys.log" 2>&1 &
    keys=$!
    pids+=($keys)
    wait_for_windows 1 || { echo "FAIL: the packed player showed no window"; cat "$work/keys.log"; exit 1; }
    sleep 1.5
    # Fitted, the empty scene's 320 x 240 is scaled up: its grid is no
    # longer a line every 10 pixels.
    import -window root "$work/fitted.png"
    if "$shot_check" "$work/fitted.png" >/dev/null 2>&1; then
        echo "FAIL: the fitted scene shows the 1:1 grid"
        exit 1
    fi
    xdotool key F2
    sleep 1
    import -window root "$work/one-to-one.png"
    "$shot_check" "$work/one-to-one.png" || { echo "FAIL: F2 did not show the scene 1:1"; exit 1; }
    xdotool key ctrl+q
    for _ in $(seq 50); do
        kill -0 "$keys" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$keys" 2>/dev/null && { echo "FAIL: Ctrl+Q did not end the player"; exit 1; }
    status=0
    wait "$keys" || status=$?
    ((status == 1)) || { echo "FAIL: Ctrl+Q ended the player with status $status, not 1"; exit 1; }
fi

echo "== player without a payload"
"$player" >"$work/plain.log" 2>&1 &
plain=$!
pids+=($plain)
if ! wait_for_windows 2; then
    import -window root "$work/plain.png" || true
    echo "FAIL: no message box appeared ($(viewable_windows) windows)"
    echo "-- the player printed:"; cat "$work/plain.log"
    echo "-- the X server printed:"; tail -n 20 "$work/xvfb.log"
    exit 1
fi
sleep 2
import -window root "$work/plain.png"
kill -0 "$plain" 2>/dev/null || { echo "FAIL: the player did not keep running"; exit 1; }
echo "message box shown, player alive after 2 s (screenshots in $work)"
echo "PASS"
