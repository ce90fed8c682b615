#!/usr/bin/env bash
# The Windows player under wine on a virtual X display, against labkit's
# headless runs of the same scenes (natively, with Qt's text):
#   1. every sample's first frame (packed still, without its declared size,
#      started at 1:1 with --actual-size: a canvas the size of the view, as
#      the Linux test has it) equals
#      `labkit render` at the canvas size: every pixel exact but where the
#      seed shows (flames) and in the cells of the texts, which GDI draws
#      with other glyphs than Qt: the larger of the two cells, grown by their
#      difference and 3 pixels each way, is free, yet must hold between a
#      third and three times the ink of labkit's (scene_shot compare
#      --texts); the files are extracted into the private folder and
#      removed when the player ends; closed with Alt+F4 the player ends with
#      status 1;
#   2. a scene declared at half the view is shown twice as large, each pixel
#      a 2 x 2 block, centred on white; Space, F2 and Ctrl+Q do their jobs and
#      the window is titled by the scene;
#   3. a drag, a right click with its menu, and the submarine's dialog
#      opened from its menu by the keys with its track bar moved by the keys,
#      sent with xdotool to a scene fitted at 1.54 times, end in the same
#      tables as `labkit render --script` with the same steps, and did what
#      they are for;
#   4. a player without a payload shows "打开时出错" and keeps running;
#   5. a link planted in place of the extraction directory or of the
#      payload's folder is refused (the player says so) and nothing is
#      written through it.
#   6. labkit packs a lesson with this player and dumps it back to the scene
#      a Linux lesson gives.
# The lessons lie in a folder with Chinese letters, and the user's temporary
# folder has them too, so every case runs through Unicode paths.
#
#   wine_test.sh LABPLAYER.EXE LABKIT SCENE_SHOT WORKDIR
set -euo pipefail

exe=$1 labkit=$2 scene_shot=$3 work=$4
wine=${LAB_WINE:-/usr/lib/wine/wine64}
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in Xvfb xwininfo xdotool import convert "$wine"; do
    command -v "$tool" >/dev/null || { echo "wine_test: $tool is not installed (scripts/install-deps.sh windows)"; exit 2; }
done

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    WINEPREFIX=$work/prefix "${wine%64}server" -k 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT

# --- the display and wine ---------------------------------------------------

# The view is 1920 x 1080 above the 22-pixel status bar.
screen=1920x1102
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
export DISPLAY=:$(head -n1 "$work/display")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
# Wine gives a C locale the English UI language, and no Chinese locale is
# installed to give it another: the checks are of the Chinese player, as on a
# pupil's Chinese Windows, so the player's language is pinned.
export LABPLAYER_LANGUAGE=zh
# No window manager: the player's borderless window covers the screen.

start=$SECONDS
# One server for every run, so that each start takes a moment only.
"${wine%64}server" -p >/dev/null 2>&1 || true
"$wine" wineboot --init >"$work/wineboot.log" 2>&1
# A Chinese face as a Chinese Windows has one: in wine's fonts folder (not
# through the host's font lookup), standing in for 宋体 by name, and linked
# to the Latin faces that the drawings name, so that their Chinese letters
# come from it as they come from 宋体 there.
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
ln -sf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$fonts/wqy-microhei.ttc"
nt='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
for face in 宋体 SimSun 新宋体 NSimSun; do
    "$wine" reg add "$nt\FontSubstitutes" /v "$face" /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
done
for face in "MS Sans Serif" "Microsoft Sans Serif" Arial Tahoma; do
    "$wine" reg add "$nt\FontLink\SystemLink" /v "$face" /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei" \
        /f >/dev/null 2>&1
