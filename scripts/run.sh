#!/usr/bin/env bash
# Installs what is missing, builds, starts the local service on 127.0.0.1:8787 and the desktop
# application against it (its built-in endpoint). Closing the application, or stopping this script
# (Ctrl-C, SIGTERM, a closed terminal), stops both, and with them the D-Bus session and what it
# started (the keyring daemon) when there was no session bus before and this script started one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
CORVANE_BUILD_DIR=$build "$root/scripts/build.sh"

if [ -z "${DISPLAY:-}" ]; then
    echo "run: the application needs an X11 display: start it from a desktop session, or set DISPLAY" >&2
    exit 1
fi

service_pid=""
client_pid=""
bus_pid=""
bus_dir=""
stop_pid() {
    kill -TERM "$1" 2>/dev/null || return 0
    wait "$1" 2>/dev/null || true
}
stop() {
    trap - EXIT INT TERM HUP
    # The application first, while everything it talks to is still there.
    for pid in $client_pid $service_pid; do stop_pid "$pid"; done
    if [ -n "$bus_pid" ]; then
        # What the bus started on the application's behalf (the keyring daemon and its prompter),
        # then the bus itself.
        for pid in $(ps -o pid= --ppid "$bus_pid" 2>/dev/null); do kill -TERM "$pid" 2>/dev/null || true; done
        stop_pid "$bus_pid"
    fi
    [ -z "$bus_dir" ] || rm -rf "$bus_dir"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Without a session bus, Qt's D-Bus would launch one that outlives this script (and the keyring
# daemon with it): start one here instead, and stop it at the end.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    bus_dir=$(mktemp -d)
    # Its own notices (and those of what it starts) stay out of this script's output.
    setsid dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$bus_dir/address" >/dev/null 2>&1 &
    bus_pid=$!
    for _ in $(seq 1 100); do
        [ -s "$bus_dir/address" ] && break
        sleep 0.05
    done
    [ -s "$bus_dir/address" ] || { echo "run: the D-Bus session did not start" >&2; exit 1; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$bus_dir/address")
    export DBUS_SESSION_BUS_ADDRESS
fi

# Each in a session of its own: Ctrl-C reaches only this script, which then stops them in order.
setsid "$build/service/corvane-service" &
service_pid=$!
# The application connects at once: give the service up to 10 s to listen.
for _ in $(seq 1 100); do
    (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null && break
    if ! kill -0 "$service_pid" 2>/dev/null; then
        echo "run: the local service did not start" >&2
        exit 1
    fi
    sleep 0.1
done

setsid "$build/bin/corvane_client" "$@" &
client_pid=$!
wait "$client_pid"
