#!/usr/bin/env bash
# Runs a command inside the isolated test harness:
#  - a private network namespace with lo up and one veth end carrying 127.0.0.2/32 (libnice ignores
#    loopback interfaces, so WebRTC peers need it), IPv6 off: no packet can leave the machine;
#  - Xvfb 1920x1080x24 on a free display;
#  - a D-Bus session with gnome-keyring's Secret Service unlocked by a test password;
#  - a private HOME, so the real user's settings and keyring are never touched.
# Everything it starts is stopped when the command ends. Usage: scripts/sandbox.sh <command> [args...]
# When a step cannot be taken, it says which one and what it needs, and exits with 125.
# `scripts/sandbox.sh true` checks that the harness can start at all.
# `scripts/sandbox.sh --own <command>` gives the command a harness of its own even inside another
# one: a test that injects input into the X screen, draws where another one looks, shapes or cuts
# the loopback, or listens on a fixed port then runs beside the others instead of one at a time.
set -euo pipefail
if [ "${1:-}" = --own ]; then
    shift
    unset CORVANE_SANDBOX_INNER CORVANE_SANDBOX_SESSION CORVANE_SANDBOX_NETNS
fi
[ $# -gt 0 ] || { echo "usage: $0 [--own] <command> [args...]" >&2; exit 2; }
cannot() {
    echo "sandbox: cannot $1" >&2
    exit 125
}

if [ -z "${CORVANE_SANDBOX_INNER:-}" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null ||
            cannot "become root: the harness needs root for its network namespace; run it as root or install sudo"
        exec sudo -E "$0" "$@"
    fi
    command -v ip >/dev/null || cannot "find ip: install iproute2 (scripts/install-deps.sh harness)"
    ns="corvane-test-$$"
    cleanup() { ip netns del "$ns" 2>/dev/null || true; }
    trap cleanup EXIT
    error=$(ip netns add "$ns" 2>&1) ||
        cannot "create a network namespace ($error): it needs root with CAP_SYS_ADMIN and a kernel with network namespaces (a container must be privileged; in a chroot, bind-mount its root folder onto itself)"
    # Each step names its own cause. Entering gives the command a mount namespace of its own whose
    # root follows the parent's, which a root that is no mount point cannot (a chroot into a folder).
    if ! error=$(ip netns exec "$ns" true 2>&1); then
        case $error in
        *"make-rslave /"*"Invalid argument"*)
            cannot "enter the network namespace ($error): the root folder is not a mount point; in a chroot, bind-mount its root folder onto itself" ;;
        *) cannot "enter the network namespace ($error): it needs root with CAP_SYS_ADMIN" ;;
        esac
    fi
    error=$(ip netns exec "$ns" ip link set lo up 2>&1) || cannot "bring the namespace's loopback up ($error)"
    error=$(ip netns exec "$ns" ip link add cv0 type veth peer name cv1 2>&1) ||
        cannot "add a veth pair in the namespace ($error): it needs the kernel's veth driver"
    error=$(ip netns exec "$ns" sh -c 'ip addr add 127.0.0.2/32 dev cv0 && ip link set cv0 up &&
        ip link set cv1 up' 2>&1) || cannot "set up the namespace's veth pair ($error)"
    error=$(ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1 2>&1) ||
        cannot "turn IPv6 off in the namespace ($error): it needs sysctl (procps) and a writable /proc/sys"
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
    command -v Xvfb >/dev/null || cannot "find Xvfb: install xvfb (scripts/install-deps.sh harness)"
    # Takes the first free display whose server comes up: a harness starting at the same moment may
    # take a number this one saw free, and then this one's server exits and the next number is tried.
    # -noreset: without it the server resets whenever its last client leaves and drops connections
    # made meanwhile, so a capture opened right after another one closed would fail.
    display=""
    for n in $(seq 90 140); do
        [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ] || continue
        # The server writes its number to fd 3 once it accepts connections: that, not a socket file
        # that another harness's server may have made, says this one is up.
        : >"$work/ready"
        Xvfb ":$n" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 1 200); do
            [ -s "$work/ready" ] && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.05
        done
        if [ -s "$work/ready" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
            display=":$n"
            break
        fi
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    [ -n "$display" ] ||
        cannot "start Xvfb on any display between :90 and :140 (it needs a writable /tmp and /dev/shm; remove stale /tmp/.X*-lock files): $(tail -3 "$work/xvfb.log" | tr '\n' ' ')"
    export DISPLAY="$display" HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
    export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
    mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export CORVANE_SANDBOX_SESSION=1 CORVANE_TEST_KEYRING_PASSWORD="corvane-test-keyring"
    command -v dbus-run-session >/dev/null || cannot "find dbus-run-session: install dbus (scripts/install-deps.sh harness)"
    dbus-run-session -- "$0" "$@"
    exit $?
fi

# Inside the D-Bus session: unlock a fresh login keyring, then run the command.
command -v gnome-keyring-daemon >/dev/null ||
    cannot "find gnome-keyring-daemon: install gnome-keyring (scripts/install-deps.sh harness)"
# The Secret Service is reached over the session bus; nothing else from the daemon is needed.
printf '%s' "$CORVANE_TEST_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 ||
    cannot "start the test keyring (gnome-keyring-daemon --unlock failed)"
status=0
"$@" || status=$?
# The keyring daemon outlives the bus that started it: stop the one of this session.
# (read, not cat: no process started per process looked at.)
for p in /proc/[0-9]*; do
    comm=""
    { read -r comm <"$p/comm"; } 2>/dev/null || continue
    [ "$comm" = gnome-keyring-d ] &&
        grep -qzx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "$p/environ" 2>/dev/null &&
        kill "${p#/proc/}" 2>/dev/null
done
exit "$status"
