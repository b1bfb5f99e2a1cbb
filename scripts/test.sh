#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test inside the isolated harness (private
# network namespace, Xvfb, unlocked test keyring). Arguments go to CTest, e.g. `-L unit`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
CORVANE_WERROR=${CORVANE_WERROR:-ON} CORVANE_BUILD_DIR=$build "$root/scripts/build.sh"
jobs=$(( $(nproc) > 4 ? 4 : $(nproc) ))
"$root/scripts/sandbox.sh" ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@"
if [ $# -eq 0 ] && [ -x "$root/scripts/fuzz-input-helper.sh" ]; then
    FUZZ_SECONDS=${FUZZ_SECONDS:-60} BUILD_DIR=$build "$root/scripts/fuzz-input-helper.sh"
fi
