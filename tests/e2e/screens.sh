#!/usr/bin/env bash
# Every screen a player reaches, in a real window under Xvfb at the four window shapes the game
# is looked at in (480 x 720, 1280 x 720, 720 x 1280 and 320 x 480), each run on a new player.
# Each run's script takes snapshots on the way (the frame and the report); each snapshot must be
# the screen it names, at the window's size and not blank. They are kept in ARTIFACTS/screens as
# NAME-WxH.png (and .json), for a person to look at:
#   settings, help            the title screen's settings popup, and what its Help opens
#   how-to-play, legal-terms, legal-privacy  the settings' "How to play" page, and the terms of use
#                             and the privacy policy from the title screen's links
#   map, coins-shop           the level map of a new player, and its coin shop
#   level, booster-shop       level 3 under way, and the booster shop from its booster bar
#   win                       level 1 won: the win popup
#   no-moves, lose, lives-shop  a level whose time ran out: the no-moves popup, the lose popup,
#                             and back on the map the lives shop, a life short
#   tests/e2e/screens.sh path/to/gemwick ARTIFACTS_DIR
set -euo pipefail
# These runs play the game without its ads (tests/e2e/ads.sh plays them).
export GEMWICK_ADS=off
game=$(realpath "$1")
artifacts=$(realpath "$2")/screens
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$artifacts"

fail() { echo "screens e2e: $*" >&2; exit 1; }

# A copy of the resources in which level 6 lasts 8 seconds instead of 90, so that its time runs
# out within the run, and lives count from the first level, so that the lost attempt costs one
# and the lives shop has something to sell.
cp -r "$here/../../resources" "$out/resources"
sed -i 's/"limit": *90/"limit": 8/' "$out/resources/Levels/6.json"
sed -i 's/"levelToStartCountLives": *[0-9]*/"levelToStartCountLives": 0/' "$out/resources/game_configuration.json"
grep -q '"limit": 8' "$out/resources/Levels/6.json" || fail "the copied level 6 has no 8-second limit"
grep -q '"levelToStartCountLives": 0' "$out/resources/game_configuration.json" || fail "the copied configuration counts no lives"

# Level 1 won by its first matching swaps (as tests/e2e/win-next.script plays it).
swaps=$(grep 'swap-hint$' "$here/win-next.script")

# script FLOW: the events of one run, with its snapshots.
script() {
  case $1 in
    front) printf '%s\n' '2.5 button Accept' '4.0 button SettingsButton' '5.2 snapshot settings' \
      '5.4 button HelpButton' '6.6 snapshot help' ;;
    pages) printf '%s\n' '2.5 button Accept' '4.0 button SettingsButton' '5.2 button HowToPlayButton' \
      '6.4 snapshot how-to-play' '6.6 button CloseButton' '7.8 button CloseButton' '9.0 button TermsButton' \
      '10.2 snapshot legal-terms' '10.4 button CloseButton' '11.6 button PrivacyButton' '12.8 snapshot legal-privacy' ;;
    map) printf '%s\n' '2.5 snapshot map' '2.7 button BuyCoinsBar' '3.9 snapshot coins-shop' ;;
    level) printf '%s\n' '4.5 snapshot level' '4.7 button BuyBoosterButton-Lollipop' '5.9 snapshot booster-shop' ;;
    win) printf '%s\n' "$swaps" '43 snapshot win' ;;
    lose) printf '%s\n' '12.5 snapshot no-moves' '13 button ExitButton' '14.5 snapshot lose' '15 button ExitButton' \
      '18 button BuyLivesBar' '19.2 snapshot lives-shop' ;;
  esac
}

# The options of each run, and the seconds it plays.
options() {
  case $1 in
    front) echo "--seconds 7" ;;
    pages) echo "--seconds 14" ;;
    map) echo "--map --seconds 4" ;;
    level) echo "--level 3 --tutorials off --seconds 6" ;;
    win) echo "--level 1 --seconds 44" ;;
    lose) echo "--level 6 --seconds 20" ;;
  esac
}

