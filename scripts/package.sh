#!/usr/bin/env bash
# Builds Corvane's two Linux packages from the build folder:
#   corvane_<version>_amd64.deb   the programs under /opt/corvane (the app's update program
#                                 corvane-install-update beside them), the menu entry and the icons;
#                                 it depends on the runtime libraries the programs link and on the
#                                 GStreamer plugins, Qt platform plugins and helpers they load
#   corvane-<version>-linux-x64.tar.gz  one folder "corvane" with the programs and the bundle list
#                                 .corvane-files, which a copy needs to update itself in place
# Usage: scripts/package.sh [output folder]   (default: <build folder>/packages)
# Build folder $CORVANE_BUILD_DIR (default ./build); the programs are built first unless
# CORVANE_PACKAGE_NO_BUILD=1 (with at most $CORVANE_BUILD_JOBS jobs when set). The version is the app's own unless CORVANE_PACKAGE_VERSION says.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
out=${1:-$build/packages}
version=${CORVANE_PACKAGE_VERSION:-$(sed -n 's/^inline constexpr char kRunningVersion\[\] = "\([^"]*\)";/\1/p' \
    "$root/apps/client/src/update/version.h")}
[ -n "$version" ] || { echo "package: cannot read the app's version" >&2; exit 1; }
programs=(corvane_client libcorvane_app.so corvane-input)

if [ "${CORVANE_PACKAGE_NO_BUILD:-0}" != 1 ]; then
    [ -f "$build/build.ninja" ] || CORVANE_BUILD_DIR=$build "$root/scripts/build.sh"
    ninja -C "$build" ${CORVANE_BUILD_JOBS:+-j "$CORVANE_BUILD_JOBS"} corvane_client corvane_app corvane-input \
        corvane-install-update
fi
for p in "${programs[@]}" corvane-install-update; do
    [ -f "$build/bin/$p" ] || { echo "package: $build/bin/$p is missing: build first" >&2; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# The programs without their debugging sections, each as it is installed.
copy_programs() {
    local into=$1 p
    mkdir -p "$into"
    for p in "${programs[@]}"; do
        install -m 755 "$build/bin/$p" "$into/$p"
        strip --strip-unneeded "$into/$p"
    done
}

# The Debian package.
deb=$stage/deb
copy_programs "$deb/opt/corvane"
# The update program, which pkexec runs as root, is the Debian package's alone.
install -m 755 "$build/bin/corvane-install-update" "$deb/opt/corvane/corvane-install-update"
strip --strip-unneeded "$deb/opt/corvane/corvane-install-update"
install -D -m 644 "$root/packaging/corvane.desktop" "$deb/usr/share/applications/corvane.desktop"
install -D -m 644 "$root/packaging/icons/corvane.svg" "$deb/usr/share/icons/hicolor/scalable/apps/corvane.svg"
install -D -m 644 "$root/packaging/icons/corvane-256.png" "$deb/usr/share/icons/hicolor/256x256/apps/corvane.png"
install -D -m 644 "$root/packaging/icons/corvane-48.png" "$deb/usr/share/icons/hicolor/48x48/apps/corvane.png"
install -D -m 644 "$root/packaging/com.corvane.install-update.policy" \
    "$deb/usr/share/polkit-1/actions/com.corvane.install-update.policy"
# dpkg-shlibdeps reads the libraries' packages from the system's dpkg database; it wants a
# source tree's control file to exist.
mkdir -p "$stage/src/debian"
printf 'Source: corvane\n\nPackage: corvane\nArchitecture: amd64\n' >"$stage/src/debian/control"
linked=$(cd "$stage/src" && dpkg-shlibdeps -O -e"$deb/opt/corvane/corvane_client" \
    -e"$deb/opt/corvane/libcorvane_app.so" -e"$deb/opt/corvane/corvane-input" \
    -e"$deb/opt/corvane/corvane-install-update" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
[ -n "$linked" ] || { echo "package: dpkg-shlibdeps found no libraries" >&2; exit 1; }
# What the programs load by name rather than link: the WebRTC and capture plugins, Qt's X11 and
# offscreen platforms; the secret store is asked over D-Bus.
loaded="gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-nice, gstreamer1.0-pulseaudio, qt6-qpa-plugins"
size=$(du -sk "$deb" | cut -f1)
mkdir -p "$deb/DEBIAN"
cat >"$deb/DEBIAN/control" <<CONTROL
Package: corvane
Version: $version
Architecture: amd64
Maintainer: Corvane <corvane@localhost>
Installed-Size: $size
Depends: $linked, $loaded
Recommends: gnome-keyring, pkexec, fonts-noto-core
Section: net
Priority: optional
Homepage: https://localhost/corvane
Description: remote desktop: see and operate another computer
 Corvane lets a person at one computer see and operate another over the
 internet, with consent at the other end or by unattended access, and
 carries chat, clipboard text, files and sound along.
CONTROL
deb_file=$out/corvane_${version}_amd64.deb
dpkg-deb --root-owner-group -Zxz -z6 --build "$deb" "$deb_file" >/dev/null

# The self-contained folder as a tarball, with its bundle list naming every file in it.
folder=$stage/tar/corvane
copy_programs "$folder"
{
    echo "# Corvane bundle files v1"
    (cd "$folder" && find . -type f ! -name .corvane-files | sed 's|^\./||' | LC_ALL=C sort)
} >"$stage/list"
install -m 644 "$stage/list" "$folder/.corvane-files"
tar_file=$out/corvane-${version}-linux-x64.tar.gz
tar -C "$stage/tar" --owner=0 --group=0 --numeric-owner -czf "$tar_file" corvane

echo "$deb_file"
echo "$tar_file"