done
# The user's temporary folder has Chinese letters in its name.
user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/* | grep -v '/Public$' | head -n1)
user=$(basename "$user_dir")
temp_dir=$user_dir/临时
mkdir -p "$temp_dir"
for v in TEMP TMP; do "$wine" reg add 'HKCU\Environment' /v "$v" /d "C:\\users\\$user\\临时" /f >/dev/null 2>&1; done
echo "== wine ready ($((SECONDS - start)) s)"

lessons=$work/课件
mkdir -p "$lessons"
winpath() { echo "Z:${1//\//\\}"; }
# xdotool's notes on this display (no window manager, a window gone before
# the key's release) go to a log; what a step did is checked by its outcome.
xdo() { xdotool "$@" 2>>"$work/xdotool.log"; }

passed=0
failed=0
player_pid=
# A failed case ends its player, so that the next case has the screen alone.
fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
    if [[ -n $player_pid ]] && kill -0 "$player_pid" 2>/dev/null; then
        kill "$player_pid" 2>/dev/null || true
        wait "$player_pid" 2>/dev/null || true
    fi
    return 1
}
pass() { echo "PASS: $*"; passed=$((passed + 1)); }

# Viewable top-level windows larger than wine's 1 x 1 helpers.
viewable_windows() {
    local count=0 id
    for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
        if xwininfo -id "$id" 2>/dev/null | awk '/Map State: IsViewable/ {v=1} /Width:/ {w=$2} END {exit !(v && w > 1)}'; then
            count=$((count + 1))
        fi
    done
    echo "$count"
}

# Starts a player with the test report; its pid in $player_pid.
start_player() {  # start_player EXE REPORT_PREFIX [SWITCH...]
    local exe=$1 rep=$2
    shift 2
    rm -f "$rep".frame.txt "$rep".state.json "$rep".messages.txt
    player_report=$rep
    "$wine" "$exe" --test-report "$(winpath "$rep")" "$@" >"$rep.log" 2>&1 &
    player_pid=$!
    pids+=($player_pid)
}

wait_for_file() {  # up to 30 s: start-up under a loaded machine
    for _ in $(seq 300); do
        [[ -s $1 ]] && return 0
        sleep 0.1
    done
    return 1
}

# A screenshot of the screen once two shots half a second apart agree.
settled_shot() {
    local previous=$1.previous.png
    sleep 0.5
    import -window root "$previous"
    for _ in $(seq 20); do
        sleep 0.5
        import -window root "$1"
        [[ $(compare -metric AE "$previous" "$1" null: 2>&1 || true) == 0 ]] && return 0
        mv "$1" "$previous"
    done
    mv "$previous" "$1"
}

# The main window by its title, the scene's, as the last player started
# reported it (the player's own title until it has).
main_title() {
    local title
    title=$( [[ -n ${player_report:-} && -s $player_report.frame.txt ]] && frame_value "$player_report.frame.txt" title || true)
    echo "${title:-初中模块编译}"
}
main_window() {
    xdo search --name "^$(main_title | sed 's/[][\\.*^$()+?{}|]/\\&/g')\$" 2>/dev/null | head -n1
}

# Closes the player as a user does, with Alt+F4; its status must be 1.
close_player() {  # close_player WHAT
    local id
    id=$(main_window)
    [[ -n $id ]] || { fail "$1: no main window to close"; return 1; }
    xdo key --window "$id" alt+F4 || true  # the key's release may find the window gone
    ended_with_1 "$1" "still running 10 s after Alt+F4"
}

ended_with_1() {  # ended_with_1 WHAT WHY_IF_NOT: the player ends within 10 s, with status 1
    local status=0
    for _ in $(seq 100); do
        kill -0 "$player_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$player_pid" 2>/dev/null; then
        kill "$player_pid"
        fail "$1: $2"
        return 1
    fi
    wait "$player_pid" || status=$?
    ((status == 1)) || { fail "$1: ended with status $status, not 1"; return 1; }
}

frame_value() { awk -v k="$2" '$1 == k {$1 = ""; print substr($0, 2); exit}' "$1"; }

sid_dir() { ls -d "$temp_dir"/labplayer-* 2>/dev/null | head -n1; }

# --- 1. first frames ----------------------------------------------------------

first_frame() {  # first_frame SCENE [NAME]
    local scene=$1 name out rep canvas shown renders=() seed folder
    name=${2:-$(basename "$scene" .json)}
    out=$work/frame-$name
    mkdir -p "$out"
    "$scene_shot" still "$scene" "$exe" "$lessons/$name.exe" --size none >/dev/null 2>"$out/still.log"
    rep=$out/report
    start_player "$lessons/$name.exe" "$rep" --actual-size
    wait_for_file "$rep.frame.txt" || { fail "$name: no first frame reported"; return 1; }
    settled_shot "$out/screen.png"
    local n
    n=$(viewable_windows)
    ((n == 1)) || { fail "$name: $n windows, not the main window alone (a message box?)"; return 1; }
    [[ ! -s $rep.messages.txt ]] || { fail "$name: the player said: $(cat "$rep.messages.txt")"; return 1; }
    # The payload's files are in the private folder while it runs.
    folder=$(ls -d "$(sid_dir)"/*/ 2>/dev/null | head -n1)
    [[ -n $folder && -s $folder/jhkemap.tmp ]] || { fail "$name: nothing extracted into $(sid_dir)"; return 1; }
    canvas=$(frame_value "$rep.frame.txt" canvas | tr ' ' x)
    read -r sx sy sw sh _ <<<"$(frame_value "$rep.frame.txt" shown)"
    [[ $canvas == 1920x1080 && "$sw $sh" == "1920 1080" ]] || { fail "$name: canvas $canvas shown ${sw}x$sh"; return 1; }
    for seed in 1 2 3 4 5 6 7 8; do
        "$labkit" render "$lessons/$name.exe" -o "$out/render-$seed.png" --size "$canvas" --seed "$seed" \
            --force 2>"$out/render.log"
        renders+=("$out/render-$seed.png")
    done
    "$scene_shot" compare "$out/screen.png" "$canvas" "${renders[@]}" --at "$sx,$sy" --texts "$rep.frame.txt" \
        --diff "$out/diff.png" >"$out/compare.log" 2>&1 ||
        { cat "$out/compare.log"; fail "$name: the screen differs from labkit's frame (red in $out/diff.png)"; return 1; }
    close_player "$name" || return 1
    [[ ! -e $folder ]] || { fail "$name: its folder $folder is left after it ended"; return 1; }
    pass "$name: first frame as labkit's ($(sed -n 's/.*renders: //p' "$out/compare.log")), closed with status 1"
}