# expect NAME TEXT...: each text is in the snapshot's report.
expect() {
  local name=$1
  shift
  for text in "$@"; do
    grep -qF -- "$text" "$name.json" || fail "$name: the report lacks $text: $(cat "$name.json")"
  done
}

# shot NAME W H: the snapshot has the window's size and is not blank.
shot() {
  local name=$1 w h size
  [ -f "$name.png" ] || fail "$name: no snapshot was taken"
  read -r w h < <(od -An -tu1 -j16 -N8 "$name.png" |
    awk '{ printf "%d %d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
  [ "$w" = "$2" ] && [ "$h" = "$3" ] || fail "$name: snapshot is ${w}x${h}, not the window's $2x$3"
  # A blank frame of this size packs into a few kilobytes; the art and text do not.
  size=$(stat -c %s "$name.png")
  [ "$size" -gt 15000 ] || fail "$name: snapshot looks blank ($size bytes)"
}

# shoot SIZE: every flow at that window size, its snapshots checked and kept.
shoot() {
  local size=$1 w h run flow picture name resources
  w=${size%x*}
  h=${size#*x}
  for flow in front pages map level win lose; do
    run=$out/$size/$flow
    mkdir -p "$run"
    script "$flow" >"$run/run.script"
    resources=()
    [ "$flow" = lose ] && resources=(env "GEMWICK_RESOURCES=$out/resources")
    # shellcheck disable=SC2046
    (cd "$run" && SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$run/data" "${resources[@]}" \
      xvfb-run -a -s "-screen 0 1400x1400x24" "$game" --seed 1 --size "$size" --script run.script $(options "$flow") \
      >run.log 2>&1) || { cat "$run/run.log" >&2; fail "$flow at $size: the game failed"; }
  done
  cd "$out/$size/front"
  expect settings '"scene": "HomeScene"' '"popup": "Popups/SettingsPopup"'
  expect help '"scene": "HomeScene"' '"popup": "Popups/AlertPopup"'
  cd "$out/$size/pages"
  expect how-to-play '"scene": "HomeScene"' '"popup": "Popups/TextPage"'
  expect legal-terms '"scene": "HomeScene"' '"popup": "Popups/TextPage"'
  expect legal-privacy '"scene": "HomeScene"' '"popup": "Popups/TextPage"'
  cd "$out/$size/map"
  expect map '"scene": "LevelScene"' '"popup": ""'
  expect coins-shop '"popup": "Popups/BuyCoinsPopup"'
  cd "$out/$size/level"
  expect level '"level": 3,' '"popup": ""'
  expect booster-shop '"popup": "Popups/BuyBoostersPopup"'
  cd "$out/$size/win"
  expect win '"popup": "Popups/WinPopup"'
  cd "$out/$size/lose"
  expect no-moves '"popup": "Popups/NoMovesOrTimePopup"' '"secondsLeft": 0,'
  expect lose '"popup": "Popups/LosePopup"'
  expect lives-shop '"scene": "LevelScene"' '"popup": "Popups/BuyLivesPopup"' '"lives": 4,'
  cd "$out"
  for flow in front pages map level win lose; do
    for picture in "$out/$size/$flow"/*.png; do
      name=$(basename "$picture" .png)
      (cd "$out/$size/$flow" && shot "$name" "$w" "$h")
      cp "$picture" "$artifacts/$name-$size.png"
      cp "${picture%.png}.json" "$artifacts/$name-$size.json"
    done
  done
  echo "screens e2e: every screen at $size in $artifacts"
}

# The four sizes play side by side, each in an X server of its own, started a moment apart.
pids=()
for size in 480x720 1280x720 720x1280 320x480; do
  shoot "$size" >"$out/$size.out" 2>&1 &
  pids+=("$!")
  sleep 1
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
cat "$out"/*.out
[ "$failed" = 0 ] || fail "a size failed (above)"
