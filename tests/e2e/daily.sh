#!/usr/bin/env bash
# Claims the daily bonus in a real window under Xvfb: a player at level 7 who never claimed opens
# the map, where the calendar opens by itself; day 1's gift is claimed and pays
# its 25 coins. Checks the reports, the stored record and the screenshots of the calendar and of
# the map afterwards (the button then counts down to noon).
#   tests/e2e/daily.sh path/to/gemwick   (GEMWICK_E2E_KEEP=DIR keeps the screenshots and reports)
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
cleanup() {
  [ -n "${GEMWICK_E2E_KEEP:-}" ] && cp "$out"/*.png "$out"/*.json "$GEMWICK_E2E_KEEP"/
  rm -rf "$out"
}
trap cleanup EXIT

fail() { echo "daily e2e: $*" >&2; exit 1; }

# The stored player record of a run's data folder, or of the seed.
record() { python3 -c '
import json, sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute("SELECT value FROM settings WHERE key = ?", ("PlayerData",)).fetchone()
print(row[0] if row else "")' "$1/gemwick/settings.db"; }

# A stored player at level 7 with 250 coins, 5 lives and no daily claim yet.
mkdir -p "$out/seed/gemwick"
python3 -c '
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)")
player = {"musicOn": True, "soundOn": True, "nextLevel": 7, "coins": 250, "lives": 5}
db.execute("INSERT INTO settings VALUES (?, ?, ?)", ("PlayerData", "string", json.dumps(player)))
db.commit()' "$out/seed/gemwick/settings.db"

# run NAME SECONDS: daily.script on a copy of the seeded player at 720 x 1280.
run() {
  local name=$1 seconds=$2
  cp -r "$out/seed" "$out/$name.data"
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/$name.data" xvfb-run -a -s "-screen 0 1280x1300x24" \
    "$game" --map --seed 1 --size 720x1280 --script "$here/daily.script" --seconds "$seconds" \
    --screenshot "$out/$name.png" --report "$out/$name.json" >"$out/$name.log" 2>&1 ||
    { cat "$out/$name.log" >&2; fail "$name: the game failed"; }
  local w h size
  read -r w h < <(od -An -tu1 -j16 -N8 "$out/$name.png" |
    awk '{ printf "%d %d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
  [ "${w}x${h}" = 720x1280 ] || fail "$name: screenshot is ${w}x${h}, not 720x1280"
  size=$(stat -c %s "$out/$name.png")
  [ "$size" -gt 40000 ] || fail "$name: screenshot looks blank ($size bytes)"
}
# expect NAME TEXT...: each text is in the run's report.
expect() {
  local name=$1
  shift
  for text in "$@"; do
    grep -qF -- "$text" "$out/$name.json" || fail "$name: the report lacks $text: $(cat "$out/$name.json")"
  done
}

# The calendar is open by itself on the map, nothing claimed yet.
run calendar 2
expect calendar '"scene": "LevelScene"' '"popup": "Popups/DailyBonusPopup"' '"coins": 250,' '"dailyBonusDay": 0,'

# Day 1 claimed: 25 coins, no booster, the lives as they were, the streak on day 2.
run claimed 8
expect claimed '"scene": "LevelScene"' '"popup": ""' '"coins": 275,' '"dailyBonusDay": 1,' '"lives": 5,' \
  '"Lollipop": 0,' '"Bomb": 0,' '"Switch": 0,' '"ColorBomb": 0'
stored=$(record "$out/claimed.data")
python3 -c '
import json, sys
r = json.loads(sys.argv[1])
assert r["dailyBonusDay"] == 1 and r["coins"] == 275, r
assert len(r.get("dateLastPlayed") or "") == 19, r' "$stored" || fail "claimed: the stored record is $stored"
echo "daily e2e: the calendar opened by itself on the map; day 1 claimed, 25 coins paid and stored"
