#!/usr/bin/env bash
# Installs what is missing, builds, starts the local service on 127.0.0.1:8787 and the desktop
# application against it (its built-in endpoint). Stopping the application stops the service.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
CORVANE_BUILD_DIR=$build "$root/scripts/build.sh"
service_pid=""
stop_service() { [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null; }
trap stop_service EXIT
if [ -x "$build/service/corvane-service" ]; then
    "$build/service/corvane-service" &
    service_pid=$!
fi
"$build/bin/corvane_client" "$@"