for scene in "$root"/experiments/*.json; do
    first_frame "$scene" || true
done
# The English twins, the kit's labels and the texts in English.
for scene in "$root"/experiments/en/*.json; do
    first_frame "$scene" "en-$(basename "$scene" .json)" || true
done

# --- 2. a declared size, fitted by whole pixels ----------------------------------

fitted() {
    local out=$work/fit rep
    mkdir -p "$out"
    # 900 x 540 in the 1920 x 1080 view: twice as large, 60 pixels of white each side.
    "$scene_shot" still "$root/experiments/lever.json" "$exe" "$lessons/fit.exe" --size 900x540 >/dev/null 2>&1
    rep=$out/report
    start_player "$lessons/fit.exe" "$rep"
    wait_for_file "$rep.frame.txt" || { fail "fit: no first frame reported"; return 1; }
    settled_shot "$out/screen.png"
    local shown
    shown=$(frame_value "$rep.frame.txt" shown)
    [[ $shown == "60 0 1800 1080 whole" ]] || { fail "fit: shown at $shown, not 60 0 1800 1080 whole"; return 1; }
    for band in 60x1080+0+0 60x1080+1860+0; do
        [[ $(convert "$out/screen.png" -crop "$band" +repage -format '%[fx:minima==1]' info:) == 1 ]] ||
            { fail "fit: the band $band beside the scene is not white"; return 1; }
    done
    "$labkit" render "$lessons/fit.exe" -o "$out/render.png" --force 2>"$out/render.log"
    "$scene_shot" compare "$out/screen.png" 900x540 "$out/render.png" --at 60,0 --scale 2 --texts "$rep.frame.txt" \
        --diff "$out/diff.png" >"$out/compare.log" 2>&1 ||
        { cat "$out/compare.log"; fail "fit: the scaled scene differs from labkit's frame"; return 1; }
    close_player fit || return 1
    pass "fit: 900 x 540 shown twice as large, nearest pixel, centred on white"
}
fitted || true

# --- 2b. the player's keys --------------------------------------------------------

# Space switches static and dynamic, F2 shows the scene 1:1 (a canvas the size
# of the view), Ctrl+Q quits as 退出 does; the report written as the player
# ends shows all three, and the title is the scene's.
keys() {
    local out=$work/keys rep id
    mkdir -p "$out"
    "$scene_shot" still "$root/experiments/archimedes.json" "$exe" "$lessons/keys.exe" >/dev/null 2>&1
    rep=$out/report
    start_player "$lessons/keys.exe" "$rep"
    wait_for_file "$rep.frame.txt" || { fail "keys: no first frame reported"; return 1; }
    [[ $(frame_value "$rep.frame.txt" title) == 阿基米德原理 ]] ||
        { fail "keys: the title is $(frame_value "$rep.frame.txt" title)"; return 1; }
    [[ $(frame_value "$rep.frame.txt" canvas) == "1024 700" ]] ||
        { fail "keys: the canvas is $(frame_value "$rep.frame.txt" canvas), not the scene's 1024 700"; return 1; }
    id=$(main_window)
    [[ -n $id ]] || { fail "keys: no main window"; return 1; }
    local mode
    mode=$(grep -o '"dynamicMode": *[0-9]*' "$rep.state.json" | grep -o '[0-9]*$')
    xdo windowactivate --sync "$id" || true
    xdo key --window "$id" space
    sleep 0.3
    xdo key --window "$id" F2
    sleep 0.3
    xdo key --window "$id" ctrl+q
    ended_with_1 keys "Ctrl+Q did not end the player" || return 1
    [[ $(frame_value "$rep.frame.txt" canvas) == "1920 1080" ]] ||
        { fail "keys: after F2 the canvas is $(frame_value "$rep.frame.txt" canvas), not the view's"; return 1; }
    local now
    now=$(grep -o '"dynamicMode": *[0-9]*' "$rep.state.json" | grep -o '[0-9]*$')
    [[ -n $mode && $now != "$mode" ]] || { fail "keys: Space left dynamicMode at $now (was $mode)"; return 1; }
    pass "keys: Space switched the mode, F2 showed 1:1, Ctrl+Q quit with status 1; titled 阿基米德原理"
}
keys || true

# --- 3. gestures through xdotool on a scene fitted at 1.54 times -----------------

# The screen point of a scene point, from the shown rectangle: the first
# screen pixel that shows it (the player maps it back to the same point).
to_screen() {  # to_screen X Y -> "SX SY"
    echo "$((gx + ($1 * gw + gcw - 1) / gcw)) $((gy + ($2 * gh + gch - 1) / gch))"
}

gesture() {  # gesture NAME SCENE CHECK STEP...
    local name=$1 scene=$2 check=$3 out rep script
    shift 3
    out=$work/gesture-$name
    mkdir -p "$out"
    "$scene_shot" still "$scene" "$exe" "$lessons/$name.exe" >/dev/null 2>&1
    rep=$out/report
    start_player "$lessons/$name.exe" "$rep"
    wait_for_file "$rep.frame.txt" || { fail "$name: no first frame reported"; return 1; }
    cp "$rep.state.json" "$out/before.json"
    read -r gcw gch <<<"$(frame_value "$rep.frame.txt" canvas)"
    read -r gx gy gw gh _ <<<"$(frame_value "$rep.frame.txt" shown)"
    script=$out/steps.script
    : >"$script"
    local step x y sx sy
    for step in "$@"; do
        read -r op a b c <<<"$step"
        case $op in
            down | up)
                read -r sx sy <<<"$(to_screen "$b" "$c")"
                [[ $op == down ]] && printf 'move %s %s\n' "$b" "$c" >>"$script"
                printf '%s %s %s %s\n' "$op" "$a" "$b" "$c" >>"$script"
                xdo mousemove "$sx" "$sy"
                sleep 0.1
                xdo "mouse$op" "$([[ $a == left ]] && echo 1 || echo 3)"
                ;;
            move)
                read -r sx sy <<<"$(to_screen "$a" "$b")"
                printf 'move %s %s\n' "$a" "$b" >>"$script"
                xdo mousemove "$sx" "$sy"
                ;;
            menu)  # menu ITEM_NUMBER COUNT COMMAND: click the item in the open popup menu
                local id geometry mx my mw mh
                for _ in $(seq 50); do
                    id=$(xwininfo -root -children | awk -v t="\"$(main_title)\"" '/^ +0x/ && !index($0, t) {print $1}' | while read -r w; do
                        xwininfo -id "$w" | awk -v w="$w" '/Map State: IsViewable/ {v=1} /Width:/ {x=$2} END {if (v && x > 1) print w}'
                    done | head -n1)
                    [[ -n $id ]] && break
                    sleep 0.1
                done
                [[ -n $id ]] || { fail "$name: no menu opened"; return 1; }
                read -r mx my mw mh <<<"$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')"
                xdo mousemove "$((mx + mw / 2))" "$((my + mh * (2 * a - 1) / (2 * b)))"
                sleep 0.2
                xdo click 1
                printf 'menu %s\n' "$c" >>"$script"
                ;;
            keys)  # keys KEY...: to the window that has the focus (a menu, the dialog)
                # shellcheck disable=SC2086
                xdo key --delay 150 ${step#keys }
                ;;
            script)  # script LINE: what the steps before did, in labkit's words
                printf '%s\n' "${step#script }" >>"$script"
                ;;
            window)  # window TITLE: waits until a window of that title shows
                local shown=""
                for _ in $(seq 100); do
                    shown=$(xdo search --onlyvisible --name "^${step#window }\$" 2>/dev/null | head -n1)
                    [[ -n $shown ]] && break
                    sleep 0.1
                done
                [[ -n $shown ]] || { fail "$name: no window \"${step#window }\" opened"; return 1; }
                xdo windowactivate --sync "$shown" || true
                ;;
        esac
        sleep 0.15
    done
    sleep 0.5
    close_player "$name" || return 1
    "$labkit" render "$lessons/$name.exe" --script "$script" --state "$out/labkit.json" --force 2>"$out/labkit.log"
    # The chart notes the clock of its last drawing: the player's is real
    # time, labkit's counts ticks. Every other value must be the same.
    local clock='s/"nowClock": [0-9-]*/"nowClock": T/'
    sed "$clock" "$rep.state.json" >"$out/player.json"
    sed -i "$clock" "$out/labkit.json"
    cmp -s "$out/player.json" "$out/labkit.json" ||
        { diff "$out/player.json" "$out/labkit.json" | head -n 20; fail "$name: the tables differ from labkit's"; return 1; }
    local why
    why=$("$check" "$out/before.json" "$rep.state.json") || { fail "$name: the same tables as labkit's, but $why"; return 1; }
    pass "$name: the same tables as labkit's after the steps, and $why"
}

