#!/usr/bin/env bash
# Keeps the player's time and progress in real windows under Xvfb:
#   - level 6, a time level, paused 4.5 s in and looked at 20 s in, has lost under 5 s of its
#     clock;
#   - two copies of the game on one profile: the second says the first is running and closes
#     before it reads or writes anything, so the first one's purchase stays; played on its own
#     afterwards, its purchase is kept beside the first;
#   - a data folder that cannot be written: the stored progress shows, and the game says once
#     that nothing will be saved;
#   - a board drained by steady play (its top row unbreakable, so nothing refills it) ends within
#     two minutes of play with the no-moves popup, whose offers are a way on.
#   tests/e2e/progress.sh path/to/gemwick
set -euo pipefail
export GEMWICK_ADS=off
game=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null
  chmod -R u+w "$out" 2>/dev/null
  rm -rf "$out"
}
trap cleanup EXIT

fail() { echo "progress e2e: $*" >&2; exit 1; }
field() { sed -n "s/^ *\"$2\": \([^,]*\),\{0,1\}$/\1/p" "$out/$1.json" | head -1; }

# start NAME DATA ARGS...: a window run on the profile in DATA; the report lands in $out/NAME.json.
start() {
  local name=$1 data=$2
  shift 2
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$data" xvfb-run -a -s "-screen 0 1280x1300x24" \
    "$game" --seed 1 --size 720x1280 --report "$out/$name.json" "$@" >"$out/$name.log" 2>&1
}

start paused "$out/paused" --level 6 --script "$here/pause.script" --seconds 20 || { cat "$out/paused.log" >&2; fail "paused: the game failed"; }
grep -qF '"popup": "Popups/InGameSettingsPopup"' "$out/paused.json" || fail "paused: $(cat "$out/paused.json")"
left=$(field paused secondsLeft)
[ "$((90 - left))" -lt 5 ] || fail "paused: $((90 - left)) s of the clock went in 20 s, paused after 4.5"
echo "progress e2e: level 6 paused 4.5 s in has lost $((90 - left)) s of its clock 20 s in"

# The first copy buys the first coin pack (tests/e2e/booster.script) and plays on; the second
# starts while it runs.
profile="$out/profile"
start first "$profile" --level 1 --tutorials off --script "$here/booster.script" --seconds 40 &
first=$!
for _ in $(seq 100); do
  [ -s "$profile/gemwick/settings.db" ] && break
  sleep 0.1
done
[ -s "$profile/gemwick/settings.db" ] || fail "the first copy never opened its profile"
code=0
SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$profile" timeout 15 xvfb-run -a -s "-screen 0 1280x1300x24" \
  "$game" --seed 1 --size 720x1280 --level 1 --tutorials off --script "$here/booster.script" --seconds 40 \
  >"$out/second.log" 2>&1 || code=$?
[ "$code" != 124 ] || fail "second: it played on beside the first copy for 15 s"
kill -0 "$first" 2>/dev/null || fail "the first copy ended before the second started: nothing was tested"
[ "$code" = 1 ] || fail "second: exit status $code while the first copy runs"
grep -q "already running on the profile in $profile/gemwick (process [0-9]*)" "$out/second.log" ||
  fail "second: $(cat "$out/second.log")"
wait "$first" || { cat "$out/first.log" >&2; fail "first: the game failed"; }
first=
[ "$(field first coins)" = 630 ] || fail "first: $(field first coins) coins, not 250 - 120 + 500"
# Alone on the profile now, the second copy buys from the map; its purchase comes on top of the
# first one's.
start again "$profile" --map --script "$here/coins.script" --seconds 8 ||
  { cat "$out/again.log" >&2; fail "again: the game failed"; }
[ "$(field again coins)" = 1130 ] || fail "again: $(field again coins) coins, not 630 + 500"
XDG_DATA_HOME="$profile" "$game" --headless --boot-only >"$out/stored.log" 2>&1
grep -q '"coins":1130' "$out/stored.log" || fail "stored: $(grep PlayerData "$out/stored.log")"
echo "progress e2e: a second copy on the profile closed at once; both copies' 500-coin purchases are stored"

# The same profile, read-only: the stored coins show, and the one notice says nothing is saved.
# The super-user writes whatever the modes say, so it plays this run as nobody, who is let read
# the profile (the stores keep their files to their owner).
chmod -R a-w "$profile"
chmod -R a+rX "$profile"
chmod a+rx "$out"
as=()
if [ "$(id -u)" = 0 ]; then
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent)
  mkdir -m 777 "$out/reports"
else
  mkdir "$out/reports"
fi
SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$profile" "${as[@]}" xvfb-run -a -s "-screen 0 1280x1300x24" \
  "$game" --seed 1 --size 720x1280 --report "$out/reports/readonly.json" --level 1 --tutorials off --frames 60 \
  >"$out/readonly.log" 2>&1 || { cat "$out/readonly.log" >&2; fail "readonly: the game failed"; }
mv "$out/reports/readonly.json" "$out/readonly.json"
[ "$(field readonly coins)" = 1130 ] || fail "readonly: $(field readonly coins) coins shown, not the stored 1130"
[ "$(grep -c "nothing will be saved" "$out/readonly.log")" = 1 ] || fail "readonly: $(cat "$out/readonly.log")"
echo "progress e2e: a read-only profile shows its 1130 coins and says once that nothing will be saved"

# Level 1 with its top row unbreakable, 99 moves and a score out of reach, from a copy of the
# resources (the level check refuses such a file, so it stands in for a shipped level).
cp -r "$here/../../resources" "$out/drained-resources"
python3 - "$out/drained-resources/Levels/1.json" <<'PY'
import json, sys
path = sys.argv[1]
level = json.load(open(path))
for x in range(level["width"]):
    level["tiles"][x] = {"$type": "Gemwick.Game.Common.SpecialBlockTile", "elementType": "None", "type": "Unbreakable"}
level["limit"] = 99
level["goals"] = [{"$type": "Gemwick.Game.Common.ReachScoreGoal", "score": 999999}]
json.dump(level, open(path, "w"))
PY
GEMWICK_RESOURCES="$out/drained-resources" start drained "$out/drained" --level 1 --tutorials off \
  --script "$here/drained.script" --seconds 124 || { cat "$out/drained.log" >&2; fail "drained: the game failed"; }
grep -qF '"popup": "Popups/NoMovesOrTimePopup"' "$out/drained.json" || fail "drained: no popup offers a way on: $(cat "$out/drained.json")"
used=$(field drained movesUsed)
[ "$used" -lt 99 ] || fail "drained: all 99 moves were used, so the board never ran dry"
echo "progress e2e: a drained board ended after $used of its 99 moves with the no-moves popup, within two minutes of play"
