#!/usr/bin/env bash
# Configures and builds the project. Build folder: $CORVANE_BUILD_DIR (default ./build); build type
# $CORVANE_BUILD_TYPE (default RelWithDebInfo), warnings as errors unless CORVANE_WERROR=OFF; targets
# $CORVANE_BUILD_TARGETS (default: everything but the benchmarks). The compiler cache lives outside
# the clone so fresh clones reuse it; it leaves out what compiles with a precompiled header, which it
# cannot tell apart reliably. Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/corvane-ccache}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime
mkdir -p "$CCACHE_DIR"
# Only what is asked for explicitly goes into the cache: a later run without it (scripts/run.sh after
# scripts/test.sh) keeps the flags as they are instead of rebuilding everything with others.
options=()
[ -z "${CORVANE_BUILD_TYPE:-}" ] || options+=("-DCMAKE_BUILD_TYPE=$CORVANE_BUILD_TYPE")
[ -z "${CORVANE_WERROR:-}" ] || options+=("-DCORVANE_WERROR=$CORVANE_WERROR")
# One build of a folder at a time: one test runs scripts/run.sh, which builds too, and a person may
# start scripts/run.sh while scripts/test.sh builds.
mkdir -p "$build"
exec 9>"$build/.build-lock"
flock 9
cmake -S "$root" -B "$build" -G Ninja "${options[@]}" "$@" >/dev/null
# shellcheck disable=SC2086 # a list of target names
ninja -C "$build" ${CORVANE_BUILD_TARGETS:-}
