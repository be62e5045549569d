#!/usr/bin/env bash
# The dashboard in a real browser. A scripted window session plays against the local services
# (level 1 won, then level 2 lost, as one player), then headless Chromium opens the dashboard
# and the page is checked through its DOM: the funnel's numbers for the two levels, one canvas
# per chart, the configuration requests of both launches, the messages and bids sent to it, no
# script error. A screenshot of the page is kept in ARTIFACTS.
#   tests/e2e/dashboard.sh BIN_DIR ARTIFACTS_DIR
#
# Only the game's own BI records feed the funnel: a session that posts no level outcome (won or
# lost) fails the run.
set -euo pipefail
# These runs play the game without its ads (tests/e2e/ads.sh plays them).
export GEMWICK_ADS=off
bin=$(cd "$1" && pwd)
artifacts=$2
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
mkdir -p "$artifacts"

. "$here/../../scripts/lib/local-services.bash"
trap 'stop_local_services; rm -rf "$out"' EXIT
fail() { echo "dashboard e2e: $*" >&2; exit 1; }

start_local_services "$bin/gemwick-devserver" --quiet --db "$out/devserver.db"
url=$LOCAL_SERVICES_URL

# Level 2 with 6 of its 22 moves, so that the first matching swaps cannot meet its goals
# whatever the board deals.
cp -r "$here/../../resources" "$out/resources"
sed -i 's/"limit": 22,/"limit": 6,/' "$out/resources/Levels/2.json"
grep -q '"limit": 6,' "$out/resources/Levels/2.json" || fail "level 2's limit is no longer 22 moves"
play() {  # LEVEL SECONDS SCRIPT
  GEMWICK_RESOURCES="$out/resources" SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/player" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/gemwick" --level "$1" --seed 1 --size 480x720 \
    --script "$here/dashboard/$3" --seconds "$2" --report "$out/level$1.json" >"$out/level$1.log" 2>&1 || {
    cat "$out/level$1.log" >&2
    fail "the level $1 session failed"
  }
}
play 1 30 swaps.script
# Out of moves, the player gives up on the no-moves popup: the lose popup counts the loss.
play 2 19 give-up.script
grep -q '"complete": false' "$out/level1.json" && fail "level 1 was not won: $(cat "$out/level1.json")"
grep -q '"movesLeft": 0,' "$out/level2.json" && grep -q '"complete": false' "$out/level2.json" &&
  grep -q '"popup": "Popups/LosePopup"' "$out/level2.json" || fail "level 2 was not lost: $(cat "$out/level2.json")"

summary() { curl -sf --max-time 10 "$url/api/summary"; }
records() { summary | grep -o '"totals":{[^}]*}' | sed -n 's/.*"records":\([0-9]*\).*/\1/p'; }
moves() { sed -n 's/.*"movesUsed": \([0-9]*\),.*/\1/p' "$out/level$1.json"; }
[ "$(records)" -gt 0 ] || fail "the game posted no BI records to the collector"
moves1=$(moves 1)
moves2=$(moves 2)
# Giving up on the no-moves popup counts as a quit as well as a loss.
quits2=1
summary | grep -q '"completes":[1-9]' || fail "the game posted no level-won record to the collector"
summary | grep -q '"fails":[1-9]' || fail "the game posted no level-lost record to the collector"

# The bidder and the messages end have no client in the game yet: one ad-failure sample and
# two bid requests (a fill of one half answers the second) as plain HTTP.
curl -sf --max-time 10 -H 'Content-Type: application/json' -H "Authorization: Basic $GEMWICK_MESSAGES_TOKEN" \
  --data '{"name": "AdMobInterstitialAd.OnAdFailedToLoad", "values": ["No fill"]}' "$url/api/message" >/dev/null ||
  fail "the messages end refused the sample"
for cb in 6f9619ff-8b86-d011-b42d-00c04fc964ff 7a8b9c0d-1e2f-4a5b-8c6d-7e8f9a0b1c2d; do
  curl -sf --max-time 10 -o /dev/null "$GEMWICK_OPENRTB_URL?instl=1&width=480&height=720&cb=$cb&osName=Android" ||
    fail "the bidder refused a request"
done

chromium_run() {
  local flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$out/chromium-$1" --virtual-time-budget=5000)
  [ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
  shift
  timeout 120 chromium "${flags[@]}" "$@" 2>>"$out/chromium.log"
}
chromium_run dom --dump-dom "$url/" >"$out/dom.html" || { cat "$out/chromium.log" >&2; fail "chromium failed"; }
chromium_run shot --window-size=1280,900 --screenshot="$artifacts/dashboard.png" "$url/" >/dev/null ||
  fail "chromium took no screenshot"
cp "$out/dom.html" "$artifacts/dashboard.html"

dom=$out/dom.html
has() { grep -qF -- "$1" "$dom" || fail "the page lacks $2: $1"; }
has 'id="status" data-ready="1"' "a first update"
has 'data-charts="4"' "its four charts"
canvases=$(grep -o '<canvas' "$dom" | wc -l)
[ "$canvases" -eq 4 ] || fail "the page has $canvases canvases, not one per chart (4)"
# Every chart's legend is a list beside its canvas, one item per series, never cut off.
has '<ul class="legend" id="chart-events-legend"><li>' "the legend of the events per minute"
has '<span>gameLoad</span>' "the gameLoad series in the events legend"
has '<ul id="script-errors"></ul>' "a clean script run ($(grep -o '<li class="script-error">[^<]*' "$dom" | head -3))"
row() {  # LEVEL STARTS COMPLETES FAILS QUITS PASS MOVES
  echo "<tr data-level=\"$1\"><td class=\"level\">$1</td><td class=\"num starts\">$2</td><td class=\"num completes\">$3</td><td class=\"num fails\">$4</td><td class=\"num quits\">$5</td><td class=\"num pass-rate\">$6</td><td class=\"num mean-moves\">$7</td></tr>"
}
has "$(row 1 1 1 0 0 100% "$moves1.0")" "level 1's funnel (won at the first attempt in $moves1 moves)"
has "$(row 2 1 0 1 "$quits2" 0% "$moves2.0")" "level 2's funnel (lost at the first attempt with its $moves2 moves)"
has 'id="total-configRequests">configRequests: 2<' "the configuration requests of both launches"
has 'id="total-messages">messages: 1<' "the ad-failure sample"
has '2 requests, 1 bids, 1 no-bids, fill 50%' "the bidder's answers"
echo "dashboard e2e: funnel, charts and requests checked; screenshot $artifacts/dashboard.png"
