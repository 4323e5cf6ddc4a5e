#!/usr/bin/env bash
# Packs the built programs with cpack into a scratch folder, then checks what a user gets:
#  - the Debian package unpacked under a scratch root: its files, desktop entry and metainfo, the
#    lower-case programs printing --version/--help without a display, and velmoro starting offscreen
#    against the simulator with its settings in a scratch XDG_CONFIG_HOME and signing in;
#  - the portable archive unpacked into a scratch folder: every program, plugin and library in it finds
#    what it links inside the folder or among the few libraries left to the system; Velmoro signs in
#    from there with its settings beside it and nothing of this machine's Qt, curl or pugixml loaded;
#    the folder's browser runtime opens a page (with the probe program); VelmoroUpdate (built with the
#    simulator's test release key) installs a signed release that replaces a library under lib/, and
#    Velmoro starts on it.
#   package_test.sh BUILD_DIR SITESIM WEBENGINE_PROBE
set -euo pipefail
build=$(cd "$1" && pwd)
sitesim=$2
probe=$3
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    # A Velmoro the updater started is no child of this shell: wait until it has written its last file.
    for pid in "${pids[@]}"; do
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts the simulator on scenario $1 with --client-settings $2 (may be ""); sets $port.
start_sim() {
    local scenario=$1 settings=$2 portfile
    portfile=$(mktemp -u "$work/port.XXXX")
    local args=(--port 0 --scenario "$scenario" --port-file "$portfile")
    [[ -n "$settings" ]] && args+=(--client-settings "$settings")
    "$sitesim" "${args[@]}" >"$work/sitesim.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do
        [[ -s "$portfile" ]] && break
        sleep 0.05
    done
    [[ -s "$portfile" ]] || { cat "$work/sitesim.log"; fail "the simulator did not start"; }
    port=$(cat "$portfile")
}

# The simulator's record of requests under path $1, as JSON (through the simulator as proxy).
record() {
    python3 - "$port" "$1" <<'PY'
import sys, urllib.request
proxy = urllib.request.ProxyHandler({"http": "http://127.0.0.1:%s" % sys.argv[1]})
opener = urllib.request.build_opener(proxy)
print(opener.open("http://sim.control/record?path=" + sys.argv[2], timeout=10).read().decode())
PY
}

# Whether the record under path $1 matches the pattern $2. The record is read whole first: a grep that
# stops at its first match must not cut the reader short.
recorded() {
    local json
    json=$(record "$1") || return 1
    grep -q "$2" <<<"$json"
}

# Waits until the program with pid $1 has signed in to the simulator as pkguser; $2 names it.
wait_signed_in() {
    for _ in $(seq 60); do
        recorded /config/login '"note": *"login accepted: pkguser"' && return 0
        kill -0 "$1" 2>/dev/null || break
        sleep 0.5
    done
    cat "$work/velmoro.log"
    fail "$2 did not sign in"
}

# --- pack ------------------------------------------------------------------------------------------
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/velmoro_*.deb 2>/dev/null | head -1)
tgz=$(ls "$work"/out/velmoro-*-portable.tar.gz 2>/dev/null | head -1)
[[ -f "$deb" ]] || fail "no .deb in $(ls "$work/out")"
[[ -f "$tgz" ]] || fail "no portable .tar.gz in $(ls "$work/out")"

