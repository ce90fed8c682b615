#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need.
# Packages already installed are skipped; apt-get update runs at most once,
# and only when something is missing.
#
#   scripts/install-deps.sh       what the Linux build and its tests need
#   scripts/install-deps.sh web   that and the browser build's compiler
#                                 (emscripten: about 110 MB to fetch, 840 MB
#                                 installed, so only the scripts that build
#                                 for the browser ask for it)
#   scripts/install-deps.sh web browser   and Chromium for the page tests
#   scripts/install-deps.sh windows       the Windows cross compiler (mingw-w64,
#                                 C++20 with the posix thread model), wine to
#                                 run the player and xdotool to drive it
set -euo pipefail

packages=(
    build-essential cmake ninja-build           # compiler and build
    qt6-base-dev qt6-multimedia-dev             # widgets, images, text, sound
    libgtest-dev libgmock-dev libbenchmark-dev  # tests and benchmarks
    fonts-wqy-microhei                          # the Chinese captions
    xvfb xauth x11-utils imagemagick            # whole-program test: display, windows, screenshots
    clang libclang-rt-14-dev                    # sanitizer and fuzzer builds
)
for extra in "$@"; do
    case $extra in
        web) packages+=(emscripten nodejs) ;;   # the browser build, run headless in Node
        browser) packages+=(chromium) ;;        # the page tests: headless Chromium, driven from Node
        windows) packages+=(g++-mingw-w64-x86-64-posix wine64 xdotool) ;;  # labplayer.exe, run under wine
        *) echo "install-deps: unknown extra '$extra' (known: web, browser, windows)" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done
if ((${#missing[@]} == 0)); then
    echo "install-deps: everything is installed"
    exit 0
fi

sudo=()
if ((EUID != 0)); then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
