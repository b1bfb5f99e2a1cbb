#!/usr/bin/env bash
# Installs what is missing, builds, starts the local service on 127.0.0.1:8787 and the desktop
# application against it (its built-in endpoint). Closing the application, or stopping this script
# (Ctrl-C, SIGTERM), stops both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
CORVANE_BUILD_DIR=$build "$root/scripts/build.sh"

service_pid=""
client_pid=""
stop() {
    for pid in $client_pid $service_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$build/service/corvane-service" &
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

"$build/bin/corvane_client" "$@" &
client_pid=$!
wait "$client_pid"
