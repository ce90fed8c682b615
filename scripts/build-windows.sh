#!/usr/bin/env bash
# The Windows player: the core and the Win32 host (app/win32) cross-compiled
# with Debian's mingw-w64 into one build-windows/app/win32/labplayer.exe,
# linked statically (no DLL beside it), then its tests under wine on a
# virtual X display (tests/win32/wine_test.sh): first frames against
# labkit's, the fit of a declared size, a drag and a menu through xdotool,
# the box of a player without a payload, planted links refused.
#
#   scripts/build-windows.sh [NATIVE_BUILD_DIR]
#
# NATIVE_BUILD_DIR (default: build) gives labkit and scene_shot; it is
# configured when it does not exist yet, and only those targets are built.
#
#   LAB_JOBS   parallel build jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh windows

jobs=${LAB_JOBS:-$(nproc)}
native=${1:-build}
windows=build-windows
start=$SECONDS
stage() { echo "== $1 (at $((SECONDS - start)) s)"; }

stage "native labkit and scene_shot ($native)"
if [[ ! -f $native/CMakeCache.txt ]]; then
    cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$native" -j "$jobs" --target labkit scene_shot

stage "labplayer.exe ($windows)"
cmake -S . -B "$windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s -DLAB_QT=OFF -DLAB_TESTS=OFF -DLAB_WERROR=ON >/dev/null
cmake --build "$windows" -j "$jobs" --target labplayer
exe=$windows/app/win32/labplayer.exe
echo "build-windows: $exe, $(stat -c %s "$exe") bytes, needs only system DLLs:" \
    "$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {print $3}' | tr '\n' ' ')"

stage "the player under wine"
status=0
bash tests/win32/wine_test.sh "$exe" "$native/tools/labkit/labkit" "$native/tests/whole_program/scene_shot" \
    "$windows/wine-test" || status=$?
echo "build-windows: $((SECONDS - start)) s"
exit "$status"
