#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Corvane needs, and nothing
# that starts by itself. Idempotent and non-interactive: packages already present are left alone.
#   install-deps.sh            everything
#   install-deps.sh harness    only what the isolated test harness needs (scripts/sandbox.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

harness=(
  iproute2 procps xvfb xauth x11-utils dbus dbus-x11 gnome-keyring libsecret-tools coturn
  # a sound server the sound tests start for themselves, with its pactl and parec
  pulseaudio pulseaudio-utils
  # the update road's test: its keys, certificate and download server, the service's test
  # interface and database, and the accessibility bus it reads the windows through (gdbus)
  openssl curl sqlite3 at-spi2-core libglib2.0-bin
  # the screen reader the dialog road test runs beside the application (libatspi from Python), and
  # the window manager it runs the windows under, which frames and places them as a desktop does
  python3-gi gir1.2-atspi-2.0 openbox
)
packages=(
  # toolchain; lld links, llvm-14 brings the symbolizer for the fuzzer's crash traces
  build-essential cmake ninja-build ccache pkg-config lld clang-format clang libclang-rt-14-dev llvm-14
  # application stack; the WebRTC headers come apart (see below)
  qt6-base-dev qt6-websockets-dev qt6-httpserver-dev libqt6sql6-sqlite qt6-qpa-plugins
  qcoro-qt6-dev qtkeychain-qt6-dev libsecret-1-0 nlohmann-json3-dev libssl-dev libargon2-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-0
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-nice
  gstreamer1.0-tools gstreamer1.0-pulseaudio
  # X11 capture and input injection
  libx11-dev libxtst-dev libxi-dev libxext-dev libxrandr-dev libxres-dev libxkbcommon-dev libxkbcommon-x11-dev
  libxcb-xkb-dev libxkbfile-dev x11-xkb-utils libxss-dev
  # the screen reader: change reports (XDamage), damaged regions and the cursor (XFixes)
  libxdamage-dev libxfixes-dev
  # the input helper asks the desktop session (logind, screen saver) whether it is locked
  libdbus-1-dev
  # the fonts the application's two languages need: Latin and Devanagari (Hindi)
  fonts-noto-core
  # tests
  libgtest-dev libgmock-dev
  "${harness[@]}"
)
[ "${1:-}" != harness ] || packages=("${harness[@]}")

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  # Nothing installed here is meant to run as a system service: the packages' own start scripts
  # would leave daemons behind (a system D-Bus in a root without an init, a TURN server on every
  # address from coturn, which the relay tests start for themselves on 127.0.0.1). A policy keeps
  # every service from starting while the packages install, unless the machine has a policy of
  # its own; coturn is also disabled afterwards.
  new_coturn=false
  [[ " ${missing[*]} " != *" coturn "* ]] || new_coturn=true
  policy=/usr/sbin/policy-rc.d
  own_policy=false
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\n# Written by Corvane install-deps.sh while it installs packages: start no service.\nexit 101\n' |
      "${sudo_cmd[@]}" tee "$policy" >/dev/null
    "${sudo_cmd[@]}" chmod 755 "$policy"
    own_policy=true
    trap '"${sudo_cmd[@]}" rm -f "$policy"' EXIT
  fi
  echo "install-deps: installing ${#missing[@]} Debian packages and what they need: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  if $new_coturn; then
    if command -v deb-systemd-helper >/dev/null; then
      "${sudo_cmd[@]}" deb-systemd-helper disable coturn.service >/dev/null 2>&1 || true
    fi
    if [ -d /run/systemd/system ]; then
      "${sudo_cmd[@]}" systemctl disable --now coturn.service >/dev/null 2>&1 || true
    fi
    "${sudo_cmd[@]}" update-rc.d coturn disable >/dev/null 2>&1 || true
  fi
  if $own_policy; then
    "${sudo_cmd[@]}" rm -f "$policy"
    trap - EXIT
  fi
fi
[ "${1:-}" != harness ] || exit 0

# The WebRTC headers: Debian ships them only in libgstreamer-plugins-bad1.0-dev, which also pulls
# OpenCV and some 160 packages (about 600 MB) that nothing here uses. Unless that package is
# installed already, its files are unpacked into .deps/ of this clone, exactly the version of the
# installed library, and CMake takes the headers and the pkg-config file from there.
if ! installed libgstreamer-plugins-bad1.0-dev; then
  version=$(dpkg-query -W -f='${Version}' libgstreamer-plugins-bad1.0-0)
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
  deps=$root/.deps/gst-webrtc
  if [ "$(cat "$deps/version" 2>/dev/null)" != "$version" ]; then
    unpack=$(mktemp -d)
    chmod 755 "$unpack"
    (cd "$unpack" && apt-get download -q "libgstreamer-plugins-bad1.0-dev=$version" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
    deb=$(ls "$unpack"/libgstreamer-plugins-bad1.0-dev_*.deb)
    dpkg-deb -x "$deb" "$unpack/root"
    rm -rf "$deps"
    mkdir -p "$deps/include/gstreamer-1.0/gst" "$deps/lib/pkgconfig"
    cp -r "$unpack/root/usr/include/gstreamer-1.0/gst/webrtc" "$deps/include/gstreamer-1.0/gst/"
    sed -e "s|^prefix=.*|prefix=$deps|" -e "s|^libdir=.*|libdir=$deps/lib|" \
      "$unpack/root/usr/lib/$multiarch/pkgconfig/gstreamer-webrtc-1.0.pc" >"$deps/lib/pkgconfig/gstreamer-webrtc-1.0.pc"
    ln -s "/usr/lib/$multiarch/libgstwebrtc-1.0.so.0" "$deps/lib/libgstwebrtc-1.0.so"
    echo "$version" >"$deps/version"
    rm -rf "$unpack"
  fi
fi
echo "install-deps: all packages present"
