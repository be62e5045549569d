#!/usr/bin/env bash
# The web build, checked as a player and a designer would use it:
#   - the simulator under node prints the native simulator's table (the speed column aside);
#   - the page, served by gemwick-devserver --web from the same origin as the local services,
#     plays tests/e2e/level1.script in headless Chromium and reports exactly what the native game
#     reports for the same script and seed, with the board on screen (its screenshot kept);
#   - a second page wins level 1 (1280 x 720, screenshot kept), and after a reload the map shows
#     the progress that the first page saved in the browser;
#   - no page writes an error to its console.
#   tests/e2e/web.sh BUILD_WEB_BIN NATIVE_BIN ARTIFACTS
set -euo pipefail
web=$1
native=$2
artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
# shellcheck source=scripts/lib/local-services.bash
source "$here/../../scripts/lib/local-services.bash"
cleanup() {
  stop_local_services
  rm -rf "$out"
}
trap cleanup EXIT
fail() { echo "web e2e: $*" >&2; exit 1; }
export GEMWICK_ADS=off

echo "web e2e: the simulator under node"
strip_speed() { sed -E 's/[[:space:]]+[0-9]+[[:space:]]*$//' "$1"; }
node --no-experimental-fetch "$web/gemwick-sim.js" --level all --attempts 10 --seed 5 >"$out/sim-node.txt" 2>/dev/null ||
  fail "the simulator failed under node"
"$native/gemwick-sim" --level all --attempts 10 --seed 5 >"$out/sim-native.txt" 2>/dev/null
diff <(strip_speed "$out/sim-native.txt") <(strip_speed "$out/sim-node.txt") >"$out/sim.diff" ||
  fail "the simulator's table under node differs from the native one: $(head -20 "$out/sim.diff")"

echo "web e2e: the game in headless Chromium"
start_local_services "$native/gemwick-devserver" --web "$web"
page="$LOCAL_SERVICES_URL/play/"
plain="env=GEMWICK_ADS=off"
encode() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.stdin.read()))' <"$1"; }
level1="$page?$plain&args=--seed%201%20--level%201%20--script%20/page.script%20--frames%20300%20--report%20/report.json%20--size%20480x720&script=$(encode "$here/level1.script")"
win="1280x720@$page?$plain&args=--seed%201%20--level%201%20--script%20/page.script%20--seconds%2043%20--report%20/report.json%20--size%201280x720&script=$(encode "$here/win-next.script")"
map="$page?$plain&args=--seed%201%20--map%20--frames%2060%20--report%20/report.json%20--size%20480x720"
node --experimental-websocket "$here/web/drive.mjs" "$out" 480x720 "$level1" "$win" "$map" ||
  fail "the pages did not play through"
# The time from each page's load to its first frame, for the record (never a pass or fail).
grep -ho 'first frame [0-9]* ms' "$out"/page-*.console.txt | sed 's/^/web e2e: /' || true
cp "$out/page-1.png" "$artifacts/web-480x720.png"
cp "$out/page-2.png" "$artifacts/web-1280x720.png"

# The same script and seed in the native window.
SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/native.data" xvfb-run -a -s "-screen 0 1280x1300x24" \
  "$native/gemwick" --seed 1 --level 1 --script "$here/level1.script" --frames 300 --report "$out/native.json" \
  --size 480x720 >"$out/native.log" 2>&1 || { cat "$out/native.log" >&2; fail "the native game failed"; }
diff <(python3 -m json.tool "$out/native.json") <(python3 -m json.tool "$out/page-1.report.json") >"$out/report.diff" ||
  fail "the page's report differs from the native game's: $(head -30 "$out/report.diff")"

# The board is on screen: a blank or one-colour canvas packs into a few kilobytes.
size=$(stat -c %s "$out/page-1.png")
[ "$size" -gt 40000 ] || fail "the page's screenshot looks blank ($size bytes)"

grep -q '"popup": "Popups/WinPopup"' "$out/page-2.report.json" ||
  fail "the second page did not win level 1: $(cat "$out/page-2.report.json")"
grep -q '"nextLevel": [1-9]' "$out/page-3.report.json" ||
  fail "after a reload the map lost the saved progress: $(cat "$out/page-3.report.json")"
echo "web e2e: passed (the simulator under node, three pages in Chromium, the reload kept the progress)"
