#!/usr/bin/env bash
# Plays the game in a real window under Xvfb, driven by scripts, and checks each run's report and
# screenshot:
#   - a matching swap on level 1 (480 x 720): one move used, points scored;
#   - level 1's tutorial: its swap shown, made, the tutorial gone and play going on;
#   - scripted swaps on levels 10 and 11, whose first possible swaps no player can make;
#   - level 1 again against a proxy server that accepts and never answers: the window must not
#     wait for it, the run must play the same, and leaving must not wait for the time-out;
#   - level 1 won through the win popup, then Next to the map with the start popup of level 2,
#     and Play into level 2 (1280 x 720);
#   - an 8-second level lost through the no-moves and lose popups, then Replay, then leaving
#     through the pause popup to the map (720 x 1280).
# Scripted runs are unpaced, so each takes seconds.
#   tests/e2e/window.sh path/to/gemwick   (GEMWICK_E2E_KEEP=DIR keeps the screenshots and reports)
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
hanging=
cleanup() {
  [ -n "$hanging" ] && kill "$hanging" 2>/dev/null
  [ -n "${GEMWICK_E2E_KEEP:-}" ] && cp "$out"/*.png "$out"/*.json "$GEMWICK_E2E_KEEP"/
  rm -rf "$out"
}
trap cleanup EXIT

fail() { echo "window e2e: $*" >&2; exit 1; }

# run NAME SIZE ARGS...: a fresh player each time; the report and screenshot land in $out/NAME.*
run() {
  local name=$1 size=$2
  shift 2
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/$name.data" xvfb-run -a -s "-screen 0 1280x1300x24" \
    "$game" --seed 1 --size "$size" --screenshot "$out/$name.png" --report "$out/$name.json" "$@" \
    >"$out/$name.log" 2>&1 || { cat "$out/$name.log" >&2; fail "$name: the game failed"; }
}

# expect NAME TEXT...: each text is in the run's report.
expect() {
  local name=$1
  shift
  for text in "$@"; do
    grep -qF -- "$text" "$out/$name.json" || fail "$name: the report lacks $text: $(cat "$out/$name.json")"
  done
}

# shot NAME W H: the screenshot has the window's size and is not blank.
shot() {
  local name=$1 w h size
  read -r w h < <(od -An -tu1 -j16 -N8 "$out/$name.png" |
    awk '{ printf "%d %d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
  [ "$w" = "$2" ] && [ "$h" = "$3" ] || fail "$name: screenshot is ${w}x${h}, not the window's $2x$3"
  # A blank frame of this size packs into a few kilobytes; the board, art and text do not.
  size=$(stat -c %s "$out/$name.png")
  [ "$size" -gt 40000 ] || fail "$name: screenshot looks blank ($size bytes)"
}

run swap 480x720 --level 1 --script "$here/level1.script" --frames 300
expect swap '"level": 1,' '"movesLeft": 19,'
score=$(sed -n 's/.*"score": \([0-9]*\),.*/\1/p' "$out/swap.json")
[ "${score:-0}" -ge 60 ] || fail "swap: the match scored ${score:-nothing}"
shot swap 480 720
echo "window e2e: level 1 swap scored $score"

# Level 1's tutorial: its swap shown over the darkened board, then made, the tutorial gone and a
# second swap played.
run tutorial 480x720 --level 1 --script "$here/tutorial.script" --frames 250
expect tutorial '"movesLeft": 20,' '"tutorialStep": 0,' '"tutorialShown": true,' '"tutorialEnded": false'
shot tutorial 480 720
run tutorial-played 480x720 --level 1 --script "$here/tutorial.script" --frames 480
expect tutorial-played '"movesLeft": 18,' '"tutorialShown": false,' '"tutorialEnded": true'
shot tutorial-played 480 720
echo "window e2e: level 1's tutorial showed its swap, took it and gave way to play"

for level in 10 11; do
  run "blocked$level" 480x720 --level "$level" --script "$here/blocked-swaps.script" --frames 900
  used=$(sed -n 's/.*"movesUsed": \([0-9]*\),.*/\1/p' "$out/blocked$level.json")
  # Six swaps, a few of which may come while the board is still settling the one before.
  [ "${used:-0}" -ge 4 ] || fail "level $level took ${used:-no} scripted swaps of 6"
  echo "window e2e: level $level took $used scripted swaps"
done

# A server that takes connections and never answers them.
python3 -c '
import socket, sys
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True)
held = []
while True: held.append(s.accept()[0])
' >"$out/port" &
hanging=$!
for _ in $(seq 50); do [ -s "$out/port" ] && break; sleep 0.1; done
started=$SECONDS
GEMWICK_PROXY_URL="http://127.0.0.1:$(cat "$out/port")" \
  run silent 480x720 --level 1 --script "$here/level1.script" --frames 300
took=$((SECONDS - started))
cmp -s "$out/swap.json" "$out/silent.json" || fail "a silent proxy changed the run: $(cat "$out/silent.json")"
[ "$took" -lt 20 ] || fail "the run waited ${took} s for a proxy that never answers"
echo "window e2e: level 1 replayed the same with a silent proxy, in ${took} s"

run won 1280x720 --level 1 --script "$here/win-next.script" --seconds 43
expect won '"popup": "Popups/WinPopup"' '"nextLevel": 2,' '"lives": 5,'
shot won 1280 720
run map 1280x720 --level 1 --script "$here/win-next.script" --seconds 46
expect map '"scene": "LevelScene"' '"popup": "Popups/StartGamePopup"' '"nextLevel": 2,' '"coins": 252,'
shot map 1280 720
run next 1280x720 --level 1 --script "$here/win-next.script" --seconds 49
expect next '"scene": "GameScene"' '"level": 2,' '"popup": "Popups/LevelGoalsPopup"' '"nextLevel": 2,' '"lives": 5,'
shot next 1280 720
echo "window e2e: level 1 won through the win popup, Next opened the map on level 2's start popup, Play level 2"

# Level 6 with 8 seconds instead of 90, from a copy of the resources in which lives count from
# the first level, so that this new player's attempts cost lives.
cp -r "$here/../../resources" "$out/resources"
sed -i 's/"limit": *90/"limit": 8/' "$out/resources/Levels/6.json"
sed -i 's/"levelToStartCountLives": *[0-9]*/"levelToStartCountLives": 0/' "$out/resources/game_configuration.json"
grep -q '"levelToStartCountLives": 0' "$out/resources/game_configuration.json" || fail "the copied configuration counts no lives"
export GEMWICK_RESOURCES="$out/resources"
run lost 720x1280 --level 6 --script "$here/lose-replay-exit.script" --seconds 14
expect lost '"popup": "Popups/LosePopup"' '"secondsLeft": 0,' '"lives": 4,' '"nextLevel": 0,'
shot lost 720 1280
run left 720x1280 --level 6 --script "$here/lose-replay-exit.script" --seconds 25
expect left '"scene": "LevelScene"' '"popup": ""' '"lives": 3,'
shot left 720 1280
echo "window e2e: level 6 lost through the no-moves and lose popups, replayed, left for the map"
