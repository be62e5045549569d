#!/usr/bin/env bash
# A new player's first launch in a real window under Xvfb, checked through each run's report and
# screenshot: the splash, the consent prompt, the title screen once it is accepted, Play straight
# into level 1, the level won, and Exit to the map with level 2 unlocked. Then a second launch on
# that profile: no consent prompt, the title screen, and Play opens the map. Scripted runs are
# unpaced and replay exactly, so each stage is the same script stopped at another frame.
#   tests/e2e/front.sh path/to/gemwick   (GEMWICK_E2E_KEEP=DIR keeps the screenshots and reports)
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
cleanup() {
  [ -n "${GEMWICK_E2E_KEEP:-}" ] && cp "$out"/*.png "$out"/*.json "$GEMWICK_E2E_KEEP"/
  rm -rf "$out"
}
trap cleanup EXIT

fail() { echo "front e2e: $*" >&2; exit 1; }
size=540x960
# No ads: an interstitial at the level exit would hold the map back (tests/e2e/ads.sh shows those).
export GEMWICK_ADS=off

# run NAME PROFILE FRAMES [SCRIPT]: plays on the stored settings of PROFILE (made on first use).
run() {
  local name=$1 profile=$2 frames=$3 script=${4:-}
  local args=(--seed 1 --size "$size" --frames "$frames" --screenshot "$out/$name.png" --report "$out/$name.json")
  [ -n "$script" ] && args+=(--script "$script")
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/$profile" xvfb-run -a -s "-screen 0 1280x1300x24" \
    "$game" "${args[@]}" >"$out/$name.log" 2>&1 || { cat "$out/$name.log" >&2; fail "$name: the game failed"; }
  local w h
  read -r w h < <(od -An -tu1 -j16 -N8 "$out/$name.png" |
    awk '{ printf "%d %d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
  [ "${w}x${h}" = "$size" ] || fail "$name: screenshot is ${w}x${h}, not $size"
  [ "$(stat -c %s "$out/$name.png")" -gt 40000 ] || fail "$name: screenshot looks blank"
}
# expect NAME TEXT...: each text is in the run's report.
expect() {
  local name=$1
  shift
  for text in "$@"; do
    grep -qF -- "$text" "$out/$name.json" || fail "$name: the report lacks $text: $(cat "$out/$name.json")"
  done
}
first="$here/first-launch.script"

run splash splash 40
expect splash '"scene": "SplashScreen"'
run consent consent 150
expect consent '"scene": "HomeScene"' '"consentPrompt": true'
run home home 212 "$first"
expect home '"scene": "HomeScene"' '"consentPrompt": false' '"popup": ""'
run level1 level1 420 "$first"
expect level1 '"scene": "GameScene"' '"level": 1,' '"popup": "Popups/LevelGoalsPopup"'
run won won 2340 "$first"
expect won '"scene": "GameScene"' '"level": 1,' '"popup": "Popups/WinPopup"' '"nextLevel": 2,'
run map player 2520 "$first"
expect map '"scene": "LevelScene"' '"nextLevel": 2,' '"consentPrompt": false'
echo "front e2e: splash, consent accepted, title screen, level 1 won, the map with level 2 open"

# The same player again: straight to the title screen, and Play opens the map.
run again player 150
expect again '"scene": "HomeScene"' '"consentPrompt": false'
printf '2.0 button PlayButton\n' >"$out/again.script"
run again-play player 240 "$out/again.script"
expect again-play '"scene": "LevelScene"' '"nextLevel": 2,'
echo "front e2e: a second launch skips the consent and Play opens the map"
