#!/usr/bin/env bash
# The Debian package end to end: scripts/package.sh builds it from the build folder; dpkg installs
# it, dependencies checked, into a throw-away root (an overlay over this machine's root, so every
# runtime package the .deb names must really exist and be installed here; the overlay's changes live
# in memory and vanish with the test's mount namespace); the installed program then starts from
# /opt/corvane and shows its main window on the harness's display. The package's update program,
# which pkexec runs as root, installs only a release signed with its built-in key, whose package is
# the signed one and newer than the installed version: a package anyone built, handed over with its
# own hash or a description signed by another key, an older or the same signed release, a release
# of another kind and a package whose own fields are not the signed ones install nothing; the
# genuine newer release installs. The program in the package is the shipped build, which refuses
# what the test's key signs; the test then puts the same program built with the test's key (the
# update tests' key, from the seed of 32 bytes 0x21) in its place. The tarball holds one folder
# with a bundle list that names exactly its files.
# Usage: deb_install_test.sh <source dir> <build dir> <corvane-install-update built with the test key>
#        (as root, inside scripts/sandbox.sh)
set -uo pipefail
root=$1
build=$2
test_key_program=$3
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
version=$(dpkg-deb --show --showformat='${Version}' "$deb")
# Other releases of the same programs for the update program: $1 the version in the package, $2 the
# file, $3 a maintainer script run after installing, if any.
dpkg-deb -R "$deb" "$work/contents" || fail "cannot unpack the package"
repack() {
    rm -rf "$work/repack" && cp -a "$work/contents" "$work/repack" &&
        sed -i "s/^Version: .*/Version: $1/" "$work/repack/DEBIAN/control" || return 1
    [ -z "${3:-}" ] || { printf '#!/bin/sh\n%s\n' "$3" >"$work/repack/DEBIAN/postinst" && chmod 755 "$work/repack/DEBIAN/postinst"; }
    dpkg-deb --root-owner-group -Zgzip -z1 --build "$work/repack" "$2" >/dev/null
}
next=$work/corvane_99.0.0_amd64.deb
older=$work/corvane_0.9.0_amd64.deb
# Built by anyone: a newer version whose maintainer script leaves a mark.
forged=$work/corvane_99.0.1_amd64.deb
marker=/var/lib/corvane-forged-ran
# Its control file says 98.0.0, while the description signed for it says 99.0.0.
mislabelled=$work/corvane_98.0.0_amd64.deb
repack 99.0.0 "$next" && repack 0.9.0 "$older" && repack 99.0.1 "$forged" "touch $marker" &&
    repack 98.0.0 "$mislabelled" || fail "cannot repack the package"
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

# The update program, as pkexec runs it: with the downloaded file (the user's, readable by all), the
# release description's signed text and its signature.
# The update tests' release key, and another one.
# The key as PKCS #8: the fixed prefix of an Ed25519 private key, then the seed.
{ printf '\x30\x2e\x02\x01\x00\x30\x05\x06\x03\x2b\x65\x70\x04\x22\x04\x20' && printf '!%.0s' $(seq 32); } >"$work/release.der" &&
    openssl pkey -inform DER -in "$work/release.der" -out "$work/release.pem" &&
    openssl genpkey -algorithm ed25519 -out "$work/other.pem" 2>/dev/null || fail "cannot make the keys"
test_key=$(openssl pkey -in "$work/release.pem" -pubout -outform DER | tail -c 32 | base64)
grep -qF "$test_key" "$test_key_program" || fail "$test_key_program does not hold the test's release key"
shipped_key=$(sed -n 's/^#define CORVANE_RELEASE_PUBLIC_KEY "\(.*\)"$/\1/p' "$root/libs/common/include/corvane/update/release_key.h")
grep -qF "$shipped_key" "$target/opt/corvane/corvane-install-update" ||
    fail "the packaged update program does not hold the app's release key"
