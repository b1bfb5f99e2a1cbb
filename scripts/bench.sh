#!/usr/bin/env bash
# Builds and runs every benchmark program (bench_*) inside the isolated harness; each prints one
# JSON line per figure. Arguments filter by name (a substring of the program name). Soaks (programs
# named bench_*_soak) run for many minutes, so they run only when the filter names them:
#   scripts/bench.sh soak      every soak (bench_session_soak: a 22-minute session's memory)
# The benchmarks build in the same folder and configuration as scripts/test.sh, which builds them
# too under CI: what builds in CI builds here, and the test build is reused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$root/scripts/install-deps.sh" >"$log" 2>&1; then
    cat "$log" >&2
    echo "bench: installing packages failed" >&2
    exit 1
fi
if ! CORVANE_BUILD_DIR=$build CORVANE_BUILD_TARGETS=benchmarks "$root/scripts/build.sh" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "bench: the benchmarks did not build (the lines above say why)" >&2
    exit 1
fi
status=0
while read -r program; do
    name=$(basename "$program")
    if [ $# -gt 0 ] && [[ "$name" != *"$1"* ]]; then continue; fi
    if [[ "$name" == *_soak ]] && [[ "${1:-}" != *soak* ]]; then continue; fi
    program_status=0
    output=$("$root/scripts/sandbox.sh" "$program" 2>"$log") || program_status=$?
    grep '^{' <<<"$output" || true
    if [ "$program_status" -ne 0 ]; then
        grep -q '^{' <<<"$output" || echo "{\"name\":\"$name\",\"error\":\"failed\"}"
        tail -n 5 "$log" | sed "s/^/bench: $name: /" >&2
        status=1
    fi
done < <(find "$build/bench" -type f -executable -name 'bench_*' | sort)
exit $status
