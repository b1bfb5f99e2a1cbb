#!/usr/bin/env bash
# The update road of a self-contained copy, end to end through the real programs: the tarball that
# scripts/package.sh builds is unpacked into a folder and started on the harness's display against
# the local service, which publishes the next version. What the windows show is read, and their
# fields filled and buttons pressed, through the accessibility bus, as a screen reader would.
#   - a release description signed by another key installs nothing and says so;
#   - a package whose bytes are not the signed ones installs nothing and says so;
#   - while a second desk (a program in a desktop session of its own) has a live session with it,
#     the banner says the update waits for the session's end and Try again starts nothing;
#   - "Try again" with the right package downloads it with a moving progress bar, swaps the folder,
#     starts the new version from the same place, which tells the service its version and removes
#     the old folder as it starts.
# The next version is this build's own programs with the version text in the application library
# raised in place (same length, found exactly once), and the copy under test checks releases with a
# key the test makes: the built-in public key's text, found exactly once, is replaced the same way.
# So no second build is needed. The download server's certificate is trusted the way a machine
# trusts one: in the system's certificate folder, as seen in this test's own mount namespace.
# Usage: update_road_test.sh <source dir> <build dir> <corvane-service> <corvane_screen_reader>
#        (as root, inside scripts/sandbox.sh)
set -uo pipefail
root=$1
build=$2
service_program=$3
reader=$4
[ "$(id -u)" -eq 0 ] || { echo "needs root for its mount namespace"; exit 1; }
[ -n "${DISPLAY:-}" ] && [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "run this inside scripts/sandbox.sh"; exit 1; }
for tool in openssl curl sqlite3 perl gdbus xprop; do
    command -v $tool >/dev/null || { echo "needs $tool (scripts/install-deps.sh harness)"; exit 1; }
done

if [ -z "${CORVANE_ROAD_TEST_INNER:-}" ]; then
    # The certificate folder is changed only in a mount namespace of this test's own.
    CORVANE_ROAD_TEST_INNER=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d /tmp/corvane-road-test.XXXXXX)
