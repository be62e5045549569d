#!/usr/bin/env bash
# Scrolls the level map in a real window under Xvfb, on a new player (480 x 720): drags towards
# the higher levels until sections were recycled, then back down to level 1, and checks each
# run's report (the live sections, the recycles, the levels in view) and screenshot.
#   tests/e2e/map.sh path/to/gemwick   (GEMWICK_E2E_KEEP=DIR keeps the screenshots and reports)
set -euo pipefail
game=$1
out=$(mktemp -d)
cleanup() {
  [ -n "${GEMWICK_E2E_KEEP:-}" ] && cp "$out"/*.png "$out"/*.json "$GEMWICK_E2E_KEEP"/
  rm -rf "$out"
}
trap cleanup EXIT

fail() { echo "map e2e: $*" >&2; exit 1; }

# drags FROM_Y TO_Y COUNT START: COUNT drags from FROM_Y to TO_Y (pixels from the bottom), one
# every 0.6 s from START seconds, each held still a moment before it is let go.
drags() {
  awk -v from="$1" -v to="$2" -v n="$3" -v start="$4" 'BEGIN {
    for (i = 0; i < n; ++i) {
      t = start + i * 0.6
      printf "%.3f down 240 %d\n", t, from
      for (k = 1; k <= 10; ++k) printf "%.3f move 240 %d\n", t + k * 0.02, from + (to - from) * k / 10
      printf "%.3f move 240 %d\n", t + 0.3, to
      printf "%.3f up 240 %d\n", t + 0.4, to
    }
  }'
}

# run NAME SECONDS: plays $out/NAME.script on the map.
run() {
  local name=$1
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/$name.data" xvfb-run -a -s "-screen 0 1280x1300x24" \
    "$game" --map --seed 1 --size 480x720 --script "$out/$name.script" --seconds "$2" \
    --screenshot "$out/$name.png" --report "$out/$name.json" >"$out/$name.log" 2>&1 ||
    { cat "$out/$name.log" >&2; fail "$name: the game failed"; }
  # A blank frame of this size packs into a few kilobytes; the map does not.
  [ "$(stat -c %s "$out/$name.png")" -gt 40000 ] || fail "$name: screenshot looks blank"
}

# The map's figures in a report: recycles, the current section, the lowest and highest level in
# view, and the first level of the lowest live section.
figures() {
  python3 -c '
import json, sys
m = json.load(open(sys.argv[1]))["map"]
print(m["recycles"], m["currentSection"], m["visibleLevels"][0], m["visibleLevels"][1], m["sections"][0]["firstLevel"], len(m["sections"]))
' "$out/$1.json"
}

drags 600 80 16 1.0 >"$out/up.script"
{ cat "$out/up.script"; drags 80 600 18 11.0; } >"$out/both.script"

run up 11
read -r recycles section low high first live < <(figures up)
[ "$live" = 7 ] || fail "up: $live sections live, not 7"
[ "$recycles" -ge 3 ] || fail "up: only $recycles recycles while scrolling up: $(cat "$out/up.json")"
[ "$low" -gt 20 ] || fail "up: the view shows levels $low to $high, not far up the map"
[ "$first" -gt 1 ] || fail "up: the lowest live section still starts at level 1"
echo "map e2e: scrolled up to levels $low-$high, section $section, after $recycles recycles"

run both 23
read -r recycles2 section2 low2 high2 first2 live2 < <(figures both)
[ "$live2" = 7 ] || fail "both: $live2 sections live, not 7"
[ "$recycles2" -ge $((2 * recycles)) ] || fail "both: $recycles2 recycles in all, $recycles of them going up"
[ "$low2" = 1 ] && [ "$first2" = 1 ] || fail "both: back down the view shows levels $low2-$high2: $(cat "$out/both.json")"
grep -q '"popup": ""' "$out/both.json" || fail "both: a drag opened a popup: $(cat "$out/both.json")"
echo "map e2e: scrolled back down to levels $low2-$high2 after $recycles2 recycles in all"
