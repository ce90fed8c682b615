#!/usr/bin/env bash
# Whole-program test: the real player on a real (virtual) X display.
#   1. a packed player with an empty gridded scene shows the grid on white
#      over the whole screen, and no message box;
#   2. a player with no payload shows a message box and keeps running.
#
#   whole_program.sh LABPLAYER MAKE_PAYLOAD SHOT_CHECK WORKDIR
# Exit 77 (skipped) when the X tools are missing.
set -euo pipefail

player=$1 make_payload=$2 shot_check=$3 work=$4
for tool in Xvfb xwininfo import; do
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
# desktop session are never disturbed.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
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

wait_for_windows() {  # wait until at least $1 windows are up (10 s at most)
    for _ in $(seq 100); do
        (($(viewable_windows) >= $1)) && return 0
        sleep 0.1
    done
    return 1
}

echo "== packed player with the grid on"
"$make_payload" "$player" "$work/packed"
"$work/packed" >"$work/packed.log" 2>&1 &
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

echo "== player without a payload"
"$player" >"$work/plain.log" 2>&1 &
plain=$!
pids+=($plain)
if ! wait_for_windows 2; then
    import -window root "$work/plain.png" || true
    echo "FAIL: no message box appeared ($(viewable_windows) windows)"
    exit 1
fi
sleep 2
import -window root "$work/plain.png"
kill -0 "$plain" 2>/dev/null || { echo "FAIL: the player did not keep running"; exit 1; }
echo "message box shown, player alive after 2 s (screenshots in $work)"
echo "PASS"
