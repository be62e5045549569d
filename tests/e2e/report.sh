#!/usr/bin/env bash
# The simulator's difficulty report of every shipped level in a real browser: headless Chromium
# opens the page from its file (no network) and the page is checked through its DOM: one canvas
# per chart, all charts drawn, a table row per level, no script error. A screenshot of the
# page is kept in ARTIFACTS (report.png, or PAGE's name with .png).
#   tests/e2e/report.sh BIN_DIR ARTIFACTS_DIR [PAGE]   PAGE: a report made elsewhere (on a cluster)
set -euo pipefail
bin=$(cd "$1" && pwd)
mkdir -p "$2"
artifacts=$(cd "$2" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "report e2e: $*" >&2; exit 1; }

if [ $# -ge 3 ]; then
  page=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
  shot=$artifacts/$(basename "$page" .html).png
else
  page=$out/report.html
  shot=$artifacts/report.png
  "$bin/gemwick-sim" --level all --attempts 10 --jobs 2 --html "$page" >"$out/sim.log" 2>&1 || {
    cat "$out/sim.log" >&2
    fail "the simulator wrote no report"
  }
fi
levels=$(ls "$(dirname "$0")/../../resources/Levels" | grep -c '^[0-9]*\.json$')
grep -q 'src="http' "$page" && fail "the page loads a script from the network"

chromium_run() {
  local flags=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
    --disable-sync --user-data-dir="$out/chromium-$1" --virtual-time-budget=5000)
  [ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
  shift
  timeout 120 chromium "${flags[@]}" "$@" 2>>"$out/chromium.log"
}
chromium_run dom --dump-dom "file://$page" >"$out/dom.html" || { cat "$out/chromium.log" >&2; fail "chromium failed"; }
chromium_run shot --window-size=1400,2000 --screenshot="$shot" "file://$page" >/dev/null ||
  fail "chromium took no screenshot"

dom=$out/dom.html
grep -q 'data-charts="4"' "$dom" || fail "the page drew $(grep -o 'data-charts="[0-9]*"' "$dom") of its four charts"
canvases=$(grep -o '<canvas' "$dom" | wc -l)
[ "$canvases" -eq 4 ] || fail "the page has $canvases canvases, not one per chart (4)"
rows=$(grep -o '<tr data-level="' "$dom" | wc -l)
[ "$rows" -eq "$levels" ] || fail "the table has $rows rows for $levels levels"
grep -qF '<ul id="script-errors"></ul>' "$dom" ||
  fail "a script failed: $(grep -o '<li class="script-error">[^<]*' "$dom" | head -3)"
echo "report e2e: $rows levels, 4 charts, no script error; screenshot $shot"
