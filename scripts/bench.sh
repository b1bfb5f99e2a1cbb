#!/usr/bin/env bash
# Builds and runs every benchmark program (bench_*) inside the isolated harness; each prints one
# JSON line per figure. Arguments filter by name (a substring of the program name).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build-bench}
"$root/scripts/install-deps.sh" >/dev/null
CORVANE_BUILD_TYPE=Release CORVANE_BUILD_DIR=$build CORVANE_BUILD_TARGETS="all benchmarks" "$root/scripts/build.sh" -DCORVANE_BUILD_TESTS=OFF >/dev/null
find "$build/bench" -type f -executable -name 'bench_*' | sort | while read -r program; do
    name=$(basename "$program")
    if [ $# -gt 0 ] && [[ "$name" != *"$1"* ]]; then continue; fi
    "$root/scripts/sandbox.sh" "$program" 2>/dev/null | grep '^{' || echo "{\"name\":\"$name\",\"error\":\"failed\"}"
done
