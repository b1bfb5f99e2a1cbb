#!/bin/bash
# Two real starts of corvane_client in one user session (one runtime folder), with the stand-in
# application: the second start ends with 0 and brings the first window up, unless it was given
# "--background"; a first instance killed outright leaves its lock file behind, and the next start
# runs as the first all the same.
set -u
client=$1
work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/run" CORVANE_PROBE_STAY=1
first=
out=
starts=0
trap '[ -n "$first" ] && kill -9 "$first" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; echo "--- first instance:"; cat "$out" 2>/dev/null; exit 1; }

# Waits (at most 30 s) until the file holds a line matching the pattern.
wait_for() {
    local file=$1 pattern=$2
    for _ in $(seq 300); do
        grep -q -- "$pattern" "$file" 2>/dev/null && return 0
        read -r -t 0.1 <> <(:) || true
    done
    return 1
}

# Each start writes to a file of its own: the shell empties a reused one only once the new process
# is forked, so a wait on it could still match the line an earlier instance wrote.
start_first() {
    starts=$((starts + 1))
    out="$work/first-$starts.out"
    "$client" "$@" >"$out" 2>&1 &
    first=$!
    wait_for "$out" '^window \[Corvane\]' || fail "the first start shows no window"
}

start_first --background
grep -q 'minimised' "$out" || fail "the first start is not minimised"

# A second start with --background leaves the first window alone and loads nothing.
"$client" --background >"$work/second.out" 2>&1 || fail "second start with --background: exit $?"
[ -s "$work/second.out" ] && fail "the second start ran the application: $(cat "$work/second.out")"
grep -q '^raised' "$out" && fail "a second start with --background raised the first window"

# A plain second start raises the first window before it ends.
"$client" one >"$work/second.out" 2>&1 || fail "second start: exit $?"
[ -s "$work/second.out" ] && fail "the second start ran the application: $(cat "$work/second.out")"
grep -q '^raised' "$out" || fail "the second start did not raise the first window"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"

# A crash leaves the lock file; the next start is a first instance.
kill -9 "$first"
wait "$first" 2>/dev/null
first=
[ -e "$XDG_RUNTIME_DIR/corvane-desk.lock" ] || fail "no lock file was left to test with"
start_first
grep -q 'normal' "$out" || fail "the start after a crash is not shown normally"
echo "single instance: ok"
