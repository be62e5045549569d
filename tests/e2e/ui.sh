#!/usr/bin/env bash
# Plays the buttons and the ways back in a real window under Xvfb, each run on a new player, and
# checks each run's report and screenshot:
#   - the coin shop's price buys: the purchase under way, then paid (480 x 720);
#   - an armed booster shows, and a second press on it puts it back (720 x 1280);
#   - the map's back button and the back key lead to the title screen (1280 x 720, 320 x 480);
#   - the back key on the no-moves popup asks first, Keep playing goes back, Give up loses;
#   - level 3's tutorial speaks of the variant's own special, with and without the tap specials.
# The help page ("How to play") opens from a script with `button Accept`, `button SettingsButton`,
# `button HowToPlayButton`; the legal pages with `button Accept`, then `button TermsButton` or
# `button PrivacyButton` (the consent prompt's own links are `Terms` and `Policy`).
#   tests/e2e/ui.sh path/to/gemwick   (GEMWICK_E2E_KEEP=DIR keeps the screenshots and reports)
set -euo pipefail
# These runs play the game without its ads (tests/e2e/ads.sh plays them).
export GEMWICK_ADS=off
game=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
cleanup() {
  [ -n "${GEMWICK_E2E_KEEP:-}" ] && cp "$out"/*.png "$out"/*.json "$GEMWICK_E2E_KEEP"/
  rm -rf "$out"
}
trap cleanup EXIT

fail() { echo "ui e2e: $*" >&2; exit 1; }

# run NAME SIZE ARGS...: a fresh player each time; the report and screenshot land in $out/NAME.*
run() {
  local name=$1 size=$2
  shift 2
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/$name.data" xvfb-run -a -s "-screen 0 1400x1400x24" \
    "$game" --seed 1 --size "$size" --screenshot "$out/$name.png" --report "$out/$name.json" "$@" \
    >"$out/$name.log" 2>&1 || { cat "$out/$name.log" >&2; fail "$name: the game failed"; }
  local w h
  read -r w h < <(od -An -tu1 -j16 -N8 "$out/$name.png" |
    awk '{ printf "%d %d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
  [ "${w}x${h}" = "$size" ] || fail "$name: screenshot is ${w}x${h}, not $size"
  [ "$(stat -c %s "$out/$name.png")" -gt 20000 ] || fail "$name: screenshot looks blank"
}
# expect NAME TEXT...: each text is in the run's report.
expect() {
  local name=$1
  shift
  for text in "$@"; do
    grep -qF -- "$text" "$out/$name.json" || fail "$name: the report lacks $text: $(cat "$out/$name.json")"
  done
}

# The price is the buy button: 0.2 s after the tap the store still works on it, and half a second
# later the 500 coins are paid.
run price-pending 480x720 --map --script "$here/buttons.script" --frames 168
expect price-pending '"popup": "Popups/BuyCoinsPopup"' '"coins": 250,' '"iapMade": false'
run price-paid 480x720 --map --script "$here/buttons.script" --frames 216
expect price-paid '"coins": 750,' '"iapMade": true'
echo "ui e2e: the coin shop's price bought the first pack"

run armed 720x1280 --level 1 --tutorials off --script "$here/armed.script" --frames 420
expect armed '"armedBooster": "Lollipop"' '"Lollipop": 3,'
run disarmed 720x1280 --level 1 --tutorials off --script "$here/armed.script" --frames 480
expect disarmed '"armedBooster": ""' '"Lollipop": 3,' '"movesLeft": 20,'
# The darkened board of the armed booster differs from the board put back.
cmp -s "$out/armed.png" "$out/disarmed.png" && fail "armed: the armed booster looks like the one put back"
echo "ui e2e: the armed lollipop showed, and a second press put it back unspent"

run map-back 1280x720 --map --script "$here/map-back.script" --frames 240
expect map-back '"scene": "HomeScene"'
run map-back-key 320x480 --map --script "$here/map-back-key.script" --frames 240
expect map-back-key '"scene": "HomeScene"'
echo "ui e2e: the map's back button and the back key led to the title screen"

# Level 1 cut to two moves, from a copy of the resources.
cp -r "$here/../../resources" "$out/resources"
sed -i 's/"limit": 20,/"limit": 2,/' "$out/resources/Levels/1.json"
grep -q '"limit": 2,' "$out/resources/Levels/1.json" || fail "give-up: the copied level was not cut"
export GEMWICK_RESOURCES="$out/resources"
run give-up-asked 480x720 --level 1 --tutorials off --script "$here/give-up.script" --frames 636
expect give-up-asked '"popup": "Popups/GiveUpPopup"'
run give-up-kept 480x720 --level 1 --tutorials off --script "$here/give-up.script" --frames 696
expect give-up-kept '"popup": "Popups/NoMovesOrTimePopup"'
run give-up-lost 1280x720 --level 1 --tutorials off --script "$here/give-up.script" --frames 840
expect give-up-lost '"popup": "Popups/LosePopup"'
unset GEMWICK_RESOURCES
echo "ui e2e: the back key on the no-moves popup asked first; Keep playing went back, Give up lost"

# Level 3 opens with its tutorial once the goals popup has closed itself.
run tutorial-tap 480x720 --level 3 --tap-boosters on --frames 300
expect tutorial-tap '"tutorialStep": 0,' '"tutorialText": "A line bomb clears its whole row or column when you tap it.'
run tutorial-match 720x1280 --level 3 --tap-boosters off --frames 300
expect tutorial-match '"tutorialStep": 0,' '"tutorialText": "A striped candy clears its whole row or column when it is matched.'
echo "ui e2e: level 3's tutorial spoke of the line bomb and of the striped candy, each to its variant"