block() { sed -n "/^  \"$2\": \\[/,/^  \\]/p" "$1"; }
stone_in_beaker() {
    block "$1" stones | grep -q '"containerKind": 12' && { echo "the stone was in the beaker before"; return 1; }
    block "$2" stones | grep -q '"containerKind": 12' || { echo "the stone is not in the beaker"; return 1; }
    echo "the stone lies in the beaker"
}
lamp_out() {
    block "$1" lamps | grep -q '"lit": 1' || { echo "the lamp did not burn before"; return 1; }
    block "$2" lamps | grep -q '"lit": 1' && { echo "the lamp still burns"; return 1; }
    echo "the lamp is out"
}

ballast_set() {
    local was now
    # A ballast of 0 is left out of the tables.
    was=$(grep -o '"ballast": *[0-9-]*' "$1" | grep -o '[0-9-]*$' || true)
    was=${was:-0}
    now=$(grep -o '"ballast": *[0-9-]*' "$2" | grep -o '[0-9-]*$' || true)
    now=${now:-0}
    [[ -n $now && $now != "$was" ]] || { echo "the ballast stayed at $was"; return 1; }
    echo "the dialog set the ballast from $was to $now"
}
gesture drag "$root/experiments/archimedes.json" stone_in_beaker \
    "down left 360 370" "move 400 390" "move 470 420" "move 500 440" "up left 500 440" || true
