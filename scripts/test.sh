#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test inside the isolated harness (private
# network namespace, Xvfb, unlocked test keyring) and, beside them, fuzzes corvane-input's request
# path for FUZZ_SECONDS (default 60; only when no arguments are given). Arguments go to CTest, e.g.
# `-L unit`.
# Before installing and building it checks that the harness can start at all. Every phase prints
# how long it took; the last line is the verdict.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}

phase_start=$SECONDS
phase() {
    echo "test: $1 ($((SECONDS - phase_start)) s)"
    phase_start=$SECONDS
}
verdict() {
    echo "test: $1"
    exit "$2"
}

# 1. The harness: root for the network namespace, before anything is installed.
if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    verdict "NOT RUN: the tests need root for their network namespace; run as root or install sudo" 125
fi
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ! error=$("${sudo_cmd[@]}" unshare --net true 2>&1); then
    verdict "NOT RUN: cannot create a network namespace (unshare --net: $error); the tests need root with CAP_SYS_ADMIN (a container must be privileged)" 125
fi
echo "test: root and a network namespace are at hand; installing what the harness needs, where missing (Xvfb, D-Bus, the test keyring, coturn, a sound server)"
log=$(mktemp)
"$root/scripts/install-deps.sh" harness >"$log" 2>&1 ||
    { cat "$log"; verdict "NOT RUN: installing the harness's packages failed" 125; }
rm -f "$log"
"$root/scripts/sandbox.sh" true || verdict "NOT RUN: the test harness cannot start (see the line above)" 125
phase "the harness starts"

# 2. Packages and the build.
"$root/scripts/install-deps.sh" || verdict "NOT RUN: installing packages failed" 1
phase "packages installed"
# The benchmarks and the screenshot programs are no tests; scripts/bench.sh and
# scripts/screenshots.sh build them. CI (CI set) builds them too, with the rest, so that neither falls
# behind the code (not beside the tests: the build folder is one build's at a time, and the run
# script's test builds in it too).
targets=all
tools="benchmarks and screenshot programs not built (outside CI they build on request)"
if [ $# -gt 0 ]; then
    tools="benchmarks and screenshot programs not built (CTest arguments given)"
elif [ -n "${CI:-}" ]; then
    targets="all benchmarks screenshot_programs"
    tools="benchmarks and screenshot programs built"
fi
if ! CORVANE_BUILD_DIR=$build CORVANE_BUILD_TARGETS=$targets "$root/scripts/build.sh"; then
    verdict "FAILED: the build failed" 1
fi
phase "built"

# 3. The tests; their summary is kept for the verdict. Meanwhile the fuzzer (clang, a folder of its
# own) builds and runs: the tests spend much of their time waiting on timers and the network, and
# the cores would idle, while the build keeps them busy. Not at low priority: libFuzzer's limit per
# input is wall-clock time, and a fuzzer starved by a loaded machine took a quick input for a hang.
fuzz_log=$build/fuzz-input-helper.log
fuzz_run=
fuzz_status=0
if [ $# -eq 0 ]; then
    # The second it ends in (a subshell counts SECONDS from the same start), for its own time.
    fuzz_end=$(mktemp)
    fuzz_start=$SECONDS
    (
        FUZZ_SECONDS=${FUZZ_SECONDS:-60} BUILD_DIR=$build "$root/scripts/fuzz-input-helper.sh"
        status=$?
        echo "$SECONDS" >"$fuzz_end"
        exit "$status"
    ) >"$fuzz_log" 2>&1 &
    fuzz_run=$!
fi
# Most tests wait on timers and the network rather than compute: four at a time even on two
# cores. Tests that need the machine, the X screen or the loopback to themselves say so.
jobs=4
ctest_log=$build/ctest.log
"$root/scripts/sandbox.sh" ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@" |
    tee "$ctest_log"
ctest_status=${PIPESTATUS[0]}
phase "tests run"
tests=$(grep -E '^[0-9]+% tests passed' "$ctest_log" | tail -1)
if [ -z "$tests" ]; then
    tests="CTest did not finish (exit status $ctest_status)"
elif [ "$ctest_status" -ne 0 ]; then
    failed=$(sed -n 's/^[0-9]*:\(.*\)$/\1/p' "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | tr '\n' ' ')
    tests="$tests: ${failed% }"
fi

# 4. The fuzzer's verdict; its output is in a file.
if [ -n "$fuzz_run" ]; then
    wait "$fuzz_run"
    fuzz_status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$fuzz_log" | tail -1)
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$fuzz_log" | tail -1)
    if [ "$fuzz_status" -eq 0 ]; then
        fuzz="fuzzer found nothing in ${runs:-?} runs over ${FUZZ_SECONDS:-60} s"
    elif [ -n "$artifact" ]; then
        fuzz="fuzzer FOUND A CRASH, input in $artifact"
    else
        fuzz="fuzzer FAILED (exit status $fuzz_status)"
    fi
    # It ran beside the tests: its own time (its build and its run), and how long it went on after them.
    ended=$(cat "$fuzz_end" 2>/dev/null)
    ended=${ended:-$SECONDS}
    rm -f "$fuzz_end"
    after=$((ended - phase_start))
    echo "test: fuzzed beside the tests ($((ended - fuzz_start)) s with its build, ending $((after > 0 ? after : 0)) s after the tests): $fuzz"
    phase_start=$SECONDS
    fuzz="$fuzz (log: $fuzz_log)"
else
    fuzz="fuzzer not run (CTest arguments given)"
fi

if [ "$ctest_status" -eq 0 ] && [ "$fuzz_status" -eq 0 ]; then
    verdict "PASSED: $tests; $tools; $fuzz" 0
fi
verdict "FAILED: $tests; $tools; $fuzz" 1
