#!/usr/bin/env bash
# Configures and builds the project. Build folder: $CORVANE_BUILD_DIR (default ./build); the
# compiler cache lives outside the clone so fresh clones reuse it. Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/corvane-ccache}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
mkdir -p "$CCACHE_DIR"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${CORVANE_BUILD_TYPE:-RelWithDebInfo} \
    -DCORVANE_WERROR=${CORVANE_WERROR:-OFF} "$@" >/dev/null
ninja -C "$build"
