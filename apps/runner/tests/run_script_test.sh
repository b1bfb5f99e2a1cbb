#!/usr/bin/env bash
# The README's run command, inside the harness: scripts/run.sh starts the local service, which
# answers on 127.0.0.1:8787, and the main window "Corvane", printing no error or warning; stopping
# the script stops both. Usage: run_script_test.sh <source dir> <build dir>
set -uo pipefail
root=$1
build=$2
[ -n "${CORVANE_SANDBOX_SESSION:-}" ] || { echo "run this inside scripts/sandbox.sh" >&2; exit 1; }

log=$(mktemp)
# A session of its own, so whatever the script leaves behind can be found and stopped.
CORVANE_BUILD_DIR=$build setsid "$root/scripts/run.sh" >"$log" 2>&1 &
script=$!
cleanup() {
    kill -KILL -- "-$script" 2>/dev/null
    rm -f "$log"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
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

# The build is done before the tests run; what is left is the start itself.
deadline=$((SECONDS + 120))
until service_answers 2>/dev/null && window_shown; do
    kill -0 "$script" 2>/dev/null || fail "scripts/run.sh ended before the service and the window were up"
    [ $SECONDS -lt $deadline ] || fail "no answering service and shown window within 120 s"
    sleep 0.2
done
# Let the application get through its start (settings, desk registration, helper probe).
sleep 3

kill -TERM "$script"
deadline=$((SECONDS + 20))
while kill -0 -- "-$script" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the service or the application still runs 20 s after stopping the script"
    sleep 0.1
done

problems=$(grep -inE 'error|warning|critical|fail|cannot|qt\.' "$log")
[ -z "$problems" ] || fail "scripts/run.sh printed: $problems"
echo "PASS"
