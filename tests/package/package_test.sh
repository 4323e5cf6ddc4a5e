#!/usr/bin/env bash
# Packs the built programs with cpack into a scratch folder, then checks what a user gets:
#  - the Debian package unpacked under a scratch root: its files, desktop entry and metainfo, the
#    lower-case programs printing --version/--help without a display, and velmoro starting offscreen
#    against the simulator with its settings in a scratch XDG_CONFIG_HOME and signing in;
#  - the portable archive unpacked into a scratch folder: VelmoroUpdate fetching a newer release from
#    the simulator and replacing the program beside itself.
#   package_test.sh BUILD_DIR SITESIM
set -euo pipefail
build=$(cd "$1" && pwd)
sitesim=$2
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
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

# Printing needs no display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/velmoro" --version) \
    || fail "velmoro --version failed"
[[ "$version" == "Velmoro "[0-9]* ]] || fail "velmoro --version printed: $version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/velmoro" --help | grep -q -- --settings \
    || fail "velmoro --help"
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
start_sim "$work/signin.json" "$config/velmoro/velmoro.ini"
XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    "$root/usr/bin/velmoro" >"$work/velmoro.log" 2>&1 &
program=$!
pids+=($program)
signed_in=0
for _ in $(seq 60); do
    if record /config/login | grep -q '"note": *"login accepted: pkguser"'; then
        signed_in=1
        break
    fi
    kill -0 $program 2>/dev/null || break
    sleep 0.5
done
[[ $signed_in == 1 ]] || { cat "$work/velmoro.log"; fail "the installed program did not sign in"; }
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
folder=$(ls -d "$portable"/velmoro-*-portable)
[[ -x "$folder/Velmoro" && -x "$folder/VelmoroUpdate" ]] || fail "portable programs missing: $(ls "$folder")"
unexpected=$(cd "$folder" && find . -type f | grep -Ei 'sitesim|test|bench|fuzz|iconrender|velmoro\.ini' || true)
[[ -z "$unexpected" ]] || fail "unexpected files in the portable folder: $unexpected"
cat >"$work/update.json" <<'JSON'
{"name": "update", "update": {"releases": [
  {"version": "1.0", "program": "Velmoro"},
  {"version": "9.1", "program": "Velmoro", "files": [
    {"name": "Velmoro", "content": "#!/bin/sh\necho updated-program >> \"$(dirname \"$0\")/launched.txt\"\n",
     "sha256": "auto"}]}]}}
JSON
start_sim "$work/update.json" ""
printf '[Hosts]\nUpdate=http://127.0.0.1:%s\n[Application Setting]\nversion=1.0\n' "$port" >"$folder/velmoro.ini"
XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    timeout 60 "$folder/VelmoroUpdate" >"$work/update.log" 2>&1 || { cat "$work/update.log"; fail "updater"; }
for _ in $(seq 100); do
    [[ -s "$folder/launched.txt" ]] && break
    sleep 0.1
done
[[ $(cat "$folder/launched.txt" 2>/dev/null) == updated-program ]] \
    || { cat "$work/update.log"; fail "the updated program did not start"; }
grep -q '^version=9.1' "$folder/velmoro.ini" || fail "version not recorded: $(cat "$folder/velmoro.ini")"
record /update_exe/velmoro/files/9.1/Velmoro | grep -q '"status": *200' || fail "no download recorded"
echo "package test passed"