gesture menu "$root/experiments/boiling-water.json" lamp_out \
    "down right 312 573" "up right 312 573" "menu 2 2 N2" || true
# The properties item chosen with the keys, then in the dialog the track bar
# (before the focused OK button) to its start and three steps on, and OK.
gesture dialog "$root/experiments/submarine.json" ballast_set \
    "down right 590 372" "up right 590 372" "keys Down Down Return" "script menu PopupMenu_property" \
    "window 潜水艇属性设置" "keys shift+Tab Home Right Right Right" \
    "script slider 0" "script slider 1" "script slider 2" "script slider 3" "keys Return" "script close" || true

# --- 4. no payload ----------------------------------------------------------------

no_payload() {  # no_payload LANGUAGE BOX: the box of a player without a payload, in that language
    local out=$work/bare-$1 rep box=$2
    mkdir -p "$out"
    cp "$exe" "$lessons/bare.exe"
    rep=$out/report
    LABPLAYER_LANGUAGE=$1 start_player "$lessons/bare.exe" "$rep"
    for _ in $(seq 100); do
        (($(viewable_windows) >= 2)) && break
        sleep 0.1
    done
    (($(viewable_windows) >= 2)) || { fail "no payload: no message box"; return 1; }
    [[ $(cat "$rep.messages.txt" 2>/dev/null) == "$box" ]] ||
        { fail "no payload: the box says '$(cat "$rep.messages.txt" 2>/dev/null)', not $box"; return 1; }
    sleep 2
    kill -0 "$player_pid" 2>/dev/null || { fail "no payload: the player did not keep running"; return 1; }
    import -window root "$out/screen.png"
    xdo key Return
    sleep 0.5
    close_player "no payload" || return 1
    pass "no payload: $box shown, the player kept running and closed with status 1"
}
no_payload zh 打开时出错 || true
no_payload en "The experiment could not be opened." || true