# The copy under test, where a person would keep it.
folder=$work/apps/corvane
pids=()
# The processes of the program in the folder under test.
program_pids() {
    local pid
    for pid in $(pgrep -x corvane_client); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$folder/corvane_client" ] && echo "$pid"
    done
}
cleanup() {
    local pid
    # The download servers' time limits pass a TERM on to the server; the programs under test end
    # at once.
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
    for pid in $(program_pids); do kill -KILL "$pid" 2>/dev/null; done
    # The second desk's keyring outlives its desktop session unless ended.
    for pid in $(pgrep -x gnome-keyring-d); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "HOME=$work/controller" && kill "$pid"
    done
    umount /etc/ssl/certs 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT
fail() {
    echo "FAIL: $*"
    for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $log"; tail -20 "$log"; }; done
    exit 1
}
# Waits up to $1 seconds for the command after it to succeed.
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# The packages of this build, and the versions.
start=$SECONDS
CORVANE_PACKAGE_NO_BUILD=1 CORVANE_BUILD_DIR=$build "$root/scripts/package.sh" "$work/packages" >"$work/package.log" 2>&1 ||
    fail "scripts/package.sh failed"
tarball=$(ls "$work"/packages/corvane-*-linux-x64.tar.gz)
version=$(basename "$tarball" | sed 's/^corvane-\(.*\)-linux-x64\.tar\.gz$/\1/')
[[ $version =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] || fail "the version $version is not a release version"
next="${BASH_REMATCH[1]}.${BASH_REMATCH[2]}.$((BASH_REMATCH[3] + 1))"
[ ${#next} -eq ${#version} ] || fail "$next does not fit in place of $version"

# Replaces the one occurrence of a text in a program file by another of the same length: "c" a
# NUL-ended C text, "utf16" a text as Qt keeps its literals.
replace_once() {
    perl -e '
        my ($file, $kind, $from, $to) = @ARGV;
        my $bytes = sub { my $t = shift; $kind eq "utf16" ? join("", map { $_ . "\0" } split //, $t) : "\0$t\0" };
        my ($old, $new) = ($bytes->($from), $bytes->($to));
        open(my $in, "<:raw", $file) or die "cannot read $file\n";
        my $data = do { local $/; <$in> };
        close $in;
        my $count = () = $data =~ /\Q$old\E/g;
        $count == 1 or die "\"$from\" occurs $count times in $file, not once\n";
        $data =~ s/\Q$old\E/$new/;
        open(my $out, ">:raw", $file) or die "cannot write $file\n";
        print $out $data;
        close $out;' "$@"
}

# The release keys: the test's own and another one.
public_key() { openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | base64; }
openssl genpkey -algorithm ed25519 -out "$work/release.pem" 2>/dev/null &&
    openssl genpkey -algorithm ed25519 -out "$work/other.pem" 2>/dev/null || fail "cannot make Ed25519 keys"
built_in=$(sed -n 's/^#define CORVANE_RELEASE_PUBLIC_KEY "\(.*\)"$/\1/p' "$root/libs/common/include/corvane/update/release_key.h")
[ ${#built_in} -eq 44 ] || fail "cannot read the built-in release key"

# Version X, unpacked where a person would keep it, checking releases with the test's key.
mkdir -p "$work/apps" && tar -C "$work/apps" -xzf "$tarball" || fail "the tarball does not unpack"
replace_once "$folder/libcorvane_app.so" utf16 "$built_in" "$(public_key "$work/release.pem")" ||
    fail "cannot give the copy the test's release key"
# Version X+1: the same programs and bundle list, the version raised.
mkdir -p "$work/next" "$work/serve" && cp -a "$folder" "$work/next/" &&
    replace_once "$work/next/corvane/libcorvane_app.so" c "$version" "$next" || fail "cannot raise the version"
artifact=corvane-$next-linux-x64.tar.gz
tar -C "$work/next" --owner=0 --group=0 --numeric-owner -czf "$work/serve/$artifact" corvane ||
    fail "cannot pack the next version"
size=$(stat -c %s "$work/serve/$artifact")
sum=$(sha256sum "$work/serve/$artifact" | cut -d ' ' -f 1)
# The same package with one byte changed in its middle.
cp "$work/serve/$artifact" "$work/serve/tampered" &&
    printf '\xff' | dd of="$work/serve/tampered" bs=1 seek=$((size / 2)) conv=notrunc status=none
cmp -s "$work/serve/$artifact" "$work/serve/tampered" && fail "the tampered package is not changed"
echo "version $version and $next packed in $((SECONDS - start)) s"

# The download server: HTTPS on loopback with a certificate made here, trusted through the
# system's certificate folder.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$work/server-key.pem" -out "$work/server.pem" 2>/dev/null ||
    fail "cannot make the server's certificate"
mkdir -p "$work/certs/upper" "$work/certs/work" &&
    cp "$work/server.pem" "$work/certs/upper/$(openssl x509 -hash -noout -in "$work/server.pem").0" &&
    mount -t overlay corvane-certs -o "lowerdir=/etc/ssl/certs,upperdir=$work/certs/upper,workdir=$work/certs/work" \
        /etc/ssl/certs || fail "cannot add the server's certificate to the system's certificate folder"
port=18443
# Answers one request with the file $1, the body in 64 KiB pieces $2 seconds apart, as a slow
# network would; gives up after a minute.
serve_once() {
    {
        printf 'HTTP/1.1 200 OK\r\nContent-Type: application/gzip\r\nContent-Length: %s\r\nConnection: close\r\n\r\n' \
            "$(stat -c %s "$1")"
        local offset=0 total
        total=$(stat -c %s "$1")
        while [ $offset -lt "$total" ]; do
            dd if="$1" bs=65536 skip=$((offset / 65536)) count=1 status=none
            offset=$((offset + 65536))
            [ "$2" = 0 ] || sleep "$2"
        done
    } | timeout 60 openssl s_server -quiet -naccept 1 -accept "127.0.0.1:$port" -cert "$work/server.pem" \
        -key "$work/server-key.pem" >>"$work/server.log" 2>&1 &
    pids+=($!)
    within 10 eval '[ -n "$(ss -Hltn "sport = :$port")" ]' || fail "the download server did not start"
}

# The local service on the client's built-in endpoint, with its test interface.
"$service_program" --port 8787 --database "$work/service.sqlite" --test-admin --test-admin-port 18787 \
    >"$work/service.log" 2>&1 &
service=$!
pids+=($service)
within 20 grep -q "test interface on" "$work/service.log" || fail "the service did not start"
# Publishes X+1 as the file at the path $1, with the hash of the real package, signed by the key $2.
publish() {
    local url="https://127.0.0.1:$port/$1"
    local text signature
    # The signed text: the seven fields in order, one a line.
    printf '%s\n%s\n%s\n%s\n%s\n%s\n%s' "$next" linux x64_targz stable "$url" "$sum" "$artifact" >"$work/signed.txt"
    signature=$(openssl pkeyutl -sign -inkey "$2" -rawin -in "$work/signed.txt" | base64 -w0) &&
        [ -n "$signature" ] || fail "cannot sign the release"
    curl -sf -X PUT "http://127.0.0.1:18787/admin/releases" -H 'Content-Type: application/json' \
        --data "{\"releases\": [{\"version\": \"$next\", \"platform\": \"linux\", \"arch\": \"x64_targz\",
            \"channel\": \"stable\", \"downloadUrl\": \"$url\", \"sha256\": \"$sum\",
            \"artifact\": \"$artifact\", \"signature\": \"$signature\"}]}" >/dev/null ||
        fail "the service did not take the release"
}

shown() { "$reader" list "$app" 2>/dev/null; }
shows() { shown | grep -qF -- "$1"; }
press() { "$reader" press "$app" "$1"; }
connected() { shown | grep -qE $'^label\t[0-9]{3} [0-9]{3} [0-9]{3}\t'; }
folder_digest() { (cd "$folder" && find . -type f -exec sha256sum {} + | LC_ALL=C sort | sha256sum); }
nothing_installed() {
    [ "$(folder_digest)" = "$before" ] || fail "$1: the folder changed"
    [ -z "$(ls -A "$work/apps" | grep -v '^corvane$')" ] || fail "$1: something was moved aside"
    kill -0 "$app" 2>/dev/null || fail "$1: the program ended"
}

# Version X starts from its folder; the service tells it of X+1 at once.
publish "$artifact" "$work/other.pem"
before=$(folder_digest)
mkdir -p "$work/home" && mkdir -m 700 "$work/run"
HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$folder/corvane_client" >"$work/app.log" 2>&1 &
app=$!
start=$SECONDS
"$reader" list "$app" >/dev/null 2>"$work/reader.log"
[ $? -ne 2 ] || fail "no accessibility bus (at-spi2-core): $(cat "$work/reader.log")"
# The service offers accounts, so the first start shows the sign-in view: this desk goes on without.
within 30 shows "push button	Continue without an account" || fail "no sign-in view: $(shown)"
press "Continue without an account" || fail "cannot go on without an account"
within 60 shows "push button	Update now" || fail "no offer of $next within 60 s: $(shown)"
echo "version $version started and was offered $next in $((SECONDS - start)) s"

# Signed by another key: nothing is downloaded or installed, and the banner says why.
press "Update now" || fail "cannot press Update now"
within 30 shows "The update could not be verified: its signature is not Corvane's. Nothing was installed." ||
    fail "no word of the wrong signature: $(shown)"
shows "push button	Try again" || fail "no Try again after the wrong signature"
nothing_installed "another key"

# The right key, the wrong bytes: downloaded, refused, removed.
publish tampered "$work/release.pem"
serve_once "$work/serve/tampered" 0
press "Try again" || fail "cannot press Try again"
within 30 shows "label	The downloaded file does not match the signed release. Nothing was installed." ||
    fail "no word of the tampered package: $(shown)"
nothing_installed "a tampered package"
[ -z "$(find "$work/home" -name "$artifact*")" ] || fail "the tampered download was kept"

# A live session: a second desk, in a desktop session of its own (its own bus and keyring, so its
# own desk), connects from the same display and the copy under test accepts. While it lasts the
# banner says the update waits for its end, and pressing Try again starts nothing (no download
# server runs, so a download would fail with other words).
controller_home=$work/controller
mkdir -p "$controller_home" && mkdir -m 700 "$controller_home/run"
# Its session's accessibility bus is started before the program, which joins it at once; the
# session's address is kept for reading the window.
HOME="$controller_home" XDG_RUNTIME_DIR="$controller_home/run" XDG_CONFIG_HOME="$controller_home/.config" \
    XDG_DATA_HOME="$controller_home/.local/share" XDG_CACHE_HOME="$controller_home/.cache" \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$HOME/bus"
        printf %s "$CORVANE_TEST_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
        gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress >/dev/null
        exec "$0"' "$build/bin/corvane_client" >"$work/controller.log" 2>&1 &
pids+=($!)
within 20 eval 'controller=$(pgrep -P $! -x corvane_client)' || fail "the second desk did not start"
pids+=("$controller")
controller_reader() { DBUS_SESSION_BUS_ADDRESS=$(cat "$controller_home/bus") "$reader" "$1" "$controller" "${@:2}"; }
desk_id_of() { grep -E $'^label\t[0-9]{3} [0-9]{3} [0-9]{3}\t' | cut -f 2; }
within 30 eval 'controller_reader list | grep -qF "Continue without an account"' ||
    fail "no sign-in view on the second desk: $(controller_reader list)"
controller_reader press "Continue without an account" || fail "the second desk cannot go on without an account"
host_id=$(shown | desk_id_of)
[ -n "$host_id" ] || fail "no desk ID shown: $(shown)"
controller_online() { [ -n "$(controller_reader list | desk_id_of)" ]; }
within 60 controller_online || fail "the second desk did not come online: $(controller_reader list)"
controller_reader type "Enter 9-digit desk ID" "$host_id" && controller_reader press "Connect to desk" ||
    fail "the second desk cannot ask for a session: $(controller_reader list)"
within 30 press "Accept & choose screen" || fail "no request to accept: $(shown)"
screen_choice() {
    shown | awk -F '\t' '$2 == "Choose what to share" {picker = 1} picker && $1 == "push button" && $2 != "Cancel" {print $2; exit}'
}
within 20 eval '[ -n "$(screen_choice)" ]' || fail "no screen to choose: $(shown)"
press "$(screen_choice)" || fail "cannot choose the screen"
within 30 shows "push button	Stop session" || fail "the session did not start: $(shown)"
within 30 shows "label	Update now is available once this session ends." ||
    fail "no word that the update waits for the session: $(shown)"
press "Try again"  # refused while the session lasts
shows "label	Update now is available once this session ends." || fail "the update did not wait: $(shown)"
nothing_installed "a live session"
press "Stop session" || fail "cannot stop the session"
within 30 eval '! shows "push button	Stop session"' || fail "the session did not end: $(shown)"
# The second desk goes; its session named its own accessibility bus on the display, which the next
# program started would join: the name is taken away, so programs ask their own session again.
kill -TERM "$controller" && within 10 eval '! kill -0 $controller 2>/dev/null' || fail "the second desk did not end"
xprop -root -remove AT_SPI_BUS
echo "a live session held the update back, $((SECONDS - start)) s since version $version started"

# The real package: a progress bar that moves, the swap, and the new version in the same place. The
# download takes some seconds (a quarter of a second for each 64 KiB), so that a screen reader on a
# loaded machine, which takes seconds for each look at the window, still sees the bar at three places.
publish "$artifact" "$work/release.pem"
serve_once "$work/serve/$artifact" 0.25
press "Try again" || fail "cannot press Try again"
start=$SECONDS
progress=()
progress_seen() {
    local value
    value=$(shown | awk -F '\t' '$1 == "progress bar" && $2 == "Update progress" {print $3}')
    [ -n "$value" ] && { [ ${#progress[@]} -eq 0 ] || [ "${progress[-1]}" != "$value" ]; } && progress+=("$value")
    [ ${#progress[@]} -ge 3 ]
}
within 60 progress_seen || fail "no moving progress bar: ${progress[*]:-none}"
[ -n "$(find "$work/home" -name "$artifact*")" ] || fail "the download is not where this test looks for it"
echo "progress shown: ${progress[*]}"
# The swap keeps the old folder aside until the new version starts; the new one starts only once
# the old has ended, so it is looked for often.
old=$app
deadline=$((SECONDS + 60))
until compgen -G "$work/apps/.corvane-old-*" >/dev/null; do
    kill -0 "$old" 2>/dev/null || fail "version $version ended without keeping its folder aside: $(ls -A "$work/apps")"
    [ $SECONDS -lt $deadline ] || fail "the folder was not swapped: $(shown)"
    sleep 0.05
done
within 60 eval '! kill -0 $old 2>/dev/null' || fail "version $version did not leave for the update: $(shown)"
echo "version $version left for the update after $((SECONDS - start)) s"
within 30 eval '[ -n "$(program_pids)" ]' || fail "no program started from $folder after the update"
app=$(program_pids | head -1)
echo "version $next started $((SECONDS - start)) s after the download began"
# A skipped sign-in lasts for one run of the program: the new version asks again.
within 60 shows "push button	Continue without an account" || fail "no sign-in view in version $next: $(shown)"
press "Continue without an account" || fail "version $next cannot go on without an account"
within 60 connected || fail "version $next did not connect to the service: $(shown)"
cmp -s "$folder/libcorvane_app.so" "$work/next/corvane/libcorvane_app.so" || fail "the folder does not hold $next"
within 30 eval '[ -z "$(ls -A "$work/apps" | grep -v "^corvane$")" ]' ||
    fail "the old folder was not removed at the start of $next: $(ls -A "$work/apps")"
shows "push button	Update now" && fail "version $next is still offered an update"
echo "version $next runs from the same folder and connected $((SECONDS - start)) s after the download began"
# What the desk told the service of itself, read from the service's database once it has stopped.
kill -TERM "$service" && wait "$service"
reported=$(sqlite3 "$work/service.sqlite" "SELECT client_version FROM devices WHERE public_id = '${host_id// /}'") ||
    fail "cannot read the service's database"
[ "$reported" = "$next" ] || fail "the desk told the service \"$reported\", not $next"
[ "$(shown | desk_id_of)" = "$host_id" ] || fail "version $next is not the same desk"
echo "PASS"
