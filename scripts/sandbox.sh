#!/usr/bin/env bash
# Runs a command inside the isolated test harness:
#  - a private network namespace with lo up and one veth end carrying 127.0.0.2/32 (libnice ignores
#    loopback interfaces, so WebRTC peers need it), IPv6 off: no packet can leave the machine;
#  - Xvfb 1920x1080x24 on a free display;
#  - a D-Bus session with gnome-keyring's Secret Service unlocked by a test password;
#  - a private HOME, so the real user's settings and keyring are never touched.
# Everything it starts is stopped when the command ends. Usage: scripts/sandbox.sh <command> [args...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 <command> [args...]" >&2; exit 2; }

if [ -z "${CORVANE_SANDBOX_INNER:-}" ]; then
    [ "$(id -u)" -eq 0 ] || exec sudo -E "$0" "$@"
    ns="corvane-test-$$"
    cleanup() { ip netns del "$ns" 2>/dev/null || true; }
    trap cleanup EXIT
    ip netns add "$ns"
    ip netns exec "$ns" ip link set lo up
    ip netns exec "$ns" ip link add cv0 type veth peer name cv1
    ip netns exec "$ns" ip addr add 127.0.0.2/32 dev cv0
    ip netns exec "$ns" ip link set cv0 up
    ip netns exec "$ns" ip link set cv1 up
    ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
    CORVANE_SANDBOX_INNER=1 CORVANE_SANDBOX_NETNS="$ns" ip netns exec "$ns" "$0" "$@"
    exit $?
fi

if [ -z "${CORVANE_SANDBOX_SESSION:-}" ]; then
    work=$(mktemp -d /tmp/corvane-sandbox.XXXXXX)
    xvfb_pid=""
    cleanup() {
        [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
        rm -rf "$work"
    }
    trap cleanup EXIT
    display=""
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
    done
    [ -n "$display" ] || { echo "sandbox: no free X display" >&2; exit 1; }
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
    export DISPLAY="$display" HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
    export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
    mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export CORVANE_SANDBOX_SESSION=1 CORVANE_TEST_KEYRING_PASSWORD="corvane-test-keyring"
    dbus-run-session -- "$0" "$@"
    exit $?
fi

# Inside the D-Bus session: unlock a fresh login keyring, then run the command.
eval "$(printf '%s' "$CORVANE_TEST_KEYRING_PASSWORD" |
    gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
"$@"
