#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and Undefined-
# BehaviorSanitizer), replays every regression input and committed seed, then
# runs each target for a bounded time from seed corpora made from the sample
# experiments. Any crash, hang, leak or sanitizer report fails the script;
# the input that caused it is kept in build-fuzz/findings/<target>/ and
# belongs, minimized, in fuzz/regressions/<target>/.
#
#   FUZZ_SECONDS  time per target (default 60)
#   FUZZ_TARGETS  targets to run (default all)
#   FUZZ_JOBS     targets run at once (default: LAB_JOBS, else the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
targets=(${FUZZ_TARGETS:-payload document bmp wav scene_file})
jobs=${FUZZ_JOBS:-${LAB_JOBS:-$(nproc)}}
build=build-fuzz

echo "== fuzz: build"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLAB_FUZZ=ON -DLAB_SANITIZE=ON -DLAB_TESTS=OFF >/dev/null
cmake --build "$build" -j "${LAB_JOBS:-$(nproc)}" --target make_fuzz_seeds "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0

# Seeds and the scene-file dictionary follow the sample experiments.
rm -rf "$build/seeds"
"$build/fuzz/make_fuzz_seeds" experiments "$build/seeds"
dict_for() {
    case $1 in
        scene_file) echo "$build/seeds/scene_file.dict" ;;
        *) echo "fuzz/dict/$1.dict" ;;
    esac
}

# One target: replay its regressions and committed seeds, then fuzz. Prints
# one summary line; the exit status says whether it found anything.
run_target() {
    local t=$1 exe="$build/fuzz/fuzz_$1" log="$build/logs/$1.log"
    local findings="$build/findings/$t" corpus="$build/corpus/$t"
    mkdir -p "$findings" "$corpus" "$(dirname "$log")"
    local replay=()
    for d in "fuzz/regressions/$t" "fuzz/corpus/$t"; do
        [[ -d $d ]] && while IFS= read -r -d '' f; do replay+=("$f"); done \
            < <(find "$d" -type f ! -name '.*' -print0)
    done
    local failed=0
    if ((${#replay[@]})) && ! "$exe" -runs=1 "${replay[@]}" >"$log.replay" 2>&1; then
        echo "fuzz $t: a regression input or seed fails again (see $log.replay):"
        grep -E 'Running: |runtime error|ERROR: AddressSanitizer' "$log.replay" | tail -2 | sed 's/^/    /'
        failed=1
    fi
    # Fuzzing goes on regardless: one known fault should not hide new ones.
    local start=$SECONDS status=0
    "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
        -dict="$(dict_for "$t")" -artifact_prefix="$findings/" \
        "$corpus" "$build/seeds/$t" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
    local runs cov
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    echo "fuzz $t: $((SECONDS - start)) s, ${runs:-?} inputs, ${cov:-cov: ?}, corpus $(find "$corpus" -type f | wc -l) new"
    if ((status != 0)); then
        echo "fuzz $t: FOUND a fault (exit $status); input in $findings/, log $log:"
        grep -E 'ERROR:|runtime error|SUMMARY|Test unit written|#[0-3] 0x' "$log" | head -10 | sed 's/^/    /'
        failed=1
    fi
    return $failed
}
export -f run_target dict_for
export build seconds

echo "== fuzz: ${targets[*]}, $seconds s each, $jobs at a time"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}' && exit 0
echo "fuzz: faults found; minimize each input (fuzz_<target> -minimize_crash=1 -runs=2000" \
     "-exact_artifact_path=OUT INPUT) and add it to fuzz/regressions/<target>/"
exit 1
