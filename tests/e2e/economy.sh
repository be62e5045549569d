#!/usr/bin/env bash
# Plays the economy in a real window under Xvfb, each run on a new player, and checks the runs'
# reports and screenshots: coins bought in the shop through the desktop store, a booster bought
# with coins and used from the booster bar, extra moves bought with coins when few are left, and a
# level lost to the no-moves popup, moves bought there with coins, then won.
#   tests/e2e/economy.sh path/to/gemwick
set -euo pipefail
# These runs play the game without its ads (tests/e2e/ads.sh plays them).
export GEMWICK_ADS=off
game=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

fail() { echo "economy e2e: $*" >&2; exit 1; }

# run NAME SIZE FRAMES [LEVEL]: plays tests/e2e/NAME.script on the level (1) at SIZE. The runs are
# about the economy: the level tutorials, which darken the booster bar, are off.
run() {
  local name=$1 size=$2 frames=$3 level=${4:-1}
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/$name-data" xvfb-run -a -s "-screen 0 1400x1400x24" \
    "$game" --level "$level" --seed 1 --size "$size" --script "$here/$name.script" --frames "$frames" --tutorials off \
    --screenshot "$out/$name.png" --report "$out/$name.json" >"$out/$name.log" 2>&1 || {
    cat "$out/$name.log" >&2
    fail "$name: the game failed"
  }
  if grep -qi "no button\|no widget" "$out/$name.log"; then fail "$name: $(grep -i "no button\|no widget" "$out/$name.log")"; fi
  local w h
  read -r w h < <(od -An -tu1 -j16 -N8 "$out/$name.png" |
    awk '{ printf "%d %d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
  [ "${w}x${h}" = "$size" ] || fail "$name: screenshot is ${w}x${h}, not $size"
  [ "$(stat -c %s "$out/$name.png")" -gt 40000 ] || fail "$name: screenshot looks blank"
}
field() { sed -n "s/^ *\"$2\": \([^,]*\),\{0,1\}$/\1/p" "$out/$1.json" | head -1; }

# A new player has 250 coins: three lollipops cost 120, one is used on a candy (no move taken);
# the bomb's 150 are more than the 130 left, and the coin shop sells the first pack of 500.
run booster 720x1280 780
[ "$(field booster Lollipop)" = 2 ] || fail "booster: $(field booster Lollipop) lollipops left of the 3 bought"
[ "$(field booster movesLeft)" = 20 ] || fail "booster: a booster took a move"
[ "$(field booster score)" -gt 0 ] || fail "booster: the lollipop scored nothing"
[ "$(field booster coins)" = 630 ] || fail "booster: $(field booster coins) coins, not 250 - 120 + 500"
[ "$(field booster iapMade)" = true ] || fail "booster: the purchase did not mark the player"

# Three extra moves cost 60 coins and arrive half a second after the purchase.
run extramoves 1280x720 2580 3
[ "$(field extramoves coins)" = 190 ] || fail "extramoves: $(field extramoves coins) coins after paying 60 of 250"
[ "$(field extramoves movesLeft)" = 8 ] || fail "extramoves: $(field extramoves movesLeft) moves left, not 5 + 3"
# Level 1 cut to two moves and a goal of 500 points, with 3 extra moves in the configuration, from a
# copy of the resources: lost to the no-moves popup, 3 moves bought there for 50 coins, then won.
cp -r "$here/../../resources" "$out/resources"
sed -i 's/"limit": 20,/"limit": 2,/; s/"score": 3000}/"score": 500}/; s/"score1": 3000,/"score1": 500,/; s/"score2": 6000,/"score2": 1000,/' \
  "$out/resources/Levels/1.json"
sed -i 's/"numExtraMoves": 5,/"numExtraMoves": 3,/' "$out/resources/game_configuration.json"
grep -q '"limit": 2,' "$out/resources/Levels/1.json" && grep -q '"numExtraMoves": 3,' "$out/resources/game_configuration.json" ||
  fail "nomoves: the copied level or configuration was not cut"
# The no-moves popup sells its moves for 50 coins (the booster shop's extra moves cost 60), so the
# 200 coins left, and the coin a star of the win pays with it, tell its coin button paid.
export GEMWICK_RESOURCES="$out/resources"
run nomoves-won 480x720 1000
unset GEMWICK_RESOURCES
grep -qF '"popup": "Popups/WinPopup"' "$out/nomoves-won.json" || fail "nomoves-won: $(cat "$out/nomoves-won.json")"
[ "$(field nomoves-won coins)" = $((200 + $(field nomoves-won stars))) ] ||
  fail "nomoves-won: $(field nomoves-won coins) coins after paying 50 of 250 and winning $(field nomoves-won stars) stars"
[ "$(field nomoves-won movesUsed)" = 3 ] || fail "nomoves-won: $(field nomoves-won movesUsed) moves used, not 2 + 1"

echo "economy e2e: a lollipop bought for 120 coins and used from the bar; 500 coins bought in the shop;" \
  "3 extra moves bought for 60 coins; lost to the no-moves popup, 3 moves bought there for 50 coins, then won"