# The signed text of a Debian release: $1 version, $2 SHA-256, $3 arch (x64 unless given).
description() {
    printf '%s\n%s\n%s\n%s\n%s\n%s\n%s' "$1" linux "${3:-x64}" stable \
        "https://downloads.example/corvane_$1_amd64.deb" "$2" "corvane_$1_amd64.deb"
}
# $1 the key, $2 the text: its signature in base64.
sign() {
    printf '%s' "$2" >"$work/signed.txt" && openssl pkeyutl -sign -inkey "$1" -rawin -in "$work/signed.txt" | base64 -w0
}
sum_of() { sha256sum "$1" | cut -d ' ' -f 1; }
installed() { in_root dpkg-query -W -f '${Version}' corvane; }
# $1 the expected exit status, $2 what is tried, $3 the package file, then the program's other
# arguments; the file is handed over as the app downloads it, in the user's folder.
expect() {
    local status=$1 what=$2 package=$3
    shift 3
    cp "$package" "$work/download.deb" && chmod 644 "$work/download.deb"
    in_root /opt/corvane/corvane-install-update "$work/download.deb" "$@" >"$work/update.log" 2>&1
    local got=$?
    [ $got -eq "$status" ] || { cat "$work/update.log"; fail "$what: answered $got, not $status"; }
    [ "$(installed)" = "$installed_now" ] || fail "$what: $(installed) was installed"
    [ ! -e "$target$marker" ] || fail "$what: the forged package's maintainer script ran"
    echo "refused ($got): $what: $(tail -1 "$work/update.log")"
}
installed_now=$version
genuine=$(description 99.0.0 "$(sum_of "$next")")
forged_text=$(description 99.0.1 "$(sum_of "$forged")")

# The shipped program knows only the release key: what the test's key signs is not Corvane's.
expect 66 "the shipped program, a release signed with the test's key" "$next" "$genuine" "$(sign "$work/release.pem" "$genuine")"
cp "$test_key_program" "$target/opt/corvane/corvane-install-update" || fail "cannot put the test's program in place"

expect 64 "a forged package with its own hash, as the app once called" "$forged" "$(sum_of "$forged")"
expect 66 "a forged package described and signed by another key" "$forged" "$forged_text" "$(sign "$work/other.pem" "$forged_text")"
expect 66 "a forged package described under the genuine signature" "$forged" "$forged_text" "$(sign "$work/release.pem" "$genuine")"
expect 65 "a forged package under the genuine release's description" "$forged" "$genuine" "$(sign "$work/release.pem" "$genuine")"
! grep -qF "$(sum_of "$forged")" "$work/update.log" || fail "the refusal told the forged file's hash"
older_text=$(description 0.9.0 "$(sum_of "$older")")
expect 69 "an older genuine release" "$older" "$older_text" "$(sign "$work/release.pem" "$older_text")"
same_text=$(description "$version" "$(sum_of "$deb")")
expect 69 "the installed release again" "$deb" "$same_text" "$(sign "$work/release.pem" "$same_text")"
tarball_text=$(description 99.0.0 "$(sum_of "$next")" x64_targz)
expect 67 "a genuine release of the tarball" "$next" "$tarball_text" "$(sign "$work/release.pem" "$tarball_text")"
mislabelled_text=$(description 99.0.0 "$(sum_of "$mislabelled")")
expect 68 "a package whose own version is not the signed one" "$mislabelled" "$mislabelled_text" \
    "$(sign "$work/release.pem" "$mislabelled_text")"
expect 64 "the genuine release without its signature" "$next" "$genuine"

start=$SECONDS
cp "$next" "$work/download.deb" && chmod 644 "$work/download.deb"
in_root /opt/corvane/corvane-install-update "$work/download.deb" "$genuine" "$(sign "$work/release.pem" "$genuine")" \
    >"$work/update.log" 2>&1 || { cat "$work/update.log"; fail "the update program did not install the genuine release"; }
[ "$(installed)" = 99.0.0 ] || fail "the newer package is not installed"
echo "updated in $((SECONDS - start)) s"
[ -z "$(find "$target/var/tmp" -maxdepth 1 -name 'corvane-update.*')" ] || fail "the update program left its copy behind"
installed_now=99.0.0
# The new package brought its own, shipped program.
cp "$test_key_program" "$target/opt/corvane/corvane-install-update" || fail "cannot put the test's program in place"
expect 69 "the same release once more" "$next" "$genuine" "$(sign "$work/release.pem" "$genuine")"
echo "PASS"
