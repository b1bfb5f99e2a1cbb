#!/usr/bin/env bash
# Renders named states of the main window to PNG files under the build folder
# ($CORVANE_BUILD_DIR, default ./build) in screenshots/: Home offline and online, the session tab
# strip with two extra tabs (session-tabs-*) and an extra tab's own page (tab-page-*), the connect panel
# with an error, the host's consent dialog and screen picker, and a live session on both sides
# (session-connecting-*: the controller's page before the picture came; session-*: the
# controller's remote view holding the keyboard; session-host-*: the host's banner; chat-side-* and
# chat-sheet-*: the chat beside the remote view and as a sheet on a narrow window; quality-menu-*: the
# controller's picture quality menu open; fullscreen-panel-*: the controller's full-screen view with
# its session panel pulled down; remote-keyboard-*: the remote keyboard dialog; sound-prompt-*: the host asked for its sound from the
# controller's toolbar; inactivity-banner-* and inactivity-banner-controller-*: an idle session's
# warning before its end on the host and on the controller; trust-request-*,
# trust-choose-*, trust-notice-* and trust-host-*: the host trusting the controller's device, the
# controller's question, the host's choice and both desks' lines afterwards; snack-chat-* and
# snack-offer-*: the host's snacks of a chat message and of a file offered to it; chat-saved-* and
# chat-delivered-*: the host's and the controller's chat panels once the host saved that file; snack-narrow-*: a
# long message's snack on a narrow window; return-bar-* and return-bar-host-*: another page during
# the session with the bar that leads back to it; home-unattended-* and home-unattended-paused-*:
# Home's line while unattended access is on and while it is paused; unattended-sign-in-*: the
# controller's password prompt while its unattended sign-in waits for the password;
# unattended-consent-*, unattended-password-* and unattended-totp-*: the host's unattended warning,
# password and authenticator dialogs; unattended-code-*: the controller's code prompt with its
# error line; unattended-sign-in-countdown-*: the password prompt counting down to the host's deadline;
# unattended-totp-shared-*: the authenticator dialog with its key hidden while the screen is shared;
# unattended-panel-off-* and unattended-panel-*: the settings' unattended panel on its own, off and
# on with a password; unattended-capabilities-ending-*: what password sessions may do, asked while
# the password's own session runs; session-unattended-host-*:
# the host's banner once the controller has signed in; chat-unread-*: the controller's chat button
# counting a message while the chat is closed; chat-scrolled-*: more messages than the chat panel
# holds), in both palettes, and Home in Hindi (home-hindi-*); Home online and offline, Home in Hindi and the
# session on both sides also at 800×600 and 1920×1080 (<name>-800x600-*, <name>-1920x1080-*), the
# controller's session also at 1280×720; every dialog is drawn as it opens over its window, on the
# window's scrim; the chat panel's file transfer block with an incoming file and mid-transfer,
# in both palettes; the update banner (available, downloading, ready, and ready on a narrow window),
# the update-required card and the announcement banner, in both palettes; the Devices and History
# pages empty and filled, the saved-desk dialogs (a duplicate desk ID, the removal question) and the
# Settings page and the sign-in view (sign-in-*, and sign-in-refused-* after a refused address), the
# account panel signed in with another desk of the account (account-panel-*), with that desk asleep
# and its wake button (account-panel-wake-*), and the account
# deletion dialog before and after its code was sent (delete-account-*, delete-account-code-*), every
# button kind and the Attended/Unattended segments at rest, under the pointer, pressed, focused and
# disabled (button-states-*), in both palettes, and Settings in Hindi (settings-hindi-*); Devices, History, Settings and the sign-in
# view also at 800×600 and 1920×1080. The hubs talk to a local
# service on loopback and the host shares the harness's X screen over a real peer connection, so the
# pictures are taken inside the isolated harness.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/corvane-ccache}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" screenshot_programs
out="$build/screenshots"
rm -rf "$out"
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$root/scripts/sandbox.sh" "$build/apps/client/ui_screenshots" "$out"
QT_QPA_PLATFORM=offscreen "$build/apps/client/ui_file_block_screenshots" "$out"
QT_QPA_PLATFORM=offscreen "$build/apps/client/ui_update_screenshots" "$out"
QT_QPA_PLATFORM=offscreen "$build/apps/client/ui_wake_screenshots" "$out"
QT_QPA_PLATFORM=offscreen "$root/scripts/sandbox.sh" "$build/apps/client/ui_pages_screenshots" "$out"
