#!/bin/bash
# A desktop notice end to end: the application raises it through corvane_client while the window
# is minimised, it reaches a notification service on the session bus, and a click on it brings the
# window up and reaches the application as "activated". Without the service the notice is not shown.
set -u
client=$1 fake=$2
work=$(mktemp -d)
fakepid=
trap '[ -n "$fakepid" ] && kill "$fakepid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/run" CORVANE_PROBE_NOTE=1
fail() { echo "FAIL: $*"; cat "$work"/*.out 2>/dev/null; exit 1; }
wait_for() {
    for _ in $(seq 300); do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        read -r -t 0.1 <> <(:) || true
    done
    return 1
}

# No notification service: the runner answers that the notice was not shown.
"$client" >"$work/alone.out" 2>&1 &
alone=$!
wait_for "$work/alone.out" '^notify ' || fail "no answer to notify without a service"
grep -q '^notify not shown' "$work/alone.out" || fail "a notice counted as shown without a service"
kill "$alone"; wait "$alone" 2>/dev/null

mkfifo "$work/clicks"
"$fake" <"$work/clicks" >"$work/fake.out" 2>&1 &
fakepid=$!
exec 3>"$work/clicks"
wait_for "$work/fake.out" '^ready' || fail "the notification service did not start"
"$client" >"$work/client.out" 2>&1 &
client_pid=$!
wait_for "$work/fake.out" '^notify 41 New message from Ana' || fail "the notice did not reach the service"
wait_for "$work/client.out" '^notify shown' || fail "the runner did not answer true"
echo "click 41" >&3
wait "$client_pid" || fail "corvane_client ended with $?"
grep -q '^activated \[chat:s1\] window normal' "$work/client.out" || fail "the click did not bring the window up first"
echo "desktop note: ok"