# --- the Debian package ----------------------------------------------------------------------------
[[ $(dpkg-deb -f "$deb" Package) == velmoro ]] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
# Computed by dpkg-shlibdeps from the binaries, so the Qt and curl libraries must be there.
for lib in libqt6widgets6 libqt6network6 libcurl4 libc6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
root=$work/root
dpkg-deb -x "$deb" "$root"
id=io.github.velmoro.Velmoro
expected=(
    usr/bin/velmoro
    usr/bin/velmoro-update
    usr/lib/velmoro/Velmoro
    usr/lib/velmoro/VelmoroUpdate
    usr/share/applications/$id.desktop
    usr/share/metainfo/$id.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$id.svg
    usr/share/doc/velmoro/copyright
    usr/lib/systemd/user/velmoro.service
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=(usr/share/icons/hicolor/${size}x${size}/apps/$id.png)
done
for f in "${expected[@]}"; do
    [[ -f "$root/$f" ]] || fail "missing /$f"
done
for size in 16 48 256; do
    file "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "PNG image data, $size x $size" \
        || fail "the ${size}px icon is not a ${size}x${size} PNG"
done
[[ -x "$root/usr/bin/velmoro" && -x "$root/usr/bin/velmoro-update" ]] || fail "programs not executable"
[[ $(readlink "$root/usr/bin/velmoro") == ../lib/velmoro/Velmoro ]] || fail "/usr/bin/velmoro is no relative link"
file "$root/usr/lib/velmoro/Velmoro" | grep -q stripped && ! file "$root/usr/lib/velmoro/Velmoro" | grep -q 'not stripped' \
    || fail "the program is not stripped"
# Nothing of the tests, benchmarks, fuzz targets or the simulator.
unexpected=$(cd "$root" && find . -type f | grep -Ei 'sitesim|test|bench|fuzz|iconrender' || true)
[[ -z "$unexpected" ]] || fail "unexpected files: $unexpected"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop entry"
grep -q '^Name\[ja\]=' "$root/usr/share/applications/$id.desktop" || fail "no Japanese name"
grep -q '^Exec=velmoro$' "$root/usr/share/applications/$id.desktop" || fail "Exec is not velmoro"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "metainfo"
# Debian's own checks of a package: no errors or warnings (a root run's notice is no tag).
findings=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || { echo "$findings"; fail "lintian"; }
version=$(dpkg-deb -f "$deb" Version)
[[ $(zcat "$root/usr/share/doc/velmoro/changelog.gz" | head -1) == "velmoro ($version) "* ]] \
    || fail "the changelog's newest entry is not $version"
for page in velmoro velmoro-update; do
    [[ -f "$root/usr/share/man/man1/$page.1.gz" ]] || fail "no manual page for $page"
done

# Printing needs no display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/velmoro" --version) \
    || fail "velmoro --version failed"
[[ "$version" == "Velmoro "[0-9]* ]] || fail "velmoro --version printed: $version"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/velmoro" --help) || fail "velmoro --help failed"
grep -q -- --settings <<<"$help" || fail "velmoro --help printed: $help"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/velmoro-update" --version) \
    || fail "velmoro-update --version failed"
[[ "$version" == "VelmoroUpdate "[0-9]* ]] || fail "velmoro-update --version printed: $version"

# The installed program keeps its settings in the user's configuration folder and signs in.
config=$work/config
mkdir -p "$config/velmoro" "$work/run"
chmod 700 "$work/run"
cat >"$work/signin.json" <<'JSON'
{"name": "package", "accounts": [{"id": "pkguser", "password": "pkgpass"}],
 "auctions": [{"id": "p100000001", "title": "package", "startPrice": 1000, "bidUnit": 100, "endsIn": 600}],
 "client": {"account": "pkguser", "register": [["p100000001", "1500,8,1,一発,"]]}}
JSON
signin_scenario=$work/signin.json
start_sim "$signin_scenario" "$config/velmoro/velmoro.ini"
XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    "$root/usr/bin/velmoro" >"$work/velmoro.log" 2>&1 &
program=$!
pids+=($program)
wait_signed_in $program "the installed program"
# The log follows the settings into the configuration folder; nothing lands beside the program.
for _ in $(seq 100); do
    [[ -s "$config/velmoro/velmoro.log" ]] && break
    sleep 0.1
done
[[ -s "$config/velmoro/velmoro.log" ]] || fail "no velmoro.log beside the settings in $config/velmoro"
[[ -z $(find "$root" -name 'velmoro.ini' -o -name 'velmoro.log') ]] || fail "settings or log beside the program"
kill -TERM $program
wait $program || true

# --- the portable archive --------------------------------------------------------------------------
portable=$work/portable
mkdir -p "$portable"
tar -xzf "$tgz" -C "$portable"
folder=$(realpath "$(ls -d "$portable"/velmoro-*-portable)")
[[ -x "$folder/Velmoro" && -x "$folder/VelmoroUpdate" ]] || fail "portable programs missing: $(ls "$folder")"
unexpected=$(cd "$folder" && find . -type f | grep -Ei 'sitesim|test|bench|fuzz|iconrender|velmoro\.ini' || true)
[[ -z "$unexpected" ]] || fail "unexpected files in the portable folder: $unexpected"

# What the folder carries, by name up to ".so": a library of the machine with one of these names loaded
# instead of the folder's means a wrong search path.
carried=$(find "$folder/lib" "$folder/plugins" -name '*.so*' -printf '%f\n' | sed 's/\.so.*//' | sort -u)
for lib in libQt6Core libQt6Widgets libQt6WebEngineCore libcurl libpugixml libicuuc libnss3 libsoftokn3; do
    grep -qx "$lib" <<<"$carried" || fail "the portable folder lacks $lib"
done
[[ -f "$folder/qt.conf" && -f "$folder/libexec/qt.conf" && -x "$folder/libexec/QtWebEngineProcess" ]] \
    || fail "the browser runtime's qt.conf or page process is missing"
[[ -f "$folder/resources/qtwebengine_resources.pak" && -f "$folder/translations/qtwebengine_locales/ja.pak" ]] \
    || fail "the browser runtime's resources or Japanese locale are missing"
elves=$(cd "$folder" && find . -type f \( -name '*.so*' -o -perm -u+x \) -exec sh -c 'file -b "$1" | grep -q ^ELF' _ {} \; -print)
for elf in $elves; do
    resolved=$(ldd "$folder/$elf") || fail "ldd $elf"
    ! grep -q 'not found' <<<"$resolved" || fail "$elf: $(grep 'not found' <<<"$resolved")"
    # Every library the folder carries must be found in the folder.
    while read -r name _ path _; do
        grep -qx "${name%%.so*}" <<<"$carried" || continue
        [[ $(realpath "$path") == "$folder/lib/"* ]] || fail "$elf takes $name from $path, not from the folder"
    done < <(grep '=> /' <<<"$resolved")
done

# Lists the shared objects process $1 has loaded from outside the folder that the folder also carries.
loaded_from_machine() {
    grep -o '/[^ ]*\.so[^ ]*' "/proc/$1/maps" | sort -u | grep -v "^$folder/" | while read -r path; do
        name=$(basename "$path")
        if grep -qx "${name%%.so*}" <<<"$carried"; then echo "$path"; fi
    done
}

# Velmoro from the folder keeps its settings and log beside itself and signs in.
start_sim "$signin_scenario" "$folder/velmoro.ini"
XDG_CONFIG_HOME=$work/portable-config XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    "$folder/Velmoro" >"$work/velmoro.log" 2>&1 &
program=$!
pids+=($program)
wait_signed_in $program "the portable program"
grep -q "^$folder/plugins/platforms/libqoffscreen.so" <(grep -o '/[^ ]*\.so[^ ]*' /proc/$program/maps) \
    || fail "the portable program did not load the folder's display plugin"
foreign=$(loaded_from_machine $program)
[[ -z "$foreign" ]] || fail "the portable program loaded the machine's copies of: $foreign"
for _ in $(seq 100); do
    [[ -s "$folder/velmoro.log" ]] && break
    sleep 0.1
done
[[ -s "$folder/velmoro.log" ]] || fail "no velmoro.log beside the portable program"
[[ ! -e "$work/portable-config/velmoro" ]] || fail "the portable program wrote into the configuration folder"
kill -TERM $program
wait $program || true
rm -f "$folder/velmoro.ini" "$folder/velmoro.log"*

# The folder's browser runtime opens a page: the probe runs from the folder with the folder's libraries,
# and its page process must be the folder's.
cp "$probe" "$folder/webengine_probe"
patchelf --set-rpath '$ORIGIN/lib' "$folder/webengine_probe"
python3 - "$work/www.port" >"$work/www.log" 2>&1 <<'PY' &
import http.server, sys
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = "<html><head><meta charset='utf-8'><title>入札テスト</title></head><body>ok</body></html>".encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
server = http.server.HTTPServer(("127.0.0.1", 0), Page)
open(sys.argv[1], "w").write(str(server.server_port))
server.serve_forever()
PY
pids+=($!)
for _ in $(seq 100); do
    [[ -s "$work/www.port" ]] && break
    sleep 0.05
done
# Root needs the browser's sandbox off, and there is no GPU here.
QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu" XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen \
    "$folder/webengine_probe" "http://127.0.0.1:$(cat "$work/www.port")/" >"$work/probe.log" 2>&1 &
probe_pid=$!
pids+=($probe_pid)
for _ in $(seq 120); do
    grep -q '^title: ' "$work/probe.log" && break
    kill -0 $probe_pid 2>/dev/null || break
    sleep 0.5
done
grep -qx 'title: 入札テスト' "$work/probe.log" || { cat "$work/probe.log"; fail "the folder's browser runtime did not open the page"; }
page_processes=$(pgrep -P $probe_pid) || fail "the probe has no page process"
for pid in $probe_pid $page_processes; do
    foreign=$(loaded_from_machine "$pid")
    [[ -z "$foreign" ]] || fail "process $pid ($(readlink /proc/$pid/exe)) loaded the machine's copies of: $foreign"
done
for pid in $page_processes; do
    [[ $(readlink "/proc/$pid/exe") == "$folder/libexec/QtWebEngineProcess" ]] \
        || fail "the page process runs $(readlink "/proc/$pid/exe")"
done
kill -TERM $probe_pid
wait $probe_pid || true
rm -f "$folder/webengine_probe"
# VelmoroUpdate of the folder installs a signed release that replaces a library under lib/, and Velmoro
# still starts on it. The packaged updater has no release key (a build is given one at configure time),
# so the updater the tests build with the simulator's test key stands in for it, on the folder's libraries.
cp "$build/bin/VelmoroUpdate-testkey" "$folder/VelmoroUpdate"
patchelf --set-rpath '$ORIGIN/lib' "$folder/VelmoroUpdate"
library=$(cd "$folder" && find lib -name 'libpugixml.so*' -type f | head -1)
[[ -n "$library" ]] || fail "no pugixml library file under lib/"
# Bytes after the end of an ELF file are never loaded: the new library differs and still works.
cp "$folder/$library" "$work/updated-library"
printf '\nvelmoro release 9.1\n' >>"$work/updated-library"
python3 - "$work/update.json" "$library" "$work/updated-library" <<'PY'
import base64, json, os, sys
out, path, source = sys.argv[1:4]
content = base64.b64encode(open(source, "rb").read()).decode()
json.dump({"name": "update",
           "accounts": [{"id": "pkguser", "password": "pkgpass"}],
           "auctions": [{"id": "p100000001", "title": "package", "startPrice": 1000, "bidUnit": 100, "endsIn": 600}],
           "client": {"account": "pkguser", "register": [["p100000001", "1500,8,1,一発,"]]},
           "update": {"releases": [
               {"version": "1.0", "program": "Velmoro"},
               {"version": "9.1", "program": "Velmoro", "files": [
                   {"name": os.path.basename(path), "path": path, "contentBase64": content}]}]}},
          open(out, "w"), ensure_ascii=False)
PY
printf '[Application Setting]\nversion=1.0\n' >"$folder/velmoro.ini"
start_sim "$work/update.json" "$folder/velmoro.ini"
XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    timeout 60 "$folder/VelmoroUpdate" >"$work/update.log" 2>&1 || { cat "$work/update.log"; fail "updater"; }
grep -q '^version=9.1' "$folder/velmoro.ini" || { cat "$work/update.log"; fail "version not recorded: $(cat "$folder/velmoro.ini")"; }
cmp -s "$folder/$library" "$work/updated-library" || fail "$library was not replaced"
[[ ! -e "$folder.update" && ! -e "$folder.update.lock" ]] || fail "the update left its work folder"
recorded /update_exe/velmoro/info.sig '"status": *200' || fail "the signature was not fetched"
program=""
for _ in $(seq 100); do
    program=$(pgrep -f -x "$folder/Velmoro" | head -1) && break
    sleep 0.1
done
[[ -n "$program" ]] || { cat "$work/update.log"; fail "the updater did not start Velmoro"; }
pids+=($program)
wait_signed_in $program "Velmoro after the update"
grep -q "$folder/$library" "/proc/$program/maps" || fail "Velmoro did not load the updated $library"
kill -TERM $program
echo "package test passed"
