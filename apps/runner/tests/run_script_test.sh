#!/usr/bin/env bash
# The README's run command, inside the harness: scripts/run.sh starts the local service, which
# answers on 127.0.0.1:8787, and the main window "Corvane", printing no error or warning; stopping
# the script stops both and everything else it started, including a D-Bus session it had to start
# itself. Three ways of stopping it: SIGTERM to the script with the harness's session bus, Ctrl-C
# (SIGINT to its process group) and SIGTERM to the script with no session bus at all.
# Usage: run_script_test.sh <source dir> <build dir>
set -uo pipefail
root=$1
build=$2
[ -n "${CORVANE_SANDBOX_SESSION:-}" ] || { echo "run this inside scripts/sandbox.sh" >&2; exit 1; }

log=$(mktemp)
script=""
mark=""
# Every process the script starts, directly or through the session bus, inherits the mark.
marked() {
    # One grep over every process's environment, not one per process: on a busy machine a scan
    # that starts hundreds of processes takes seconds itself.
    grep -lzx "CORVANE_RUN_TEST_MARK=$mark" /proc/[0-9]*/environ 2>/dev/null | sed 's|^/proc/\([0-9]*\)/environ$|\1|'
}
cleanup() {
    [ -z "$script" ] || kill -KILL -- "-$script" 2>/dev/null
    [ -z "$mark" ] || for pid in $(marked); do kill -KILL "$pid" 2>/dev/null; done
    rm -f "$log"
}
trap cleanup EXIT
fail() {
    echo "FAIL ($case): $*"
    echo "--- output of scripts/run.sh"
    cat "$log"
    exit 1
}

service_answers() {
    exec 3<>/dev/tcp/127.0.0.1/8787 || return 1
    printf 'GET /v1/auth/config HTTP/1.1\r\nHost: 127.0.0.1:8787\r\nConnection: close\r\n\r\n' >&3
    local status
    read -r -t 5 status <&3
    exec 3<&-
    [[ "$status" == "HTTP/1.1 200"* ]]
}
window_shown() {
    xwininfo -name Corvane 2>/dev/null | grep -q 'Map State: IsViewable'
}

# run_case <signal> <group|script> <harness|none>: the session bus is the harness's, or none.
run_case() {
    local signal=$1 target=$2 bus=$3
    case="$signal to the $target, session bus: $bus"
    mark="run-$$-$signal-$target-$bus"
    : >"$log"
    # Job control gives the script a process group of its own in which SIGINT is not ignored, as
    # in a terminal.
    set -m
    if [ "$bus" = none ]; then
        env -u DBUS_SESSION_BUS_ADDRESS CORVANE_RUN_TEST_MARK="$mark" CORVANE_BUILD_DIR="$build" \
            "$root/scripts/run.sh" >"$log" 2>&1 &
    else
        CORVANE_RUN_TEST_MARK="$mark" CORVANE_BUILD_DIR="$build" "$root/scripts/run.sh" >"$log" 2>&1 &
    fi
    script=$!
    set +m

    # The build is done before the tests run; what is left is the start itself.
    local deadline=$((SECONDS + 120))
    until service_answers 2>/dev/null && window_shown; do
        kill -0 "$script" 2>/dev/null || fail "scripts/run.sh ended before the service and the window were up"
        [ $SECONDS -lt $deadline ] || fail "no answering service and shown window within 120 s"
        sleep 0.2
    done
    # Let the application get through its start (settings, desk registration, helper probe).
    sleep 3

    if [ "$target" = group ]; then
        kill "-$signal" -- "-$script"
    else
        kill "-$signal" "$script"
    fi
    # Stopping takes a second or two; a loaded machine (CORVANE_TEST_TIME_SCALE stretches it) more.
    local patience=$((60 * ${CORVANE_TEST_TIME_SCALE:-1}))
    deadline=$((SECONDS + patience))
    while [ -n "$(marked)" ]; do
        [ $SECONDS -lt $deadline ] ||
            fail "still running $patience s after stopping the script: $(for p in $(marked); do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done)"
        sleep 0.1
    done
    wait "$script" 2>/dev/null
    script=""

    local problems
    problems=$(grep -inE 'error|warning|critical|fail|cannot|qt\.' "$log")
    [ -z "$problems" ] || fail "scripts/run.sh printed: $problems"
}

run_case TERM script harness
run_case INT group none
run_case TERM script none
echo "PASS"