# --- 5. planted links -------------------------------------------------------------

refused() {  # refused WHAT REPORT LINK TARGET: the lesson runs with LINK -> TARGET in place
    local what=$1 rep=$2 link=$3 target=$4 existed=0
    [[ -d $target ]] && existed=1
    ln -s "$target" "$link"
    start_player "$lessons/links.exe" "$rep"
    # The box comes during start-up, before the first frame.
    wait_for_file "$rep.messages.txt" || { fail "$what: the player said nothing"; return 1; }
    grep -q '临时文件夹不是本用户私有的目录' "$rep.messages.txt" ||
        { fail "$what: the player did not refuse it (said: $(cat "$rep.messages.txt"))"; return 1; }
    sleep 0.5
    xdo key Return
    wait_for_file "$rep.frame.txt" || { fail "$what: no first frame after the box"; return 1; }
    close_player "$what" || return 1
    if ((existed)); then
        [[ -d $target && -z $(ls -A "$target") ]] || { fail "$what: changed through the link: $(ls -A "$target" 2>&1)"; return 1; }
    else
        [[ ! -e $target ]] || { fail "$what: $target was made through the link"; return 1; }
    fi
    rm -f "$link"
    pass "$what: refused, nothing done through it"
}

links() {
    local out=$work/links dir name
    mkdir -p "$out/elsewhere"
    "$scene_shot" still "$root/experiments/boiling-water.json" "$exe" "$lessons/links.exe" >/dev/null 2>&1
    # The payload's folder name, from a run without links.
    start_player "$lessons/links.exe" "$out/plain"
    wait_for_file "$out/plain.frame.txt" || { fail "links: no first frame reported"; return 1; }
    dir=$(sid_dir)
    name=$(basename "$(ls -d "$dir"/*/ | head -n1)")
    close_player "links" || return 1
    refused "a link as the payload's folder" "$out/folder" "$dir/$name" "$out/elsewhere" || true
    rm -rf "$dir"
    refused "a link as the extraction directory" "$out/dir" "$dir" "$out/elsewhere" || true
    refused "a link to nowhere as the extraction directory" "$out/nowhere" "$dir" "$out/nowhere-target" || true
}
links || true

# labkit packs a lesson with this player and reads it back as it reads one
# packed with the Linux player: the same scene file.
packed_by_labkit() {
    local out=$work/labkit scene=$root/experiments/boiling-water.json
    mkdir -p "$out"
    if ! "$labkit" pack "$scene" -o "$lessons/水的沸腾.exe" --player "$exe" --force >"$out/pack.log" 2>&1; then
        fail "labkit pack --player labplayer.exe: $(tail -n1 "$out/pack.log")"
        return 1
    fi
    if ! "$labkit" dump "$lessons/水的沸腾.exe" >"$out/windows.json" 2>"$out/dump.log"; then
        fail "labkit dump of the Windows lesson: $(tail -n1 "$out/dump.log")"
        return 1
    fi
    "$labkit" pack "$scene" -o "$out/linux" --force >/dev/null 2>&1
    "$labkit" dump "$out/linux" >"$out/linux.json"
    if ! cmp -s "$out/windows.json" "$out/linux.json"; then
        fail "labkit dump reads another scene from the Windows lesson than from the Linux one (see $out)"
        return 1
    fi
    pass "labkit pack --player labplayer.exe, then dump: the scene the Linux lesson gives"
}
packed_by_labkit || true

echo "wine_test: $((SECONDS - start)) s"
echo "wine_test: $passed passed, $failed failed"
((failed == 0))
