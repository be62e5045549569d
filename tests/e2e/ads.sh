#!/usr/bin/env bash
# Plays the game's ads in a real window under Xvfb, over the simulated network (every load
# filled after 50 ms), each run on a new player, and checks the runs' reports and screenshots:
#   - level 1 won: on the win popup (with its banner strip) "No thanks, next level", the
#     interstitial card at the level exit, closed, and the map's start popup of level 2 (with
#     its banner strip) on screen;
#   - the same exit with the first tier's networks (AdMob, Audience Network) filling nothing:
#     the card of a second-tier network (IronSource, AppLovin or MoPub);
#   - an 8-second level run out: the no-moves popup's video played to its reward, closed, and
#     the level going on with more time.
#   tests/e2e/ads.sh path/to/gemwick [DIR]   (DIR keeps the screenshots)
set -euo pipefail
game=$1
keep=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export GEMWICK_ADS=on GEMWICK_ADS_SIM_FILL=1 GEMWICK_ADS_SIM_LATENCY_MS=50

fail() { echo "ads e2e: $*" >&2; exit 1; }

# run NAME SIZE LEVEL SCRIPT SECONDS: plays the script (in this folder, or a path) for that many
# seconds of game time.
run() {
  local name=$1 size=$2 level=$3 script=$4 seconds=$5
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/$name-data" xvfb-run -a -s "-screen 0 1280x1300x24" \
    "$game" --level "$level" --seed 1 --size "$size" --script "$(cd "$here" && realpath "$script")" --seconds "$seconds" \
    --screenshot "$out/$name.png" --report "$out/$name.json" >"$out/$name.log" 2>&1 || {
    cat "$out/$name.log" >&2
    fail "$name: the game failed"
  }
  [ "$(stat -c %s "$out/$name.png")" -gt 40000 ] || fail "$name: screenshot looks blank"
  [ -z "$keep" ] || cp "$out/$name.png" "$keep/ads-$name.png"
}
field() { sed -n "s/^ *\"$2\": \([^,]*\),\{0,1\}$/\1/p" "$out/$1.json" | head -1; }

# The win popup offers the doubling video, so its Next gives way to "No thanks" (after 3 s).
# The interstitial's close button shows 3 s after the card, which covers the level's fade.
run card 480x720 1 interstitial.script 45
[ "$(field card popup)" = '""' ] || fail "card: $(field card popup) is open under the card"
[ "$(field card level)" = 1 ] || fail "card: the card left level $(field card level)"
run next 480x720 1 interstitial.script 50
[ "$(field next scene)" = '"LevelScene"' ] || fail "next: $(field next scene) after the card, not the map"
[ "$(field next popup)" = '"Popups/StartGamePopup"' ] || fail "next: $(field next popup) open on the map"
[ "$(field next nextLevel)" = 2 ] || fail "next: the next level is $(field next nextLevel), not 2"

# A scripted run replays exactly: the simulated networks answer on the game's clock in an order
# the seed fixes, so the same script and seed give the same report and the same networks' ads.
GEMWICK_DEVELOPMENT_LOG=1 run replay1 480x720 1 interstitial.script 50
GEMWICK_DEVELOPMENT_LOG=1 run replay2 480x720 1 interstitial.script 50
cmp -s "$out/replay1.json" "$out/replay2.json" || fail "replay: two runs of one script and seed gave different reports"
shown() { grep -o "SimulatedNetwork .* shows the .*" "$out/$1.log"; }
[ -n "$(shown replay1)" ] || fail "replay: no ad was shown"
[ "$(shown replay1)" = "$(shown replay2)" ] || fail "replay: the runs showed different networks' ads"

# Tier 1 empty: the waterfall goes on to tier 2, whose network's card is the one on screen. Its
# rewarded video comes from a network that may not displace the queued interstitial, so the win
# popup offers no video, and its Next is there at once.
sed 's/button NextLevelTextButton/button NextLevelButton/' "$here/interstitial.script" >"$out/tier2.script"
GEMWICK_ADS_ADMOB_FILL=0 GEMWICK_ADS_AUDIENCENETWORK_FILL=0 GEMWICK_DEVELOPMENT_LOG=1 \
  run tier2 480x720 1 "$out/tier2.script" 45
grep -Eq "SimulatedNetwork (IronSource|AppLovin|MoPub) shows the interstitial" "$out/tier2.log" ||
  fail "tier2: no second-tier network showed the interstitial"
! grep -Eq "SimulatedNetwork (AdMob|AudienceNetwork) shows the interstitial" "$out/tier2.log" ||
  fail "tier2: a first-tier network showed an interstitial"
[ "$(field tier2 popup)" = '""' ] || fail "tier2: $(field tier2 popup) is open under the card"

# Level 6 with 8 seconds instead of 90, from a copy of the resources.
cp -r "$here/../../resources" "$out/resources"
sed -i 's/"limit": *90/"limit": 8/' "$out/resources/Levels/6.json"
export GEMWICK_RESOURCES="$out/resources"
run video 480x720 6 rewarded.script 16
[ "$(field video popup)" = '"Popups/NoMovesOrTimePopup"' ] || fail "video: $(field video popup) under the video"
[ "$(field video secondsLeft)" = 0 ] || fail "video: $(field video secondsLeft) seconds left while the video plays"
run paid 480x720 6 rewarded.script 21
[ "$(field paid popup)" = '""' ] || fail "paid: $(field paid popup) still open after the reward"
[ "$(field paid secondsLeft)" -gt 0 ] || fail "paid: the video gave no time"
echo "ads e2e: an interstitial at the level exit before the start popup of level 2, a scripted run that" \
  "replays exactly, one from tier 2 when tier 1 has none, and a rewarded video paying more time"
