#!/usr/bin/env bash
# The Debian package end to end: scripts/package.sh builds it from the build folder; dpkg installs
# it, dependencies checked, into a throw-away root (an overlay over this machine's root, so every
# runtime package the .deb names must really exist and be installed here; the overlay's changes live
# in memory and vanish with the test's mount namespace); the installed program then starts from
# /opt/corvane and shows its main window on the harness's display. The package's update program
# refuses a file whose hash is not the checked one and installs a newer package whose hash is. The
# tarball holds one folder with a bundle list that names exactly its files.
# Usage: deb_install_test.sh <source dir> <build dir>   (as root, inside scripts/sandbox.sh)
set -uo pipefail
root=$1
build=$2
[ "$(id -u)" -eq 0 ] || { echo "needs root for its mount namespace"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "run this inside scripts/sandbox.sh"; exit 1; }

if [ -z "${CORVANE_DEB_TEST_INNER:-}" ]; then
    # Everything below runs in a mount namespace of its own: nothing mounted outlives the test.
    CORVANE_DEB_TEST_INNER=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d /tmp/corvane-deb-test.XXXXXX)
app=""
cleanup() {
    [ -z "$app" ] || kill -KILL "$app" 2>/dev/null
    for m in $(awk -v w="$work" 'index($2, w) == 1 {print $2}' /proc/mounts | sort -r); do umount -l "$m"; done
    # The throw-away root holds this machine's /tmp, /dev, /proc and /sys: never remove through a
    # mount that is still there.
    if awk -v w="$work" 'index($2, w) == 1 {found = 1} END {exit !found}' /proc/mounts; then
        echo "mounts remain under $work; it is left in place"
    else
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

start=$SECONDS
packages=$work/packages
CORVANE_PACKAGE_NO_BUILD=1 CORVANE_BUILD_DIR=$build "$root/scripts/package.sh" "$packages" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log"; fail "scripts/package.sh failed"; }
deb=$(ls "$packages"/corvane_*_amd64.deb)
# A newer release of the same programs for the update program to install.
next=$work/corvane_99.0.0_amd64.deb
dpkg-deb -R "$deb" "$work/next" && sed -i 's/^Version: .*/Version: 99.0.0/' "$work/next/DEBIAN/control" &&
    dpkg-deb --root-owner-group -Zgzip --build "$work/next" "$next" >/dev/null || fail "cannot repack the package"
echo "packages built in $((SECONDS - start)) s"

# The tarball: one folder whose bundle list names exactly its files, the program and the
# application library among them, as a copy that updates itself in place needs.
mkdir "$work/unpacked" && tar -C "$work/unpacked" -xzf "$packages"/corvane-*-linux-x64.tar.gz ||
    fail "the tarball does not unpack"
[ "$(ls -A "$work/unpacked")" = corvane ] || fail "the tarball holds more than the folder corvane"
list=$work/unpacked/corvane/.corvane-files
[ "$(head -1 "$list")" = "# Corvane bundle files v1" ] || fail "the bundle list has no header"
diff <(tail -n +2 "$list" | LC_ALL=C sort) \
    <(cd "$work/unpacked/corvane" && find . ! -type d ! -name .corvane-files | sed 's|^\./||' | LC_ALL=C sort) ||
    fail "the bundle list does not name exactly the folder's files"
for f in corvane_client libcorvane_app.so corvane-input; do
    grep -qx "$f" "$list" || fail "the bundle list lacks $f"
done

# The throw-away root: this machine's root below, a memory layer on top; /proc, /dev, /sys and /tmp
# (the harness's display, session bus and home) are the real ones.
target=$work/root
mkdir -p "$work/layer" "$target"
mount -t tmpfs corvane-layer "$work/layer" || fail "cannot mount a tmpfs"
mkdir -p "$work/layer/upper" "$work/layer/work"
mount -t overlay corvane-root -o "lowerdir=/,upperdir=$work/layer/upper,workdir=$work/layer/work" "$target" ||
    fail "cannot mount an overlay over / (the kernel's overlay file system is needed)"
for m in proc dev sys tmp; do
    mount --rbind "/$m" "$target/$m" || fail "cannot bind /$m into the throw-away root"
done
in_root() { chroot "$target" "$@"; }
! in_root dpkg-query -W corvane >/dev/null 2>&1 || fail "corvane is already installed on this machine"

start=$SECONDS
in_root dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
echo "installed in $((SECONDS - start)) s"
for f in /opt/corvane/corvane_client /opt/corvane/libcorvane_app.so /opt/corvane/corvane-input \
    /opt/corvane/corvane-install-update /usr/share/applications/corvane.desktop \
    /usr/share/icons/hicolor/scalable/apps/corvane.svg /usr/share/icons/hicolor/256x256/apps/corvane.png \
    /var/lib/dpkg/info/corvane.list; do
    [ -e "$target$f" ] || fail "$f is not installed"
done
grep -qx 'Exec=/opt/corvane/corvane_client' "$target/usr/share/applications/corvane.desktop" ||
    fail "the menu entry does not start the installed program"
! ldd "$target/opt/corvane/corvane_client" "$target/opt/corvane/corvane-input" | grep -q 'not found' ||
    fail "a linked library is missing"

# The installed program starts: its main window shows on the display, owned by its process.
start=$SECONDS
mkdir -p "$work/home" && mkdir -m 700 "$work/run"
chroot "$target" /usr/bin/env HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
    /opt/corvane/corvane_client >"$work/app.log" 2>&1 &
app=$!
window_of_app() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Corvane"/ {print $1}'); do
        xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $app" &&
            xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
    done
    return 1
}
deadline=$((SECONDS + 60))
until window_of_app; do
    kill -0 "$app" 2>/dev/null || { cat "$work/app.log"; fail "the installed program ended before its window showed"; }
    [ $SECONDS -lt $deadline ] || { cat "$work/app.log"; fail "no window of the installed program within 60 s"; }
    sleep 0.2
done
echo "the installed program showed its window in $((SECONDS - start)) s"
kill -TERM "$app" && wait "$app" 2>/dev/null
app=""

# The update program, as pkexec would run it: a wrong hash installs nothing, the right one does.
cp "$next" "$work/download.deb" && chmod 644 "$work/download.deb"
sum=$(sha256sum "$work/download.deb" | cut -d ' ' -f 1)
other=$(printf '%s' "$sum" | tr '0-9a-f' '1-9a-f0')
in_root /opt/corvane/corvane-install-update "$work/download.deb" "$other" >"$work/update.log" 2>&1
status=$?
[ $status -eq 65 ] || { cat "$work/update.log"; fail "a file that does not match was answered $status, not 65"; }
[ "$(in_root dpkg-query -W -f '${Version}' corvane)" != 99.0.0 ] || fail "a file that does not match was installed"
in_root /opt/corvane/corvane-install-update "$work/download.deb" "${sum^^}" >"$work/update.log" 2>&1
[ $? -eq 2 ] || fail "an upper-case hash was not refused as wrong use"
start=$SECONDS
in_root /opt/corvane/corvane-install-update "$work/download.deb" "$sum" >"$work/update.log" 2>&1 ||
    { cat "$work/update.log"; fail "the update program did not install a matching package"; }
[ "$(in_root dpkg-query -W -f '${Version}' corvane)" = 99.0.0 ] || fail "the newer package is not installed"
echo "updated in $((SECONDS - start)) s"
echo "PASS"
